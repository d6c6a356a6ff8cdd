/*
 * Finds or adds the one relay through which code elsewhere hears an object's physics contacts.
 */
#include "game/input/Collider2DEvent.h"

#include "engine/core/Registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Collider2DEvent);

Collider2DEvent& Collider2DEvent::Get(engine::GameObject& go) {
    if (auto* e = go.GetComponent<Collider2DEvent>()) return *e;
    return *go.AddComponent<Collider2DEvent>();
}

}  // namespace game
