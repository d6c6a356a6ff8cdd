#pragma once
// Inside the physics module: the one Box2D world and the handle tables that map Box2D's user
// data back to our components. Box2D holds only these handles, never pointers to components,
// so a body or fixture that outlives its component by a moment can never reach freed memory.
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"

namespace engine {

class Collider2D;
class RigidBody2D;

namespace physics {

// Slots with generations: a handle names one component for its whole life and no other.
template <typename T>
class HandleTable {
public:
    std::uint64_t Add(T* p) {
        std::uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = std::uint32_t(slots_.size());
            slots_.push_back({});
        }
        slots_[slot].ptr = p;
        return (std::uint64_t(slots_[slot].gen) << 32) | (slot + 1);
    }
    void Remove(std::uint64_t h) {
        if (T** p = Lookup(h)) {
            *p = nullptr;
            auto& s = slots_[std::uint32_t(h & 0xffffffffu) - 1];
            if (++s.gen == 0) s.gen = 1;
            free_.push_back(std::uint32_t(h & 0xffffffffu) - 1);
        }
    }
    T* Get(std::uint64_t h) const {
        const std::uint32_t slot = std::uint32_t(h & 0xffffffffu);
        if (slot == 0 || slot > slots_.size()) return nullptr;
        const auto& s = slots_[slot - 1];
        return s.gen == std::uint32_t(h >> 32) ? s.ptr : nullptr;
    }
    // Every live entry, in slot order; entries added meanwhile are not visited.
    template <typename F>
    void ForEach(F&& f) const {
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* p = slots_[i].ptr) f(p);
    }
    size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        T* ptr = nullptr;
        std::uint32_t gen = 1;
    };
    T** Lookup(std::uint64_t h) {
        const std::uint32_t slot = std::uint32_t(h & 0xffffffffu);
        if (slot == 0 || slot > slots_.size()) return nullptr;
        auto& s = slots_[slot - 1];
        return s.gen == std::uint32_t(h >> 32) && s.ptr ? &s.ptr : nullptr;
    }
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// Two colliders that touch, by handle (a < b).
struct PairKey {
    std::uint64_t a, b;
    bool trigger;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

// Velocities of a solid pair at the moment it began to touch, before Box2D resolved it.
struct Began {
    PairKey key;
    b2Vec2 velA, velB;
};

// Box2D pairs only solid fixtures: a trigger's overlaps are found by the world itself (see
// FindTriggerOverlaps), without a Box2D contact to make, update and destroy for each.
class SolidPairsOnly : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// One pair of fixture pieces that overlap, at least one of them a trigger. `fa` is the one
// Box2D would have made the contact's first fixture (the lower broad-phase proxy). The
// fixtures are used only while both colliders still have the fixtures they had (epochs).
struct TriggerOverlap {
    b2Fixture *fa, *fb;
    std::int32_t childA, childB;
    std::uint64_t ha, hb;
    std::uint32_t epochA, epochB;
};

// Box2D calls this while it steps; it only writes down what it sees, for after the step.
class BeginRecorder : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    std::vector<Began> began;
};

// Fixtures and bodies carry their collider's or body's handle (generation and slot, 64 bits)
// in Box2D's user data, which must hold all of it: a 32-bit build (the browser's) builds Box2D
// with 64-bit user data (engine/platform/web/box2d).
static_assert(sizeof(b2FixtureUserData::pointer) >= sizeof(std::uint64_t) &&
                  sizeof(b2BodyUserData::pointer) >= sizeof(std::uint64_t),
              "Box2D's user data cannot hold the engine's 64-bit handles");

struct World {
    static World& Get();
    World() {
        world.SetContactListener(&recorder);
        world.SetContactFilter(&solidPairsOnly);
    }

    b2World world{b2Vec2(0, -9.81f)};
    BeginRecorder recorder;
    SolidPairsOnly solidPairsOnly;
    HandleTable<Collider2D> colliders;
    HandleTable<RigidBody2D> bodies;
    // Bumped whenever a rigid body appears or goes, so colliders look for theirs again.
    std::uint32_t attachEpoch = 1;
    std::uint64_t nextSerial = 1;
    bool stepping = false;
    // Some collider has a shape to (re)build or a body to find: forces need the mass first.
    bool shapesPending = false;
    void SyncIfPending();
    // Listener lists let go of while notifications are being delivered, kept until the
    // outermost delivery ends (it may be walking them).
    int delivering = 0;
    std::vector<std::shared_ptr<const std::vector<Collider2D::Listener>>> retiredListeners;
    // Bodies whose fixtures took a new shape in place: the broad phase hears of it once each.
    std::vector<b2Body*> reshaped;
    // The pairs that touched after the last step, sorted.
    std::vector<PairKey> touching;
    // The trigger pieces that overlap as of the latest step, found before Box2D stepped, on
    // the poses it stepped from (as its own sensor contacts were), and the round before.
    std::vector<TriggerOverlap> triggerOverlaps, triggerScratch;
    void FindTriggerOverlaps();
    // A body changed its type: like Box2D's contacts, its overlaps are looked at afresh.
    void ForgetTriggerOverlapsOn(const b2Body* body);
    // Wakes what rests against a trigger piece of `body` or against its pieces as a trigger's
    // neighbour (bodies that took a new shape in place).
    void WakeTriggerNeighbours(b2Body* body);
    // Whether the latest look for trigger overlaps met any trigger at all.
    bool anyTrigger = false;

    // Every collider whose fixtures sit on `body` lets go of them (before the body goes).
    void DetachAll(b2Body* body);
    // A collider leaves the world (disabled or destroyed): its pairs end now, and both sides
    // hear of it while the collider still exists.
    void EndPairsOf(std::uint64_t handle);
};

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    b2Vec2 Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    float angle() const;  // of the x axis, radians
};

}  // namespace physics
}  // namespace engine
