#pragma once
// A 2D collider: the shape its object has for physics, contacts and touches.
//
// Its shape is in the object's local space (offset, size or points, all scaled, rotated and
// placed by the object's transform). It belongs to the rigid body on its object or nearest
// parent; without one it is a fixed collider that follows its object wherever the transform
// puts it. A trigger notices overlaps but pushes nothing.
//
// It is on one collision layer (see CollisionLayers): "Default" unless the content says
// "layer": "UI" (or another name of the project's layers). It touches only colliders on the
// layers its own meets; queries find it when their mask holds its layer.
//
// Moving, turning or scaling the object, or changing the offset or size, reshapes the
// collider in place before the next step or query; it is rebuilt only when its outline
// changes the number of its pieces or corners.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Body;
class b2Fixture;
struct b2Vec2;

namespace engine {

class ContactListener2D;
class RigidBody2D;

class Collider2D : public Component {
public:
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool t);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    // The collision layer: its index in CollisionLayers and its name.
    int layer() const { return layer_; }
    const std::string& layerName() const;
    // By name; false (and the layer unchanged) when the project has no such layer.
    bool SetLayer(std::string_view name);
    void SetLayerIndex(int layer);

    // The rigid body it belongs to, or nullptr.
    RigidBody2D* attachedRigidbody() const { return attached_.get(); }
    // Whether the world point lies inside the shape (as of the last synchronisation).
    bool OverlapPoint(Vec2 world) const;
    // Order of creation, used to break ties between overlapping colliders.
    std::uint64_t serial() const { return serial_; }

    void Read(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Collider2D() override;

    // Internal, for the world.
    void Sync();
    void MarkDirty();
    void Detach();
    void DetachIfOn(b2Body* body);
    bool inWorld() const { return inWorld_; }
    // Moves on whenever its fixtures go or are made anew.
    std::uint32_t fixturesEpoch() const { return fixturesEpoch_; }
    // The contact listeners on its object, then on its rigid body's object when that is
    // another one; looked for again only when components come or go on those objects.
    struct Listener {
        Ref<Component> comp;
        ContactListener2D* listener;
    };
    // nullptr when there are none. The list stays valid until the next call, or, while
    // notifications are being delivered, until the delivery ends.
    const std::vector<Listener>* Listeners();

protected:
    Collider2D();
    // The outline in the object's local space (offset applied): one or more convex pieces
    // (each 3 to 8 points) or, for a polygon, any simple outline, decomposed by the world.
    virtual void Outline(std::vector<Vec2>& points) const = 0;
    virtual void ReadShape(Fields&) {}
    // True when the outline is four corners of a convex shape whatever its size (a box).
    virtual bool OutlineIsConvex() const { return false; }
    // The four corners of such an outline, in order (false for other outlines).
    virtual bool Corners(Vec2[4]) const { return false; }

private:
    void Build(const float rel[6]);
    bool Reshape(const float rel[6]);
    bool ReshapeBox(const float rel[6]);
    void Pieces(const float rel[6], std::vector<std::vector<b2Vec2>>& pieces) const;
    void ApplyFilter();
    void DestroyFixtures();

    Vec2 offset_{};
    bool isTrigger_ = false;
    float friction_ = 0.4f, bounciness_ = 0;
    bool dirty_ = true;
    bool inWorld_ = false;
    std::uint64_t serial_ = 0;
    std::uint64_t handle_ = 0;
    Ref<RigidBody2D> attached_;
    const void* attachedParent_ = nullptr;  // the parent when the attachment was resolved
    std::uint32_t attachEpoch_ = 0;
    b2Body* body_ = nullptr;  // the body the fixtures are on
    bool ownBody_ = false;    // a fixed body made for this collider
    std::vector<b2Fixture*> fixtures_;
    std::uint32_t fixturesEpoch_ = 0;
    float rel_[6] = {0, 0, 0, 0, 0, 0};  // object space → body space when the fixtures were built
    int layer_ = 0;
    std::uint32_t filterEpoch_ = 0;       // CollisionLayers::epoch() the fixtures' filters are of
    std::uint32_t syncedVersion_ = 0;     // the object's transform version at the last Sync
    std::shared_ptr<const std::vector<Listener>> listeners_;
    const GameObject* listenedBody_ = nullptr;
    std::uint32_t listenedVersions_[2] = {0, 0};
    bool listenersKnown_ = false;
};

class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);

protected:
    void Outline(std::vector<Vec2>& points) const override;
    void ReadShape(Fields& f) override;
    bool OutlineIsConvex() const override { return true; }
    bool Corners(Vec2 out[4]) const override;

private:
    Vec2 size_{1, 1};
};

class PolygonCollider2D : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D)
public:
    const std::vector<Vec2>& points() const { return points_; }
    // A simple outline (convex or not) of at least three points, in either winding.
    void SetPoints(std::vector<Vec2> pts);

protected:
    void Outline(std::vector<Vec2>& points) const override;
    void ReadShape(Fields& f) override;

private:
    std::vector<Vec2> points_;
};

}  // namespace engine
