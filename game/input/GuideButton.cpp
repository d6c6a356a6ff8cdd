/*
 * Places the button near the bottom right corner, fades it in and listens on disappearTrigger for
 * a collider tagged "Player". The first such contact switches the trigger off, fades the button
 * out and then deactivates it, with gone_ keeping this to a single run. Without a trigger no
 * listener is set and the button stays.
 */
#include "game/input/GuideButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/app/App.h"
#include "game/input/Collider2DEvent.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GuideButton);

void GuideButton::Read(engine::Fields& f) { f.Ref("disappearTrigger", disappearTrigger); }

void GuideButton::Awake() {
    auto* cam = engine::Camera::main();
    if (!cam) return;
    // The screen's bottom right corner (screen y grows downwards) at the camera's distance.
    const float distance = -cam->transform().position().z;
    // With the camera at z = -10 the distance is 10, which puts the corner on the z = 0 plane
    // where the button is placed.
    const engine::Vec3 corner =
        cam->ScreenToWorldPoint({float(engine::Screen::width()), float(engine::Screen::height()), distance});
    transform().SetPosition({corner.x - 2.2f, corner.y + 2, 0});
}

void GuideButton::Start() {
    GuideButtonShow();
    if (!disappearTrigger) return;
    enterSub_ = Collider2DEvent::Get(*disappearTrigger)
                    .Event_TriggerEnter2D.Subscribe(*this, [this](engine::GameObject&, engine::Collider2D& other) {
                        if (gone_ || !other.gameObject().CompareTag("Player")) return;
                        gone_ = true;
                        if (disappearTrigger) disappearTrigger->SetActive(false);
                        ButtonDisappear();
                    });
}

void GuideButton::GuideButtonShow() {
    MyTween::AlphaPlay(&gameObject(), 0.5f, 1);
    if (auto* c = gameObject().GetComponent<engine::Collider2D>()) c->SetEnabled(true);
}

void GuideButton::ButtonDisappear() {
    MyTween::AlphaPlay(&gameObject(), 0.5f, 0);
    // Waits out the 0.5 s fade; deactivating at once would cut it off.
    App::MgrTool().YieldMethod(*this, 0.5f, [this] { gameObject().SetActive(false); });
}

}  // namespace game
