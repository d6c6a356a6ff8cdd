/*
 * Ties a game object to a Box2D body and keeps the two in agreement. The settings live in the
 * component's own fields, so they can be changed with no body present; CreateBody builds one from
 * them on enable and DestroyBody saves the motion back on disable. PullFromTransform carries moves
 * made by code into the body, and PushToTransform carries simulated motion out to the transform.
 * Both measure change against syncedPos_ and syncedAngle_, the last place the two sides agreed on,
 * and agreedVersion_ lets the pull skip an untouched transform. Angles and angular velocities are
 * degrees at the interface, radians inside Box2D.
 */
#include "engine/physics/RigidBody2D.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/World.h"

namespace engine {

using physics::Affine2;
using physics::World;

namespace {

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

// Takes the x and y parts of the world matrix's x axis, y axis and translation; depth is dropped.
Affine2 ObjectMatrix(const GameObject& g) {
    const Mat4& m = g.transform().LocalToWorld();
    return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
}

// Negative means mirrored in the plane: scale (-1, 1) gives -1, while (-1, -1) gives 1, being only
// a half turn.
float Det2(const Mat4& m) { return m.m[0] * m.m[5] - m.m[4] * m.m[1]; }

}  // namespace

float physics::Affine2::angle() const { return std::atan2(b, a); }

RigidBody2D::~RigidBody2D() {
    DestroyBody();
    if (handle_) World::Get().bodies.Remove(handle_);
}

// Missing keys leave the current settings alone. An unknown type name keeps the current type, but
// a number out of range falls back to Dynamic.
void RigidBody2D::Read(Fields& f) {
    int type = int(type_);
    const nlohmann::json* raw = RawJson(f, "bodyType");
    if (raw && raw->is_string()) {
        const std::string s = raw->get<std::string>();
        if (s == "Dynamic") type = 0;
        else if (s == "Kinematic") type = 1;
        else if (s == "Static") type = 2;
        else f.Fail("bodyType", "unknown body type '" + s + "' (expected Dynamic, Kinematic or Static)");
    } else if (f.Read("bodyType", type) && (type < 0 || type > 2)) {
        f.Fail("bodyType", "expected 0 (dynamic), 1 (kinematic) or 2 (static)");
        type = 0;
    }
    bool kinematic = false;
    // Overrides bodyType when true; false does not undo a Kinematic bodyType.
    if (f.Read("isKinematic", kinematic) && kinematic) type = int(BodyType::Kinematic);
    SetBodyType(BodyType(type));
    float v;
    if (f.Read("mass", v)) {
        if (v <= 0) f.Fail("mass", "the mass must be above 0");
        else SetMass(v);
    }
    if (f.Read("gravityScale", v)) SetGravityScale(v);
    if (f.Read("drag", v)) SetDrag(v);
    if (f.Read("angularDrag", v)) SetAngularDrag(v);
    bool b;
    if (f.Read("freezeRotation", b)) SetFreezeRotation(b);
    Vec2 vel;
    if (f.Read("velocity", vel)) SetVelocity(vel);
    if (f.Read("angularVelocity", v)) SetAngularVelocity(v);
    if (f.Read("enabled", b)) SetEnabled(b);
}

void RigidBody2D::OnEnable() { CreateBody(); }
void RigidBody2D::OnDisable() { DestroyBody(); }
void RigidBody2D::OnDestroy() { DestroyBody(); }

void RigidBody2D::CreateBody() {
    if (body_) return;
    World& w = World::Get();
    // The handle is made once and outlives the body: disabling keeps it, and only the destructor
    // removes it.
    if (!handle_) handle_ = w.bodies.Add(this);
    const Affine2 m = ObjectMatrix(gameObject());
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position.Set(m.tx, m.ty);
    def.angle = m.angle();
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.userData.pointer = handle_;  // all 64 bits: see World.h
    body_ = w.world.CreateBody(&def);
    syncedPos_ = {m.tx, m.ty};
    syncedAngle_ = def.angle;
    // Zero stands for no agreed version, so the next pull compares positions instead of returning
    // early.
    agreedVersion_ = 0;
    ApplyMass();
    ++w.attachEpoch;
    w.shapesPending = true;
}

// Does nothing without a body, so disable, destroy and the destructor can each call it.
void RigidBody2D::DestroyBody() {
    if (!body_) return;
    World& w = World::Get();
    // Keep the motion, so that switching the object off and on again goes on where it was.
    velocity_ = {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    angularVelocity_ = body_->GetAngularVelocity() * kRad2Deg;
    // Colliders and the reshaped list must let go of the body first; its pointer is invalid once
    // Box2D destroys it.
    w.DetachAll(body_);
    std::erase(w.reshaped, body_);
    w.world.DestroyBody(body_);
    body_ = nullptr;
    agreedVersion_ = 0;
    ++w.attachEpoch;
}

void RigidBody2D::ApplyMass() {
    if (!body_ || type_ != BodyType::Dynamic) return;
    // Start from what the fixtures alone give, not from a mass set by an earlier call.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    if (md.mass > 0) {
        // Keep the shape's centre and spread, but with our mass.
        const float c2 = b2Dot(md.center, md.center);
        const float ic = md.I - md.mass * c2;
        const float ratio = mass_ / md.mass;
        md.I = ic * ratio + mass_ * c2;
        md.mass = mass_;
    } else {
        md.mass = mass_;
        md.center.SetZero();
        md.I = 0;
    }
    body_->SetMassData(&md);
}

void RigidBody2D::PullFromTransform() {
    if (!body_) return;
    // Untouched since the body wrote it (or since it was last compared): nothing to do.
    if (agreedVersion_ != 0 && transform().version() == agreedVersion_) return;
    const Affine2 m = ObjectMatrix(gameObject());
    // The world matrix is up to date now, so any later change to it, this object's or a
    // parent's, moves the version on.
    agreedVersion_ = transform().version();
    const float angle = m.angle();
    // The matrix angle jumps at 180°, so take the shortest turn: from 179° to -179° is +2°, and
    // syncedAngle_ goes on to 181°.
    const float dAngle = std::remainder(angle - syncedAngle_, 2 * b2_pi);
    const Vec2 p{m.tx, m.ty};
    // Tolerates about 0.0001 units and 0.0001 radians of rounding. The synced values stay
    // unchanged here, so small moves add up until they pass the limit.
    if ((p - syncedPos_).SqrLength() <= 1e-8f && std::fabs(dAngle) <= 1e-4f) return;
    // Code moved the object: the body goes there (keeping its angle continuous).
    syncedPos_ = p;
    syncedAngle_ += dAngle;
    body_->SetTransform(b2Vec2(p.x, p.y), syncedAngle_);
    if (type_ != BodyType::Static) body_->SetAwake(true);
}

void RigidBody2D::PushToTransform() {
    if (!body_ || type_ == BodyType::Static || !body_->IsAwake()) return;
    const b2Vec2 bp = body_->GetPosition();
    const float angle = body_->GetAngle();
    const Vec2 p{bp.x, bp.y};
    const float dAngle = angle - syncedAngle_;
    if ((p - syncedPos_).SqrLength() == 0 && dAngle == 0) return;
    Transform& tr = transform();
    // The body knows no depth, so the object's world z is kept.
    const float z = tr.position().z;
    if (dAngle != 0) {
        // A turn in the plane is a turn about local z, reversed under a mirroring parent or a
        // flipped (x or y by 180°) object.
        const GameObject* parent = gameObject().parent();
        float sign = parent && Det2(parent->transform().LocalToWorld()) < 0 ? -1.0f : 1.0f;
        const Vec3 e = tr.localEulerAngles();
        if ((e.x != 0 || e.y != 0) && std::cos(e.x * kDeg2Rad) * std::cos(e.y * kDeg2Rad) < 0) sign = -sign;
        // Adds the turn to the local angle instead of overwriting it, which keeps x and y flips.
        // Under a mirroring parent, a body turn of +10° lowers local z by 10°.
        tr.SetLocalEulerAngles({e.x, e.y, e.z + sign * dAngle * kRad2Deg});
    }
    tr.SetPosition({p.x, p.y, z});
    syncedPos_ = p;
    syncedAngle_ = angle;
    // What the body wrote is what the transform holds. A child's version moves on with a
    // parent's change only while its matrix is up to date, so bring it up to date first.
    if (gameObject().parent()) tr.LocalToWorld();
    agreedVersion_ = tr.version();
}

// --- Settings ------------------------------------------------------------------------------------

void RigidBody2D::SetBodyType(BodyType t) {
    type_ = t;
    if (body_) {
        // Box2D drops every contact of a body whose type changes; its trigger overlaps go too.
        if (body_->GetType() != ToB2(t)) World::Get().ForgetTriggerOverlapsOn(body_);
        body_->SetType(ToB2(t));
        // SetType makes Box2D recompute mass from the fixtures, so mass_ has to be put back.
        ApplyMass();
    }
}

void RigidBody2D::SetMass(float m) {
    if (m <= 0) return;
    mass_ = m;
    ApplyMass();
}

void RigidBody2D::SetGravityScale(float g) {
    gravityScale_ = g;
    if (body_) body_->SetGravityScale(g);
}

void RigidBody2D::SetDrag(float d) {
    drag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void RigidBody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void RigidBody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (body_) {
        body_->SetFixedRotation(f);
        // Changing fixed rotation also resets the mass data in Box2D.
        ApplyMass();
    }
}

Vec2 RigidBody2D::velocity() const {
    // While a body exists it holds the true velocity; the field is only a stored value for the
    // next body.
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float RigidBody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 RigidBody2D::position() const {
    if (!body_) return transform().position().xy();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float RigidBody2D::rotation() const {
    if (!body_) return ObjectMatrix(gameObject()).angle() * kRad2Deg;
    // Not wrapped: after two full turns this gives 720, whereas the matrix angle used without a
    // body stays within -180 to 180.
    return body_->GetAngle() * kRad2Deg;
}

void RigidBody2D::SetRotation(float degrees) {
    if (!body_) {
        const Vec3 e = transform().eulerAngles();
        transform().SetEulerAngles({e.x, e.y, degrees});
        return;
    }
    body_->SetTransform(body_->GetPosition(), degrees * kDeg2Rad);
    // Wake first, as PushToTransform skips sleeping bodies.
    body_->SetAwake(true);
    PushToTransform();
}

void RigidBody2D::SetPosition(Vec2 world) {
    if (!body_) {
        const Vec3 p = transform().position();
        transform().SetPosition({world.x, world.y, p.z});
        return;
    }
    body_->SetTransform(b2Vec2(world.x, world.y), body_->GetAngle());
    body_->SetAwake(true);
    PushToTransform();
}

void RigidBody2D::AddForce(Vec2 force, ForceMode mode) {
    World::Get().SyncIfPending();
    if (!body_) return;
    const b2Vec2 f(force.x, force.y);
    // A force acts over the next step; an impulse changes the velocity at once.
    if (mode == ForceMode::Force)
        body_->ApplyForceToCenter(f, true);
    else
        body_->ApplyLinearImpulseToCenter(f, true);
}

void RigidBody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    World::Get().SyncIfPending();
    if (!body_) return;
    const b2Vec2 f(force.x, force.y), p(worldPoint.x, worldPoint.y);
    if (mode == ForceMode::Force)
        body_->ApplyForce(f, p, true);
    else
        body_->ApplyLinearImpulse(f, p, true);
}

void RigidBody2D::AddTorque(float torque, ForceMode mode) {
    // Pending shapes come first: ApplyMass gives a shapeless body no rotational inertia, so an
    // angular impulse would not turn it.
    World::Get().SyncIfPending();
    if (!body_) return;
    if (mode == ForceMode::Force)
        body_->ApplyTorque(torque, true);
    else
        body_->ApplyAngularImpulse(torque, true);
}

// False when there is no body.
bool RigidBody2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

void RigidBody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::RigidBody2D);
