/*
 * Passes a renderer's visibility changes on to subscribers of this component, through one relay
 * that an object gets on first request and that later requests share.
 */
#include "game/report/VisibleEvent.h"

#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VisibleEvent);

VisibleEvent& VisibleEvent::Get(engine::GameObject& go) {
    if (auto* v = go.GetComponent<VisibleEvent>()) return *v;
    return *go.AddComponent<VisibleEvent>();
}

void VisibleEvent::Awake() {
    auto* r = gameObject().GetComponent<engine::Renderer>();
    if (!r) return;
    visibleSub_ = r->becameVisible().Subscribe(*this, [this] { Relay(Event_BecameVisible); });
    invisibleSub_ = r->becameInvisible().Subscribe(*this, [this] { Relay(Event_BecameInvisible); });
}

void VisibleEvent::Relay(engine::Event<>& e) {
    // Disabling comes before the test below, so the very event that finds the game quitting is
    // already held back.
    if (engine::Runtime::Get().quitRequested()) SetEnabled(false);
    if (isActiveAndEnabled()) e.Raise();
}

}  // namespace game
