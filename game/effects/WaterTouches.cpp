/*
 * Turns two happenings that involve no physics contact into motion: a sprite animation's frame
 * event kicks the water surface, and a finger press gives a body an impulse. Each component
 * subscribes in Start and keeps the subscription as a member, while Splash and Press do the work.
 */
#include "game/effects/WaterTouches.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "game/effects/SpriteAnimation.h"
#include "game/effects/Water.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WaterSplashEvent);
ENGINE_REGISTER_COMPONENT(FingerPush);

void WaterSplashEvent::Read(engine::Fields& f) {
    f.Ref("water", water);
    f.Read("outVelocity", outVelocity);
    f.Read("inVelocity", inVelocity);
}

void WaterSplashEvent::Start() {
    auto* anim = gameObject().GetComponent<SpriteAnimation>();
    if (!anim) return;
    events_ = anim->frameEvent().Subscribe(*this, [this](const std::string& name, const std::string& text) {
        // Every text but "in" counts as out, an empty one included.
        if (name == kEventName) Splash(text != "in");
    });
}

void WaterSplashEvent::Splash(bool out) {
    if (!water) return;
    // Water::Splash takes x in the water's own space; the velocity is passed on unconverted.
    const engine::Vec3 local = water->transform().InverseTransformPoint(transform().position());
    const engine::Vec2 v = out ? outVelocity : inVelocity;
    water->Splash(local.x, v.x, v.y);
}

void FingerPush::Read(engine::Fields& f) {
    f.Read("sideImpulse", sideImpulse);
    f.Read("downImpulse", downImpulse);
}

void FingerPush::Start() {
    finger_ = engine::Input::fingerDown().Subscribe(*this, [this](int, engine::Vec2 screen) {
        if (const auto* cam = engine::Camera::main()) Press(cam->ScreenToWorld(screen));
    });
}

bool FingerPush::Press(engine::Vec2 world) {
    auto* collider = gameObject().GetComponent<engine::Collider2D>();
    auto* body = gameObject().GetComponent<engine::RigidBody2D>();
    if (!collider || !body || !collider->OverlapPoint(world)) return false;
    // A finger at x 2 on a body at x 3 gives +1, a push to the right; a dead-centre press pushes
    // left.
    const float side = world.x < body->position().x ? 1.0f : -1.0f;
    // Scaling by mass makes the change in velocity the same for light and heavy bodies.
    body->AddForce(engine::Vec2{side * sideImpulse, -downImpulse} * body->mass(), engine::ForceMode::Impulse);
    body->WakeUp();
    return true;
}

}  // namespace game
