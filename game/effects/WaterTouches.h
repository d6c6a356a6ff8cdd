#pragma once
// Small links between the water and what meets it without a physics body.
//
// WaterSplashEvent: a sprite animation's frame event "AE_WaterSplash" (text "out" or "in")
// splashes the water where the object stands: the island map's fish leaping out and diving
// back in.
// FingerPush: a finger that goes down on the object's collider gives its body a push, away from
// the finger and down into the water, so a floating toy bobs, tips and splashes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider2D;
}

namespace game {

class Water;

class WaterSplashEvent : public engine::Component {
    ENGINE_COMPONENT(WaterSplashEvent)

public:
    static constexpr const char* kEventName = "AE_WaterSplash";
    engine::Ref<Water> water;
    engine::Vec2 outVelocity{0, 20};  // the body's velocity as it leaves the water
    engine::Vec2 inVelocity{0, -20};  // and as it comes back in

    void Read(engine::Fields& f) override;
    void Start() override;
    void Splash(bool out);

private:
    engine::Subscription events_;
};

class FingerPush : public engine::Component {
    ENGINE_COMPONENT(FingerPush)

public:
    float sideImpulse = 0.6f;  // per unit of mass, away from the finger
    float downImpulse = 4.0f;  // per unit of mass, into the water

    void Read(engine::Fields& f) override;
    void Start() override;
    // A finger down at a world point: pushes when the point is on the object's collider.
    bool Press(engine::Vec2 world);

private:
    engine::Subscription finger_;
};

}  // namespace game
