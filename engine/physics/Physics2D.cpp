#include "engine/physics/Physics2D.h"

#include <algorithm>

#include <box2d/b2_distance.h>

#include "engine/core/GameObject.h"
#include "engine/core/Idle.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CollisionLayers.h"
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
                    // The layers must meet, as for the pairs Box2D finds.
                    const b2Filter& fa = self->GetFilterData();
                    const b2Filter& fb = other->GetFilterData();
                    if (!(fa.categoryBits & fb.maskBits) || !(fb.categoryBits & fa.maskBits)) return true;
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
    // Sorted by pair (the keys alone: a touch is large to move about), and colliders made of
    // several pieces touch once.
    struct Order {
        PairKey key;
        std::uint32_t index;
    };
    static thread_local std::vector<Order> order;
    order.clear();
    order.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) order.push_back({out[i].key, std::uint32_t(i)});
    std::sort(order.begin(), order.end(), [](const Order& x, const Order& y) {
        return x.key < y.key || (x.key == y.key && x.index < y.index);
    });
    static thread_local std::vector<Touch> sorted;
    sorted.clear();
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || !(order[i].key == order[i - 1].key)) sorted.push_back(out[order[i].index]);
    out.swap(sorted);
}

void Tell(Phase phase, bool trigger, std::uint64_t selfHandle, std::uint64_t otherHandle, const Touch* touch,
          bool selfIsA) {
    World& w = World::Get();
    Collider2D* self = w.colliders.Get(selfHandle);
    Collider2D* other = w.colliders.Get(otherHandle);
    if (!self || !other) return;
    if (phase != Phase::Exit && (!self->inWorld() || !other->inWorld())) return;
    // Walked as it is now: a handler that adds or removes components makes the collider look
    // again, and the world keeps the list being walked until the delivery is over.
    const std::vector<Collider2D::Listener>* list = self->Listeners();
    if (!list) return;
    struct Delivering {
        World& w;
        explicit Delivering(World& world) : w(world) { ++w.delivering; }
        ~Delivering() {
            if (--w.delivering == 0) w.retiredListeners.clear();
        }
    } delivering(w);
    Collision2D col;
    if (!trigger && touch) {
        const Vec2 vSelf = selfIsA ? touch->velA : touch->velB;
        const Vec2 vOther = selfIsA ? touch->velB : touch->velA;
        col.relativeVelocity = vOther - vSelf;
        // touch->normal points from a to b; ours points from the other side to this one.
        const Vec2 n = selfIsA ? touch->normal * -1.0f : touch->normal;
        for (int k = 0; k < touch->pointCount; ++k) col.contacts.push_back({touch->points[k], n});
    }
    for (const Collider2D::Listener& entry : *list) {
        // Each call may destroy anything: look both colliders up again every time.
        self = w.colliders.Get(selfHandle);
        other = w.colliders.Get(otherHandle);
        Component* comp = entry.comp.get();
        if (!self || !other) return;
        if (!comp || !comp->isActiveAndEnabled() || !comp->gameObject().activeInHierarchy()) continue;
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
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attachedRigidbody();
        col.otherRigidbody = self->attachedRigidbody();
        col.gameObject = &other->gameObject();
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
    for (const Pending& e : events) {
        Tell(e.phase, e.key.trigger, e.key.a, e.key.b, e.touch, true);
        Tell(e.phase, e.key.trigger, e.key.b, e.key.a, e.touch, false);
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
    for (const PairKey& k : ended) {
        Tell(Phase::Exit, k.trigger, k.a, k.b, nullptr, true);
        Tell(Phase::Exit, k.trigger, k.b, k.a, nullptr, false);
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
    for (b2Body* b : w.reshaped) {
        b->SetTransform(b->GetPosition(), b->GetAngle());  // refreshes its fixtures' bounds
        // Whatever sleeps against it must notice (a shrinking shelf lets go of its crate).
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    }
    w.reshaped.clear();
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

double PhysicsSystem::IdleSeconds() const {
    if (Time::timeScale() <= 0) return kIdleForever;  // no fixed steps at all
    for (const b2Body* b = World::Get().world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsAwake() && b->IsEnabled()) return 0;
    return kIdleForever;
}

// --- Queries -------------------------------------------------------------------------------------

void Physics2D::SetDrawOrderSource(DrawOrderFn fn) { DrawOrder() = std::move(fn); }

namespace {

bool InMask(const b2Fixture* f, std::uint32_t mask) { return (f->GetFilterData().categoryBits & mask) != 0; }

// Sorted by when they were made, so that a query's answer never depends on the tree's shape.
void BySerial(std::vector<Collider2D*>& out) {
    std::sort(out.begin(), out.end(), [](Collider2D* x, Collider2D* y) { return x->serial() < y->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Every collider of the mask whose shape overlaps `shape` placed at `xf`.
void OverlapShape(const b2Shape& shape, const b2Transform& xf, std::uint32_t mask, std::vector<Collider2D*>& out) {
    World& w = World::Get();
    struct Query : b2QueryCallback {
        const b2Shape* shape;
        b2Transform xf;
        std::uint32_t mask;
        World* w;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            if (!InMask(f, mask)) return true;
            if (!b2TestOverlap(shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
            if (Collider2D* c = w->colliders.Get(f->GetUserData().pointer)) out->push_back(c);
            return true;
        }
    } q;
    q.shape = &shape;
    q.xf = xf;
    q.mask = mask;
    q.w = &w;
    q.out = &out;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    w.world.QueryAABB(&q, box);
}

// A cast of `shape` from `xf` by `move`: the nearest collider of the mask, or none.
RaycastHit2D CastShape(const b2Shape& shape, const b2Transform& xf, b2Vec2 dir, float distance, std::uint32_t mask) {
    RaycastHit2D best;
    if (!(distance > 0)) return best;
    World& w = World::Get();
    const b2Vec2 move = distance * dir;
    std::vector<Collider2D*> inside;
    OverlapShape(shape, xf, mask, inside);
    if (!inside.empty()) {
        BySerial(inside);
        best.collider = inside.front();
        best.point = {xf.p.x, xf.p.y};
        best.normal = {-dir.x, -dir.y};
        return best;
    }
    struct Query : b2QueryCallback {
        const b2Shape* shape;
        b2Transform xf;
        b2Vec2 move;
        std::uint32_t mask;
        World* w;
        float bestLambda = 2;
        std::uint64_t bestSerial = 0;
        b2ShapeCastOutput bestOut{};
        Collider2D* bestCollider = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!InMask(f, mask)) return true;
            Collider2D* c = w->colliders.Get(f->GetUserData().pointer);
            if (!c) return true;
            b2ShapeCastInput in;
            in.proxyA.Set(f->GetShape(), 0);
            in.proxyB.Set(shape, 0);
            in.transformA = f->GetBody()->GetTransform();
            in.transformB = xf;
            in.translationB = move;
            b2ShapeCastOutput out;
            if (!b2ShapeCast(&out, &in) || out.lambda > 1) return true;
            if (out.lambda < bestLambda || (out.lambda == bestLambda && c->serial() < bestSerial)) {
                bestLambda = out.lambda;
                bestSerial = c->serial();
                bestOut = out;
                bestCollider = c;
            }
            return true;
        }
    } q;
    q.shape = &shape;
    q.xf = xf;
    q.move = move;
    q.mask = mask;
    q.w = &w;
    b2AABB from, to;
    shape.ComputeAABB(&from, xf, 0);
    b2Transform end = xf;
    end.p += move;
    shape.ComputeAABB(&to, end, 0);
    b2AABB swept;
    swept.Combine(from, to);
    w.world.QueryAABB(&q, swept);
    if (!q.bestCollider) return best;
    best.collider = q.bestCollider;
    best.point = {q.bestOut.point.x, q.bestOut.point.y};
    best.normal = {q.bestOut.normal.x, q.bestOut.normal.y};
    if (b2Dot(q.bestOut.normal, dir) > 0) best.normal = {-best.normal.x, -best.normal.y};
    best.fraction = q.bestLambda;
    best.distance = q.bestLambda * distance;
    return best;
}

// A direction of length 1, or false for none.
bool Unit(Vec2 direction, b2Vec2& out) {
    out.Set(direction.x, direction.y);
    return out.Normalize() > b2_epsilon;
}

constexpr float kFar = 1e6f;  // "any distance"

}  // namespace

std::uint32_t Physics2D::LayerMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        const int i = CollisionLayers::Find(n);
        if (i < 0) Log::Error("Physics2D::LayerMask: no collision layer named '" + std::string(n) + "'");
        else mask |= 1u << i;
    }
    return mask;
}

std::uint32_t Physics2D::LayerMask(const std::vector<std::string>& names) {
    std::uint32_t mask = 0;
    for (const auto& n : names) mask |= LayerMask({std::string_view(n)});
    return mask;
}

void Physics2D::OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out, std::uint32_t layerMask,
                                const std::function<bool(const Collider2D&)>& accept) {
    out.clear();
    World& w = World::Get();
    SyncTransforms();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::uint32_t mask;
        World* w;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            if (!InMask(f, mask) || !f->TestPoint(p)) return true;
            if (Collider2D* c = w->colliders.Get(f->GetUserData().pointer))
                if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return true;
        }
    } q;
    q.p.Set(world.x, world.y);
    q.mask = layerMask;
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

Collider2D* Physics2D::OverlapPoint(Vec2 world, std::uint32_t layerMask) {
    std::vector<Collider2D*> hits;
    OverlapPointAll(world, hits, layerMask);
    return hits.empty() ? nullptr : hits.front();
}

void Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, std::vector<Collider2D*>& out, std::uint32_t layerMask) {
    out.clear();
    if (!(size.x > 0) || !(size.y > 0)) return;
    SyncTransforms();
    b2PolygonShape box;
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    OverlapShape(box, b2Transform(b2Vec2(center.x, center.y), b2Rot(angle * kDeg2Rad)), layerMask, out);
    BySerial(out);
}

void Physics2D::OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out, std::uint32_t layerMask) {
    out.clear();
    if (!(radius > 0)) return;
    SyncTransforms();
    b2CircleShape circle;
    circle.m_radius = radius;
    OverlapShape(circle, b2Transform(b2Vec2(center.x, center.y), b2Rot(0)), layerMask, out);
    BySerial(out);
}

void Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                           std::uint32_t layerMask) {
    out.clear();
    b2Vec2 dir;
    if (!Unit(direction, dir) || !(distance > 0)) return;
    distance = std::min(distance, kFar);
    World& w = World::Get();
    SyncTransforms();
    // Colliders the ray starts in.
    std::vector<Collider2D*> inside;
    OverlapPointAll(origin, inside, layerMask);
    BySerial(inside);
    for (Collider2D* c : inside) {
        RaycastHit2D h;
        h.collider = c;
        h.point = origin;
        h.normal = {-dir.x, -dir.y};
        out.push_back(h);
    }
    struct Cast : b2RayCastCallback {
        std::uint32_t mask;
        float distance;
        World* w;
        std::vector<RaycastHit2D>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            if (!InMask(f, mask)) return -1;  // as if it were not there
            Collider2D* c = w->colliders.Get(f->GetUserData().pointer);
            if (!c) return -1;
            for (auto& h : *out)
                if (h.collider == c) {
                    // A collider of several pieces: the piece met first counts.
                    if (fraction < h.fraction) {
                        h.point = {p.x, p.y};
                        h.normal = {n.x, n.y};
                        h.fraction = fraction;
                        h.distance = fraction * distance;
                    }
                    return 1;
                }
            RaycastHit2D h;
            h.collider = c;
            h.point = {p.x, p.y};
            h.normal = {n.x, n.y};
            h.fraction = fraction;
            h.distance = fraction * distance;
            out->push_back(h);
            return 1;  // on to the end of the ray
        }
    } cast;
    cast.mask = layerMask;
    cast.distance = distance;
    cast.w = &w;
    cast.out = &out;
    const b2Vec2 p1(origin.x, origin.y);
    w.world.RayCast(&cast, p1, p1 + distance * dir);
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->serial() < y.collider->serial();
    });
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits;
    RaycastAll(origin, direction, distance, hits, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, std::uint32_t layerMask) {
    b2Vec2 dir;
    if (!(radius > 0) || !Unit(direction, dir)) return {};
    SyncTransforms();
    b2CircleShape circle;
    circle.m_radius = radius;
    return CastShape(circle, b2Transform(b2Vec2(origin.x, origin.y), b2Rot(0)), dir, std::min(distance, kFar), layerMask);
}

RaycastHit2D Physics2D::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                std::uint32_t layerMask) {
    b2Vec2 dir;
    if (!(size.x > 0) || !(size.y > 0) || !Unit(direction, dir)) return {};
    SyncTransforms();
    b2PolygonShape box;
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    return CastShape(box, b2Transform(b2Vec2(center.x, center.y), b2Rot(angle * kDeg2Rad)), dir,
                     std::min(distance, kFar), layerMask);
}

}  // namespace engine

ENGINE_REGISTER_BACKEND(engine::BackendSpec{
    "physics", 30, [](const engine::RunOptions&) -> std::unique_ptr<engine::System> {
        engine::CollisionLayers::LoadFromProject();
        return std::make_unique<engine::PhysicsSystem>();
    }});
