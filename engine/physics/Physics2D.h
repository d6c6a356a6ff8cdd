#pragma once
// 2D physics on Box2D: the world, its step, contact notifications and point queries.
//
// One world serves every scene; its gravity is the active scene's (Scene::gravityX/Y, from the
// scene file's "gravity"). PhysicsSystem steps it in the fixed step, before FixedUpdate:
//   1. bodies and colliders catch up with their transforms (colliders without a rigid body
//      follow their object; a body whose object was moved by code is put where it now is),
//   2. Box2D steps,
//   3. dynamic bodies write their place and rotation back to their transforms,
//   4. contact notifications go out (enter, stay, exit), after the step, never while Box2D
//      is locked.
//
// Which colliders touch at all is up to their collision layers (CollisionLayers): a pair
// whose layers do not meet never touches and is never notified.
//
// Notifications: every component that implements ContactListener2D on the object of either
// collider (and on the object of its rigid body, when that is a parent) is called. Each
// collider finds its listeners once and looks again only when components come or go on
// those objects. Pairs count
// as triggers when either collider is a trigger, as collisions otherwise. As in Box2D, a pair
// touches only when one side is dynamic — except that triggers also meet kinematic bodies
// against kinematic bodies and colliders without a body. Two colliders without rigid bodies
// never meet. A handler may create, disable or destroy anything, its own object included: the
// world is not stepping then, and notifications whose colliders are gone are skipped.
// When a collider is disabled or destroyed, its pairs end at once: the exits go out then, to
// the listeners that are still active (so the other side always hears that it has gone).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class GameObject;

struct ContactPoint2D {
    Vec2 point;   // world
    Vec2 normal;  // from the other collider towards this one
};

// What a collision notification tells one side about the other.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other side's collider
    Collider2D* otherCollider = nullptr;  // this side's own collider
    RigidBody2D* rigidbody = nullptr;     // the other side's body, if it has one
    RigidBody2D* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;     // the other side's object
    Vec2 relativeVelocity;                // the other side's velocity minus this side's
    std::vector<ContactPoint2D> contacts; // empty on exit
};

class ContactListener2D {
public:
    virtual ~ContactListener2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

// What a ray or a shape cast met.
struct RaycastHit2D {
    Collider2D* collider = nullptr;  // nullptr: nothing
    Vec2 point;                      // world: where the ray or the cast shape first touches it
    Vec2 normal;                     // the surface normal there, facing the caster
    float distance = 0;              // how far along the direction it was met
    float fraction = 0;              // distance over the distance asked
    explicit operator bool() const { return collider != nullptr; }
};

// Queries look at the colliders of the layers in their mask (all layers unless told; see
// CollisionLayers), triggers included, and bring colliders up to date with their transforms
// first. A ray or shape cast that starts inside a collider meets it at distance 0 (point:
// the origin, normal: against the direction). Directions need not have length 1.
//
//   auto boxes = Physics2D::LayerMask({"Boxes"});
//   if (auto hit = Physics2D::Raycast(from, {0, -1}, 10, boxes)) hit.collider->gameObject() ...
//   Collider2D* button = Physics2D::OverlapPoint(p, Physics2D::LayerMask({"UI"}));
class Physics2D {
public:
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    // The mask of the named collision layers; a name the project lacks is logged and left out.
    static std::uint32_t LayerMask(std::initializer_list<std::string_view> names);
    static std::uint32_t LayerMask(const std::vector<std::string>& names);

    // The topmost enabled collider containing the world point, or nullptr. "Topmost": the
    // later draw order of the collider's object, as the draw order source says (in every run,
    // its renderer's sorting layer, then sorting order; see SetDrawOrderSource), then the
    // collider made later.
    static Collider2D* OverlapPoint(Vec2 world, std::uint32_t layerMask = AllLayers);
    // Every collider at the point, topmost first; `accept` may leave some out.
    static void OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out, std::uint32_t layerMask = AllLayers,
                                const std::function<bool(const Collider2D&)>& accept = {});
    // Every collider overlapping a box (centre, size, turned by `angle` degrees) or a circle,
    // in the order they were made.
    static void OverlapBox(Vec2 center, Vec2 size, float angle, std::vector<Collider2D*>& out,
                           std::uint32_t layerMask = AllLayers);
    static void OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out,
                              std::uint32_t layerMask = AllLayers);

    // The first collider on the ray from `origin` along `direction`, within `distance`.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask = AllLayers);
    // Every collider on the ray, nearest first (a collider once, where the ray first meets it).
    static void RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                           std::uint32_t layerMask = AllLayers);
    // The first collider a circle or a box (turned by `angle` degrees) meets when it moves
    // from where it is along `direction`, within `distance`.
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                   std::uint32_t layerMask = AllLayers);
    static RaycastHit2D BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                std::uint32_t layerMask = AllLayers);

    // Where the draw order of an object comes from. Physics knows nothing of renderers: the
    // engine sets engine::RendererDrawOrder (engine/render/Renderer.h) before any scene loads.
    // The function returns false when the object has none (order 0); empty: every object has
    // order 0, and the collider made later is on top.
    using DrawOrderFn = std::function<bool(const GameObject&, double& order)>;
    static void SetDrawOrderSource(DrawOrderFn fn);

    // One physics step of dt seconds (what PhysicsSystem does in every fixed step).
    static void Step(double dt);
    // Brings bodies and colliders up to date with their transforms without stepping
    // (queries do this themselves).
    static void SyncTransforms();

    static Vec2 gravity();
    static int bodyCount();
    static int velocityIterations;
    static int positionIterations;
};

// The fixed-step backend. The runner installs one (order 30); tests that drive
// Runtime::Frame themselves can add one with Runtime::Get().AddSystem.
class PhysicsSystem : public System {
public:
    void FixedStep(double dt) override { Physics2D::Step(dt); }
    // Busy while a body that moves is awake and game time runs.
    double IdleSeconds() const override;
};

}  // namespace engine
