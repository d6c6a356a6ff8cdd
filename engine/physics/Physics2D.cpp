#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/World.h"
#include "engine/platform/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"

namespace engine {

using physics::World;

int Physics2D::velocityIterations = 8;
int Physics2D::positionIterations = 3;

World& World::Get() {
    // Never destroyed: components destroyed late at exit may still let go of their bodies.
    static World* w = new World();
    return *w;
}

void World::DetachAll(b2Body* body) {
    colliders.ForEach([body](Collider2D* c) {
        if (c->inWorld()) c->DetachIfOn(body);
    });
}

void physics::BeginRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) return;
    std::uint64_t ha = fa->GetUserData().pointer, hb = fb->GetUserData().pointer;
    if (hb < ha) {
        std::swap(ha, hb);
        std::swap(fa, fb);
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const b2Vec2 p = contact->GetManifold()->pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
    began.push_back({{ha, hb, false},
                     fa->GetBody()->GetLinearVelocityFromWorldPoint(p),
                     fb->GetBody()->GetLinearVelocityFromWorldPoint(p)});
}

namespace {

Physics2D::DrawOrderFn& DrawOrder() {
    static Physics2D::DrawOrderFn fn;
    return fn;
}

// --- Contacts ----------------------------------------------------------------------------------

using physics::PairKey;

// What Box2D said about a touching pair, gathered before anyone is told anything, since a
// handler may destroy bodies and with them Box2D's contacts.
struct Touch {
    PairKey key;
    Vec2 velA{}, velB{};
    Vec2 normal{};  // from a to b
    Vec2 points[b2_maxManifoldPoints];
    int pointCount = 0;
};

enum class Phase { Enter, Stay, Exit };

Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

bool Dynamic(const b2Fixture* f) { return f->GetBody()->GetType() == b2_dynamicBody; }

void AddTouch(std::vector<Touch>& out, b2Fixture* fa, b2Fixture* fb, b2Contact* contact) {
    std::uint64_t ha = fa->GetUserData().pointer, hb = fb->GetUserData().pointer;
    if (ha == hb) return;
    bool swapped = false;
    if (hb < ha) {
        std::swap(ha, hb);
        std::swap(fa, fb);
        swapped = true;
    }
    Touch t;
    t.key = {ha, hb, fa->IsSensor() || fb->IsSensor()};
    if (!t.key.trigger && contact) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = contact->GetManifold()->pointCount;
        t.normal = V(wm.normal) * (swapped ? -1.0f : 1.0f);
        for (int i = 0; i < n && i < b2_maxManifoldPoints; ++i) t.points[t.pointCount++] = V(wm.points[i]);
        const b2Vec2 p = n > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        t.velA = V(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
        t.velB = V(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
    }
    out.push_back(std::move(t));
}

void GatherTouches(World& w, std::vector<Touch>& out) {
    for (b2Contact* c = w.world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        AddTouch(out, c->GetFixtureA(), c->GetFixtureB(), c);
    }
    // Box2D lets a pair touch only when one side is dynamic. Triggers also meet kinematic
    // bodies against kinematic bodies and fixed colliders: test those pairs here.
    for (b2Body* b = w.world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const b2AABB box = f->GetAABB(0);
            struct Query : b2QueryCallback {
                b2Fixture* self;
                std::vector<Touch>* out;
                bool ReportFixture(b2Fixture* other) override {
                    if (other->GetBody() == self->GetBody() || Dynamic(other)) return true;
                    if (!self->IsSensor() && !other->IsSensor()) return true;
                    // Kinematic against kinematic is found from both sides; keep one.
                    if (other->GetBody()->GetType() == b2_kinematicBody &&
                        other->GetUserData().pointer < self->GetUserData().pointer)
                        return true;
                    if (b2TestOverlap(self->GetShape(), 0, other->GetShape(), 0, self->GetBody()->GetTransform(),
                                      other->GetBody()->GetTransform()))
                        AddTouch(*out, self, other, nullptr);
                    return true;
                }
            } q;
            q.self = f;
            q.out = &out;
            w.world.QueryAABB(&q, box);
        }
    }
    std::sort(out.begin(), out.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // Colliders made of several pieces touch once.
    out.erase(std::unique(out.begin(), out.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
              out.end());
}

// A listening component, with the interface found once (the cast is the costly part).
struct Listener {
    Ref<Component> comp;
    ContactListener2D* listener;
};

// The listeners of each object, found once per round of notifications. Components added by a
// handler during the round are heard from the next round on.
class ListenerCache {
public:
    const std::vector<Listener>& Of(const GameObject& g) {
        auto it = byObject_.find(&g);
        if (it != byObject_.end()) return it->second;
        std::vector<Listener> found;
        for (auto& comp : g.components())
            if (auto* l = dynamic_cast<ContactListener2D*>(comp.get())) found.push_back({Ref<Component>(comp.get()), l});
        return byObject_.emplace(&g, std::move(found)).first->second;
    }

private:
    std::unordered_map<const GameObject*, std::vector<Listener>> byObject_;
};

void Tell(Phase phase, bool trigger, std::uint64_t selfHandle, std::uint64_t otherHandle, const Touch* touch,
          bool selfIsA, ListenerCache& cache) {
    World& w = World::Get();
    Collider2D* self = w.colliders.Get(selfHandle);
    Collider2D* other = w.colliders.Get(otherHandle);
    if (!self || !other) return;
    if (phase != Phase::Exit && (!self->inWorld() || !other->inWorld())) return;
    // Its own object's listeners, then those of its rigid body's object when that is a parent.
    const GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (RigidBody2D* rb = self->attachedRigidbody())
        if (&rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    // The cache's lists stay where they are for the whole round (map nodes do not move).
    const std::vector<Listener>* lists[2] = {&cache.Of(*objects[0]), objects[1] ? &cache.Of(*objects[1]) : nullptr};
    for (int k = 0; k < 2; ++k)
    for (size_t i = 0; lists[k] && i < lists[k]->size(); ++i) {
        const Listener& entry = (*lists[k])[i];
        // Each call may destroy anything: look both colliders up again every time.
        self = w.colliders.Get(selfHandle);
        other = w.colliders.Get(otherHandle);
        Component* comp = entry.comp.get();
        if (!self || !other || !comp || !comp->isActiveAndEnabled() || !comp->gameObject().activeInHierarchy()) continue;
        // A collider switched off by an earlier handler has had its exit already.
        if (phase != Phase::Exit && (!self->inWorld() || !other->inWorld())) return;
        ContactListener2D* l = entry.listener;
        if (trigger) {
            switch (phase) {
                case Phase::Enter: l->OnTriggerEnter2D(*other); break;
                case Phase::Stay: l->OnTriggerStay2D(*other); break;
                case Phase::Exit: l->OnTriggerExit2D(*other); break;
            }
            continue;
        }
        Collision2D col;
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attachedRigidbody();
        col.otherRigidbody = self->attachedRigidbody();
        col.gameObject = &other->gameObject();
        if (touch) {
            const Vec2 vSelf = selfIsA ? touch->velA : touch->velB;
            const Vec2 vOther = selfIsA ? touch->velB : touch->velA;
            col.relativeVelocity = vOther - vSelf;
            // touch->normal points from a to b; ours points from the other side to this one.
            const Vec2 n = selfIsA ? touch->normal * -1.0f : touch->normal;
            for (int k = 0; k < touch->pointCount; ++k) col.contacts.push_back({touch->points[k], n});
        }
        switch (phase) {
            case Phase::Enter: l->OnCollisionEnter2D(col); break;
            case Phase::Stay: l->OnCollisionStay2D(col); break;
            case Phase::Exit: l->OnCollisionExit2D(col); break;
        }
    }
}

void Notify(World& w) {
    std::vector<Touch> now;
    now.reserve(w.touching.size() + 16);
    GatherTouches(w, now);
    std::vector<PairKey> current;
    current.reserve(now.size());
    for (auto& t : now) current.push_back(t.key);
    std::vector<PairKey> previous = std::move(w.touching);
    w.touching = current;

    struct Pending {
        Phase phase;
        PairKey key;
        Touch* touch;
    };
    std::vector<Pending> events;
    events.reserve(now.size() + previous.size());
    size_t i = 0, j = 0;
    while (i < now.size() || j < previous.size()) {
        if (j >= previous.size() || (i < now.size() && now[i].key < previous[j])) {
            events.push_back({Phase::Enter, now[i].key, &now[i]});
            ++i;
        } else if (i >= now.size() || previous[j] < now[i].key) {
            events.push_back({Phase::Exit, previous[j], nullptr});
            ++j;
        } else {
            // A pair that turned from trigger to solid (or back) leaves one kind and enters the other.
            if (previous[j].trigger != now[i].key.trigger) {
                events.push_back({Phase::Exit, previous[j], nullptr});
                events.push_back({Phase::Enter, now[i].key, &now[i]});
            } else {
                events.push_back({Phase::Stay, now[i].key, &now[i]});
            }
            ++i;
            ++j;
        }
    }
    // A solid pair that began in this step reports the velocities from before the impact.
    for (Pending& e : events) {
        if (e.phase != Phase::Enter || e.key.trigger || !e.touch) continue;
        for (const auto& b : w.recorder.began)
            if (b.key == e.key) {
                e.touch->velA = V(b.velA);
                e.touch->velB = V(b.velB);
                break;
            }
    }
    w.recorder.began.clear();
    ListenerCache cache;
    for (const Pending& e : events) {
        Tell(e.phase, e.key.trigger, e.key.a, e.key.b, e.touch, true, cache);
        Tell(e.phase, e.key.trigger, e.key.b, e.key.a, e.touch, false, cache);
    }
}

}  // namespace

void World::EndPairsOf(std::uint64_t handle) {
    std::vector<PairKey> ended;
    std::erase_if(touching, [&](const PairKey& k) {
        if (k.a != handle && k.b != handle) return false;
        ended.push_back(k);
        return true;
    });
    ListenerCache cache;
    for (const PairKey& k : ended) {
        Tell(Phase::Exit, k.trigger, k.a, k.b, nullptr, true, cache);
        Tell(Phase::Exit, k.trigger, k.b, k.a, nullptr, false, cache);
    }
}

// --- Stepping ------------------------------------------------------------------------------------

void Collider2D::DetachIfOn(b2Body* body) {
    if (body_ == body && !ownBody_) Detach();
}

void World::SyncIfPending() {
    if (shapesPending) Physics2D::SyncTransforms();
}

void Physics2D::SyncTransforms() {
    World& w = World::Get();
    w.shapesPending = false;
    w.bodies.ForEach([](RigidBody2D* rb) { rb->PullFromTransform(); });
    w.colliders.ForEach([](Collider2D* c) { c->Sync(); });
}

void Physics2D::Step(double dt) {
    if (dt <= 0) return;
    World& w = World::Get();
    const Scene& scene = Runtime::Get().activeScene();
    w.world.SetGravity(b2Vec2(scene.gravityX, scene.gravityY));
    SyncTransforms();
    w.recorder.began.clear();
    w.stepping = true;
    w.world.Step(float(dt), velocityIterations, positionIterations);
    w.stepping = false;
    w.bodies.ForEach([](RigidBody2D* rb) { rb->PushToTransform(); });
    Notify(w);
}

Vec2 Physics2D::gravity() {
    const Scene& scene = Runtime::Get().activeScene();
    return {scene.gravityX, scene.gravityY};
}

int Physics2D::bodyCount() { return World::Get().world.GetBodyCount(); }

// --- Queries -------------------------------------------------------------------------------------

void Physics2D::SetDrawOrderSource(DrawOrderFn fn) { DrawOrder() = std::move(fn); }

void Physics2D::OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out,
                                const std::function<bool(const Collider2D&)>& accept) {
    out.clear();
    World& w = World::Get();
    SyncTransforms();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        World* w;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            if (!f->TestPoint(p)) return true;
            if (Collider2D* c = w->colliders.Get(f->GetUserData().pointer))
                if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return true;
        }
    } q;
    q.p.Set(world.x, world.y);
    q.w = &w;
    q.out = &out;
    b2AABB box;
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    w.world.QueryAABB(&q, box);
    if (accept) std::erase_if(out, [&accept](Collider2D* c) { return !accept(*c); });

    struct Ranked {
        Collider2D* c;
        double order;
    };
    std::vector<Ranked> ranked;
    for (Collider2D* c : out) {
        double order = double(SortingLayers::DefaultLayer()) * 65536.0;
        if (DrawOrder()) {
            if (!DrawOrder()(c->gameObject(), order)) order = 0;
        } else if (const Renderer* r = c->gameObject().GetComponent<Renderer>()) {
            // Sorting layer first, then sorting order within it.
            order = double(r->sortingLayerRank()) * 65536.0 + Clamp(float(r->sortingOrder()), -32767, 32767);
        }
        ranked.push_back({c, order});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
        return x.order != y.order ? x.order > y.order : x.c->serial() > y.c->serial();
    });
    for (size_t i = 0; i < ranked.size(); ++i) out[i] = ranked[i].c;
}

Collider2D* Physics2D::OverlapPoint(Vec2 world) {
    std::vector<Collider2D*> hits;
    OverlapPointAll(world, hits);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine

ENGINE_REGISTER_BACKEND(engine::BackendSpec{
    "physics", 30, [](const engine::RunOptions&) -> std::unique_ptr<engine::System> {
        return std::make_unique<engine::PhysicsSystem>();
    }});
