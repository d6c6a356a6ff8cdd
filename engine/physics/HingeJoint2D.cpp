/*
 * Ties the body on this object to another body, or to a static body the hinge makes at a fixed
 * point, through a Box2D revolute joint. FixedUpdate drives it: while the stored joint no longer
 * matches the fields it reconnects, otherwise it reads the load and breaks the joint above
 * breakForce. Raw Box2D pointers are kept between steps, so Holds must confirm them before the
 * joint is used. Connect always goes through Disconnect first, which leaves the pointers null.
 */
#include "engine/physics/HingeJoint2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Idle.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/World.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HingeJoint2D);

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

void HingeJoint2D::Read(Fields& f) {
    f.Ref("connectedBody", connectedBody);
    f.Read("anchor", anchor);
    f.Read("connectedAnchor", connectedAnchor);
    f.Read("autoConnectedAnchor", autoConnectedAnchor);
    f.Read("useLimits", useLimits);
    f.Read("lowerAngle", lowerAngle);
    f.Read("upperAngle", upperAngle);
    f.Read("breakForce", breakForce);
    f.Read("collideConnected", collideConnected);
    if (useLimits && lowerAngle > upperAngle) f.Fail("lowerAngle", "must not be above upperAngle");
    // Written as a negated test so that NaN is refused too; infinity passes and means unbreakable.
    if (!(breakForce > 0)) f.Fail("breakForce", "must be above 0");
}

bool HingeJoint2D::Holds() const {
    if (!joint_ || !bodyA_) return false;
    // Box2D destroys a joint with either of its bodies; ours may have gone (or been made anew)
    // since, so the joint is looked for on the body before it is touched.
    auto* own = gameObject().GetComponent<RigidBody2D>();
    // Compares pointers before bodyA_ is dereferenced, since the stored one may point to a body
    // already gone.
    if (!own || own->body() != bodyA_) return false;
    for (b2JointEdge* e = bodyA_->GetJointList(); e; e = e->next)
        if (e->joint == joint_) return true;
    return false;
}

// Only the two bodies are compared: changing limits or anchors on a live hinge does not rebuild
// the joint.
bool HingeJoint2D::Current() const {
    if (!Holds() || connectedTo_ != connectedBody.get()) return false;
    return !connectedBody || connectedBody->body() == bodyB_;
}

bool HingeJoint2D::connected() const { return Current(); }

void HingeJoint2D::Connect() {
    if (Current()) return;
    Disconnect();
    auto* own = gameObject().GetComponent<RigidBody2D>();
    // Leaves the hinge unconnected; FixedUpdate tries again on its next call.
    if (!own || !own->body()) return;
    physics::World& w = physics::World::Get();
    b2Body* a = own->body();
    b2Body* b = nullptr;
    if (connectedBody) {
        b = connectedBody->body();
        if (!b) return;  // not in the world yet
    } else {
        // A fixed point of the world: a static body of Box2D's own, made once per hinge.
        if (!bodyB_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            bodyB_ = w.world.CreateBody(&def);
        }
        b = bodyB_;
    }
    const Vec3 anchorWorld = transform().TransformPoint({anchor.x, anchor.y, 0});
    // Taken once per connected body, so a joint made anew keeps its first anchor even if the
    // bodies have moved. anchored_ is needed because a null anchoredFor_ also stands for the
    // world.
    if (autoConnectedAnchor && (!anchored_ || anchoredFor_ != connectedBody.get())) {
        connectedAnchor = connectedBody ? connectedBody->transform().InverseTransformPoint(anchorWorld).xy() : anchorWorld.xy();
        anchored_ = true;
        anchoredFor_ = connectedBody.get();
    }
    const Vec3 otherWorld = connectedBody
                                ? connectedBody->transform().TransformPoint({connectedAnchor.x, connectedAnchor.y, 0})
                                : Vec3{connectedAnchor.x, connectedAnchor.y, 0};
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(b2Vec2(anchorWorld.x, anchorWorld.y));
    def.localAnchorB = b->GetLocalPoint(b2Vec2(otherWorld.x, otherWorld.y));
    // The pose at connection counts as angle 0: with a at 10 and b at 30 degrees the reference is
    // 20, and limits of -45 and 45 let b turn between -15 and 75 while a stays still.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.enableLimit = useLimits;
    def.lowerAngle = lowerAngle * kDegToRad;
    def.upperAngle = upperAngle * kDegToRad;
    def.collideConnected = collideConnected;
    joint_ = w.world.CreateJoint(&def);
    bodyA_ = a;
    // Null here marks bodyB_ as the hinge's own static body, which Disconnect must destroy.
    connectedTo_ = connectedBody.get();
    if (connectedBody) bodyB_ = b;
}

void HingeJoint2D::Disconnect() {
    physics::World& w = physics::World::Get();
    // The joint goes before the static body, because destroying a body also destroys its joints.
    if (Holds()) w.world.DestroyJoint(joint_);
    joint_ = nullptr;
    // The fixed point of the world is ours alone.
    if (!connectedTo_ && bodyB_) w.world.DestroyBody(bodyB_);
    bodyB_ = nullptr;
    bodyA_ = nullptr;
    connectedTo_ = nullptr;
}

void HingeJoint2D::Start() { Connect(); }
void HingeJoint2D::OnDisable() { Disconnect(); }
void HingeJoint2D::OnDestroy() { Disconnect(); }

double HingeJoint2D::IdleSeconds() const { return kIdleForever; }  // the bodies ask for frames

void HingeJoint2D::FixedUpdate() {
    if (!Current()) {
        Connect();
        // A joint just made has not been through a step, so it has no force to report.
        lastForce_ = 0;
        return;
    }
    const double dt = Time::fixedDeltaTime();
    // Box2D keeps an impulse and multiplies it by the inverse step: an impulse of 2 at a step of
    // 0.02 gives a force of 100.
    const b2Vec2 r = joint_->GetReactionForce(dt > 0 ? float(1.0 / dt) : 60.0f);
    lastForce_ = r.Length();
    if (std::isfinite(breakForce) && lastForce_ > breakForce) {
        // Raised while the joint still exists; Disconnect then looks it up again, as a listener
        // may have removed it.
        broke_.Raise(lastForce_);
        Disconnect();
        GameObject::Destroy(this);
    }
}

}  // namespace engine
