#pragma once
// A 2D physics body. Dynamic bodies fall and collide and move their object; kinematic bodies
// move only as code says (velocity, or by moving their object) and push dynamic bodies;
// static bodies never move. Colliders on the object and on its children belong to it.
//
// Values may be set before the body exists in the world (before the object is active):
// they apply when it is created. Angles are degrees, angular velocity degrees per second.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class RigidBody2D : public Component {
    ENGINE_COMPONENT(RigidBody2D)
public:
    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType t);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }

    float mass() const { return mass_; }
    void SetMass(float m);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    Vec2 position() const;
    // World rotation in degrees.
    float rotation() const;
    void SetRotation(float degrees);
    // Moves the body (and its object) at once.
    void SetPosition(Vec2 world);

    // At the centre of mass; a force acts over the next step, an impulse at once.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void Read(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~RigidBody2D() override;

    // Internal, for the world and the colliders.
    b2Body* body() const { return body_; }
    void ApplyMass();
    void PullFromTransform();
    void PushToTransform();

private:
    void CreateBody();
    void DestroyBody();

    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1, gravityScale_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vec2 velocity_{};
    float angularVelocity_ = 0;
    b2Body* body_ = nullptr;
    std::uint64_t handle_ = 0;
    // The pose last written to or read from the transform: a different pose there means code
    // moved the object, and the body follows.
    Vec2 syncedPos_{};
    float syncedAngle_ = 0;  // radians
    // The transform's version when it and the body last agreed (0: look again): a transform
    // nobody has touched since needs no comparing.
    std::uint32_t agreedVersion_ = 0;
};

}  // namespace engine
