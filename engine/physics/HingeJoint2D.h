#pragma once
// A hinge between the rigid body on this object and another one (or a fixed point of the
// world): the two anchors stay together and the bodies turn freely about them, within limits
// when asked. A hinge pulled harder than its break force comes apart after the step and
// destroys itself (a rope segment falling off its rope).
//
// Content fields: "connectedBody" (a RigidBody2D of the same file; none: the world),
// "anchor" (in this object's space), "connectedAnchor" (in the connected object's space, or
// a world point without a connected body; [0, 0] by default, or with "autoConnectedAnchor"
// true, wherever "anchor" is at the start), "useLimits", "lowerAngle", "upperAngle"
// (degrees), "breakForce" (none: unbreakable), "collideConnected".
//
// The Box2D joint is made when both bodies exist in the world, and made again when one of them
// is made anew (its object switched off and on); a body that goes takes the joint with it.
#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Body;
class b2Joint;

namespace engine {

class RigidBody2D;

class HingeJoint2D : public Component {
    ENGINE_COMPONENT(HingeJoint2D)
public:
    Ref<RigidBody2D> connectedBody;
    Vec2 anchor{}, connectedAnchor{};
    bool autoConnectedAnchor = false;
    bool useLimits = false;
    float lowerAngle = -45, upperAngle = 45;
    float breakForce = std::numeric_limits<float>::infinity();
    bool collideConnected = false;

    void Read(Fields& f) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    double IdleSeconds() const override;

    // Whether the Box2D joint holds right now.
    bool connected() const;
    // The force the joint carried in the last step (0 when not connected).
    float reactionForce() const { return lastForce_; }
    // Raised once when the joint breaks, before it destroys itself.
    Event<float>& broke() { return broke_; }

private:
    void Connect();
    void Disconnect();
    bool Holds() const;    // the Box2D joint still exists
    bool Current() const;  // and joins what the fields say

    b2Joint* joint_ = nullptr;
    b2Body* bodyA_ = nullptr;
    b2Body* bodyB_ = nullptr;
    float lastForce_ = 0;
    const void* anchoredFor_ = nullptr;  // the connected body the automatic anchor was taken for
    bool anchored_ = false;
    const RigidBody2D* connectedTo_ = nullptr;
    Event<float> broke_;
};

}  // namespace engine
