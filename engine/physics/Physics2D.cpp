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

bool physics::SolidPairsOnly::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (a->IsSensor() || b->IsSensor()) return false;
    return b2ContactFilter::ShouldCollide(a, b);
}

namespace {

Physics2D::DrawOrderFn& DrawOrder() {
    static Physics2D::DrawOrderFn fn;
    return fn;
}

// --- Contacts ----------------------------------------------------------------------------------

using physics::PairKey;

// What Box2D said about a solid pair that touches, gathered before anyone is told anything,
// since a handler may destroy bodies and with them Box2D's contacts.
struct Touch {
    Vec2 velA{}, velB{};
    Vec2 normal{};  // from a to b
    Vec2 points[b2_maxManifoldPoints];
    int pointCount = 0;
};

enum class Phase { Enter, Stay, Exit };

Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

bool Dynamic(const b2Fixture* f) { return f->GetBody()->GetType() == b2_dynamicBody; }

// A touching pair as found, before sorting: `seq` keeps Box2D's order among the pieces of one
// pair, `touch` is its entry in the solid touches (or -1: a trigger pair has none).
struct Found {
    std::uint64_t a, b;
    std::uint32_t seq;
    std::int32_t touch;
    bool trigger;
};

struct Pending {
    Phase phase;
    PairKey key;
    std::int32_t touch;  // -1: none
};

// What one round of notifications works with. Kept from step to step, so that a step
// allocates nothing once the numbers of pairs have settled.
struct Scratch {
    std::vector<Found> found, sorting;
    std::vector<Touch> touches;
    std::vector<PairKey> previous;
    std::vector<Pending> events;
};

void AddTouch(Scratch& s, b2Fixture* fa, b2Fixture* fb, b2Contact* contact) {
    std::uint64_t ha = fa->GetUserData().pointer, hb = fb->GetUserData().pointer;
    if (ha == hb) return;
    bool swapped = false;
    if (hb < ha) {
        std::swap(ha, hb);
        std::swap(fa, fb);
        swapped = true;
    }
    Found f{ha, hb, std::uint32_t(s.found.size()), -1, fa->IsSensor() || fb->IsSensor()};
    if (!f.trigger && contact) {
        Touch& t = s.touches.emplace_back();
        f.touch = std::int32_t(s.touches.size() - 1);
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = contact->GetManifold()->pointCount;
        t.normal = V(wm.normal) * (swapped ? -1.0f : 1.0f);
        for (int i = 0; i < n && i < b2_maxManifoldPoints; ++i) t.points[t.pointCount++] = V(wm.points[i]);
        const b2Vec2 p = n > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        t.velA = V(fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
        t.velB = V(fb->GetBody()->GetLinearVelocityFromWorldPoint(p));
    }
    s.found.push_back(f);
}

// Sorts by (a, b), keeping the order of the found among equal pairs: a stable radix sort on
// the bytes of a and b that differ at all (handles have few: slot numbers are small and
// generations mostly equal), cheaper than comparing the hundreds of pairs of every step.
void SortByPair(std::vector<Found>& v, std::vector<Found>& tmp) {
    if (v.size() < 2) return;
    std::uint64_t diffA = 0, diffB = 0;
    for (const Found& f : v) {
        diffA |= f.a ^ v[0].a;
        diffB |= f.b ^ v[0].b;
    }
    tmp.resize(v.size());
    const auto pass = [&](bool ofA, int shift) {
        size_t count[257] = {};
        for (const Found& f : v) ++count[(((ofA ? f.a : f.b) >> shift) & 0xff) + 1];
        for (int k = 0; k < 256; ++k) count[k + 1] += count[k];
        for (const Found& f : v) tmp[count[((ofA ? f.a : f.b) >> shift) & 0xff]++] = f;
        v.swap(tmp);
    };
    // Least significant first: b's bytes, then a's.
    for (int shift = 0; shift < 64; shift += 8)
        if ((diffB >> shift) & 0xff) pass(false, shift);
    for (int shift = 0; shift < 64; shift += 8)
        if ((diffA >> shift) & 0xff) pass(true, shift);
}

// The touching pairs into s.found, sorted by pair, each pair once (colliders made of several
// pieces touch once: the piece Box2D lists first speaks for the pair).
void GatherTouches(World& w, Scratch& s) {
    s.found.clear();
    s.touches.clear();
    for (b2Contact* c = w.world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        AddTouch(s, c->GetFixtureA(), c->GetFixtureB(), c);
    }
    for (const physics::TriggerOverlap& o : w.triggerOverlaps) {
        const Collider2D* ca = w.colliders.Get(o.ha);
        const Collider2D* cb = w.colliders.Get(o.hb);
        if (!ca || !cb || ca->fixturesEpoch() != o.epochA || cb->fixturesEpoch() != o.epochB) continue;
        AddTouch(s, o.fa, o.fb, nullptr);
    }
    // Box2D lets a pair touch only when one side is dynamic. Triggers also meet kinematic
    // bodies against kinematic bodies and fixed colliders: test those pairs here.
    for (b2Body* b = w.world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const b2AABB box = f->GetAABB(0);
            struct Query : b2QueryCallback {
                b2Fixture* self;
                Scratch* out;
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
            q.out = &s;
            w.world.QueryAABB(&q, box);
        }
    }
    SortByPair(s.found, s.sorting);
    s.found.erase(std::unique(s.found.begin(), s.found.end(),
                              [](const Found& x, const Found& y) { return x.a == y.a && x.b == y.b; }),
                  s.found.end());
}

void Tell(Phase phase, bool trigger, std::uint64_t selfHandle, std::uint64_t otherHandle, const Touch* touch,
          bool selfIsA) {
    World& w = World::Get();
    Collider2D* self = w.colliders.Get(selfHandle);
    if (!self) return;
    // Walked as it is now: a handler that adds or removes components makes the collider look
    // again, and the world keeps the list being walked until the delivery is over.
    const std::vector<Collider2D::Listener>* list = self->Listeners();
    if (!list) return;
    Collider2D* other = w.colliders.Get(otherHandle);
    if (!other) return;
    if (phase != Phase::Exit && (!self->inWorld() || !other->inWorld())) return;
    struct Delivering {
        World& w;
        explicit Delivering(World& world) : w(world) { ++w.delivering; }
        ~Delivering() {
            if (--w.delivering == 0) w.retiredListeners.clear();
        }
    } delivering(w);
    if (trigger) {
        bool first = true;
        for (const Collider2D::Listener& entry : *list) {
            // Each call may destroy anything: look both colliders up again after every one.
            if (!first) {
                self = w.colliders.Get(selfHandle);
                other = w.colliders.Get(otherHandle);
                if (!self || !other) return;
                // A collider switched off by an earlier handler has had its exit already.
                if (phase != Phase::Exit && (!self->inWorld() || !other->inWorld())) return;
            }
            first = false;
            Component* comp = entry.comp.get();
            if (!comp || !comp->isActiveAndEnabled() || !comp->gameObject().activeInHierarchy()) continue;
            ContactListener2D* l = entry.listener;
            switch (phase) {
                case Phase::Enter: l->OnTriggerEnter2D(*other); break;
                case Phase::Stay: l->OnTriggerStay2D(*other); break;
                case Phase::Exit: l->OnTriggerExit2D(*other); break;
            }
        }
        return;
    }
    Collision2D col;
    if (touch) {
        const Vec2 vSelf = selfIsA ? touch->velA : touch->velB;
        const Vec2 vOther = selfIsA ? touch->velB : touch->velA;
        col.relativeVelocity = vOther - vSelf;
        // touch->normal points from a to b; ours points from the other side to this one.
        const Vec2 n = selfIsA ? touch->normal * -1.0f : touch->normal;
        col.contacts.reserve(size_t(touch->pointCount));
        for (int k = 0; k < touch->pointCount; ++k) col.contacts.push_back({touch->points[k], n});
    }
    for (const Collider2D::Listener& entry : *list) {
        // Each call may destroy anything: look both colliders up again every time.
        self = w.colliders.Get(selfHandle);
        other = w.colliders.Get(otherHandle);
        if (!self || !other) return;
        Component* comp = entry.comp.get();
        if (!comp || !comp->isActiveAndEnabled() || !comp->gameObject().activeInHierarchy()) continue;
        if (phase != Phase::Exit && (!self->inWorld() || !other->inWorld())) return;
        ContactListener2D* l = entry.listener;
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
    // A handler that steps the world itself gets scratch space of its own.
    static Scratch outer;
    static int depth = 0;
    Scratch inner;
    Scratch& s = depth == 0 ? outer : inner;
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } nest;

    GatherTouches(w, s);
    // The pairs touching now become the world's before anyone hears of them: a handler that
    // switches a collider off ends its pairs there.
    s.previous.swap(w.touching);
    w.touching.clear();
    w.touching.reserve(s.found.size());
    for (const Found& f : s.found) w.touching.push_back({f.a, f.b, f.trigger});
    const std::vector<PairKey>& now = w.touching;
    const std::vector<PairKey>& previous = s.previous;

    std::vector<Pending>& events = s.events;
    events.clear();
    size_t i = 0, j = 0;
    const size_t n = s.found.size();
    while (i < n || j < previous.size()) {
        if (j >= previous.size() || (i < n && now[i] < previous[j])) {
            events.push_back({Phase::Enter, now[i], s.found[i].touch});
            ++i;
        } else if (i >= n || previous[j] < now[i]) {
            events.push_back({Phase::Exit, previous[j], -1});
            ++j;
        } else {
            // A pair that turned from trigger to solid (or back) leaves one kind and enters the other.
            if (previous[j].trigger != now[i].trigger) {
                events.push_back({Phase::Exit, previous[j], -1});
                events.push_back({Phase::Enter, now[i], s.found[i].touch});
            } else {
                events.push_back({Phase::Stay, now[i], s.found[i].touch});
            }
            ++i;
            ++j;
        }
    }
    // A solid pair that began in this step reports the velocities from before the impact.
    if (!w.recorder.began.empty()) {
        for (const Pending& e : events) {
            if (e.phase != Phase::Enter || e.key.trigger || e.touch < 0) continue;
            Touch& t = s.touches[size_t(e.touch)];
            for (const auto& b : w.recorder.began)
                if (b.key == e.key) {
                    t.velA = V(b.velA);
                    t.velB = V(b.velB);
                    break;
                }
        }
        w.recorder.began.clear();
    }
    for (const Pending& e : events) {
        const Touch* t = e.touch < 0 ? nullptr : &s.touches[size_t(e.touch)];
        Tell(e.phase, e.key.trigger, e.key.a, e.key.b, t, true);
        Tell(e.phase, e.key.trigger, e.key.b, e.key.a, t, false);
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


// --- Trigger overlaps ----------------------------------------------------------------------------
//
// Box2D would keep a contact for every trigger piece whose fattened bounds meet another
// piece's, test each of them with b2TestOverlap in every step, and make and destroy them as
// bodies pass. The world finds the same overlaps itself, by the same rules: pieces of
// different bodies, one of them dynamic, on layers that meet; looked at only when one of the
// two bodies is awake and not static (an overlap between two resting bodies stays as it was
// until one of them wakes, is rebuilt or changes type); decided as b2TestOverlap decides on
// the same shapes, in the same order and at the same poses (those the step starts from).
// The candidates come from one sweep along x over the exact bounds of every piece; of those,
// pieces clearly apart or clearly pressed together are settled by a separating-axis test
// (its margin keeps the answer b2TestOverlap's), and only the rest are searched by it.

namespace {

bool Active(const b2Body* b) { return b->IsAwake() && b->GetType() != b2_staticBody; }

// Whether Box2D would let the two pieces have a contact at all.
bool MayPair(World& w, b2Fixture* a, b2Fixture* b) {
    const b2Body* ba = a->GetBody();
    const b2Body* bb = b->GetBody();
    if (ba == bb) return false;
    if (ba->GetType() != b2_dynamicBody && bb->GetType() != b2_dynamicBody) return false;
    return w.solidPairsOnly.b2ContactFilter::ShouldCollide(a, b);
}

// A piece's broad-phase proxy, as Box2D keeps it for the fixture: its id orders the two
// fixtures of a contact, its fat bounds decide which contacts Box2D keeps.
struct FixtureProxies : b2Fixture {
    static b2FixtureProxy& Of(const b2Fixture* f, std::int32_t child) {
        static constexpr b2FixtureProxy* b2Fixture::*kProxies = &FixtureProxies::m_proxies;
        return (f->*kProxies)[child];
    }
};

// Bounds this far apart cannot overlap in b2TestOverlap, whatever its rounding (it counts
// shapes closer than 10·b2_epsilon as overlapping): each piece's bounds grow by half of it.
constexpr float kApart = b2_linearSlop;

struct Piece {
    float lx, ux, ly, uy;  // exact bounds at the body's pose, grown by kApart / 2
    b2Fixture* f;
    const b2Body* body;
    std::int32_t child, proxy;
    std::uint16_t category, mask;
    std::int16_t group;
    std::uint8_t flags;
};
enum : std::uint8_t { kSensor = 1, kActive = 2, kDynamic = 4 };

// Box2D's own filter (b2ContactFilter::ShouldCollide) on the pieces' filters.
bool FiltersMeet(const Piece& a, const Piece& b) {
    if (a.group == b.group && a.group != 0) return a.group > 0;
    return (a.mask & b.category) != 0 && (a.category & b.mask) != 0;
}

// A piece whose bounds reach as far as the sweep has come.
struct Open {
    float ux, ly, uy;
    std::uint32_t piece;
};

struct Sweep {
    std::vector<Piece> pieces;
    std::vector<std::pair<float, std::uint32_t>> order;  // by left edge
    std::vector<Open> open, openSensors;
};

// How far the corners of polygon q stand out beyond the faces of polygon p, at the most (the
// separating-axis test over p's faces; below 0 they press in that deep on every face).
float FaceSeparation(const b2PolygonShape& p, const b2Transform& xp, const b2PolygonShape& q, const b2Transform& xq) {
    const b2Transform qInP = b2MulT(xp, xq);
    b2Vec2 corners[b2_maxPolygonVertices];
    for (std::int32_t j = 0; j < q.m_count; ++j) corners[j] = b2Mul(qInP, q.m_vertices[j]);
    float most = -b2_maxFloat;
    for (std::int32_t i = 0; i < p.m_count; ++i) {
        float least = b2_maxFloat;
        for (std::int32_t j = 0; j < q.m_count; ++j)
            least = std::min(least, b2Dot(p.m_normals[i], corners[j] - p.m_vertices[i]));
        most = std::max(most, least);
    }
    return most;
}

// What b2TestOverlap says of two pieces, settled without its search where the answer is
// certain: cores kApart or more apart beyond their rounding (a face separates them: the
// search finds at least that distance) do not overlap; cores pressed into each other by
// kApart or more on every face do (the search finds the origin inside). Only the thin band
// between is searched.
bool PiecesOverlap(const Piece& a, const Piece& b) {
    const b2Shape* as = a.f->GetShape();
    const b2Shape* bs = b.f->GetShape();
    const b2Transform& xa = a.body->GetTransform();
    const b2Transform& xb = b.body->GetTransform();
    if (as->m_type == b2Shape::e_polygon && bs->m_type == b2Shape::e_polygon) {
        const auto& ap = *static_cast<const b2PolygonShape*>(as);
        const auto& bp = *static_cast<const b2PolygonShape*>(bs);
        const float apart = std::max(FaceSeparation(ap, xa, bp, xb), FaceSeparation(bp, xb, ap, xa));
        if (apart >= ap.m_radius + bp.m_radius + kApart) return false;
        if (apart <= -kApart) return true;
    }
    return b2TestOverlap(as, a.child, bs, b.child, xa, xb);
}

}  // namespace

void World::FindTriggerOverlaps() {
    triggerScratch.swap(triggerOverlaps);
    triggerOverlaps.clear();
    anyTrigger = false;
    for (const b2Body* body = world.GetBodyList(); body && !anyTrigger; body = body->GetNext())
        for (const b2Fixture* f = body->GetFixtureList(); f && !anyTrigger; f = f->GetNext()) anyTrigger = f->IsSensor();
    if (!anyTrigger) return;

    const auto live = [this](std::uint64_t h) -> const Collider2D* {
        const Collider2D* c = colliders.Get(h);
        return c && c->inWorld() ? c : nullptr;
    };
    // Overlaps between two resting bodies are kept as they were.
    for (const physics::TriggerOverlap& o : triggerScratch) {
        const Collider2D* ca = live(o.ha);
        const Collider2D* cb = live(o.hb);
        if (!ca || !cb || ca->fixturesEpoch() != o.epochA || cb->fixturesEpoch() != o.epochB) continue;
        if (Active(o.fa->GetBody()) || Active(o.fb->GetBody())) continue;
        if (!(o.fa->IsSensor() || o.fb->IsSensor()) || !MayPair(*this, o.fa, o.fb)) continue;
        triggerOverlaps.push_back(o);
    }

    static Sweep sweep;
    std::vector<Piece>& pieces = sweep.pieces;
    pieces.clear();
    const b2Vec2 grow(0.5f * kApart, 0.5f * kApart);
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        const std::uint8_t bodyFlags =
            std::uint8_t((Active(body) ? kActive : 0) | (body->GetType() == b2_dynamicBody ? kDynamic : 0));
        const b2Transform& xf = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const b2Filter& filter = f->GetFilterData();
            if (filter.maskBits == 0 && filter.groupIndex == 0) continue;  // meets no layer (UI)
            const b2Shape* shape = f->GetShape();
            const std::uint8_t flags = std::uint8_t(bodyFlags | (f->IsSensor() ? kSensor : 0));
            for (std::int32_t child = 0, n = shape->GetChildCount(); child < n; ++child) {
                b2AABB box;
                shape->ComputeAABB(&box, xf, child);
                box.lowerBound -= grow;
                box.upperBound += grow;
                pieces.push_back({box.lowerBound.x, box.upperBound.x, box.lowerBound.y, box.upperBound.y, f, body,
                                  child, FixtureProxies::Of(f, child).proxyId, filter.categoryBits, filter.maskBits,
                                  filter.groupIndex, flags});
            }
        }
    }
    auto& order = sweep.order;
    order.resize(pieces.size());
    for (std::uint32_t i = 0; i < pieces.size(); ++i) order[i] = {pieces[i].lx, i};
    std::sort(order.begin(), order.end());
    // A trigger is tried against every piece before it, a solid only against the triggers.
    std::vector<Open>& open = sweep.open;
    std::vector<Open>& openSensors = sweep.openSensors;
    open.clear();
    openSensors.clear();
    for (const auto& [lx, i] : order) {
        const Piece& p = pieces[i];
        std::vector<Open>& tried = (p.flags & kSensor) ? open : openSensors;
        size_t kept = 0;  // pieces the sweep has passed leave the list as it is walked
        for (size_t k = 0, n = tried.size(); k < n; ++k) {
            const Open o = tried[k];
            if (o.ux < lx) continue;
            tried[kept++] = o;
            if (o.ly > p.uy || p.ly > o.uy) continue;
            const Piece& q = pieces[o.piece];
            const std::uint8_t either = p.flags | q.flags;
            if (!(either & kActive) || !(either & kDynamic) || p.body == q.body || !FiltersMeet(p, q)) continue;
            // Box2D's contact has the piece of the lower proxy first.
            const Piece& a = p.proxy < q.proxy ? p : q;
            const Piece& b = p.proxy < q.proxy ? q : p;
            if (!PiecesOverlap(a, b)) continue;
            const std::uint64_t ha = a.f->GetUserData().pointer, hb = b.f->GetUserData().pointer;
            const Collider2D* ca = colliders.Get(ha);
            const Collider2D* cb = colliders.Get(hb);
            if (!ca || !cb) continue;
            triggerOverlaps.push_back({a.f, b.f, a.child, b.child, ha, hb, ca->fixturesEpoch(), cb->fixturesEpoch()});
        }
        tried.resize(kept);
        open.push_back({p.ux, p.ly, p.uy, i});
        if (p.flags & kSensor) openSensors.push_back({p.ux, p.ly, p.uy, i});
    }
}

namespace {

// A fixed body whose pieces took a new shape in place: what putting it where it is would do
// to the broad phase, without the rest. True (and its pieces' bounds refreshed) when every
// piece's fat bounds in the tree still hold the new shape and are not too large for it, so
// the tree would keep them as they are; false when the body must be put in place for real.
bool BoundsStillHeld(World& w, b2Body* b) {
    const b2BroadPhase& bp = w.world.GetContactManager().m_broadPhase;
    const b2Transform& xf = b->GetTransform();
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    static thread_local std::vector<b2AABB> boxes;
    boxes.clear();
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (std::int32_t child = 0, n = f->GetShape()->GetChildCount(); child < n; ++child) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, child);
            const b2AABB& tree = bp.GetFatAABB(FixtureProxies::Of(f, child).proxyId);
            b2AABB huge;
            huge.lowerBound = box.lowerBound - r - 4.0f * r;
            huge.upperBound = box.upperBound + r + 4.0f * r;
            if (!tree.Contains(box) || !huge.Contains(tree)) return false;
            boxes.push_back(box);
        }
    size_t i = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (std::int32_t child = 0, n = f->GetShape()->GetChildCount(); child < n; ++child)
            FixtureProxies::Of(f, child).aabb = boxes[i++];
    return true;
}

}  // namespace

void World::ForgetTriggerOverlapsOn(const b2Body* body) {
    std::erase_if(triggerOverlaps, [&](const physics::TriggerOverlap& o) {
        const Collider2D* ca = colliders.Get(o.ha);
        const Collider2D* cb = colliders.Get(o.hb);
        if (!ca || !cb || ca->fixturesEpoch() != o.epochA || cb->fixturesEpoch() != o.epochB) return true;
        return o.fa->GetBody() == body || o.fb->GetBody() == body;
    });
}

void World::WakeTriggerNeighbours(b2Body* body) {
    if (!anyTrigger) return;
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (std::int32_t child = 0, n = f->GetShape()->GetChildCount(); child < n; ++child) {
            // The pieces whose fat bounds meet its own: those Box2D would keep contacts for.
            struct Query {
                World* w;
                const b2BroadPhase* bp;
                b2Fixture* self;
                bool QueryCallback(std::int32_t id) {
                    b2Fixture* other = static_cast<const b2FixtureProxy*>(bp->GetUserData(id))->fixture;
                    if ((self->IsSensor() || other->IsSensor()) && MayPair(*w, self, other))
                        other->GetBody()->SetAwake(true);
                    return true;
                }
            } q{this, &bp, f};
            bp.Query(&q, bp.GetFatAABB(FixtureProxies::Of(f, child).proxyId));
        }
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
    bool told = false;
    for (b2Body* b : w.reshaped) {
        // Refreshes its fixtures' bounds (and the broad phase's, should they have outgrown them).
        if (b->GetType() != b2_staticBody || !BoundsStillHeld(w, b)) {
            b->SetTransform(b->GetPosition(), b->GetAngle());
            told = true;
        }
        // Whatever sleeps against it must notice (a shrinking shelf lets go of its crate).
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
        w.WakeTriggerNeighbours(b);
    }
    // Box2D looks for new pairs at the start of the next step once any body has been put
    // somewhere: as it would have had they all been.
    if (!told && !w.reshaped.empty()) w.reshaped.front()->SetTransform(w.reshaped.front()->GetPosition(), w.reshaped.front()->GetAngle());
    w.reshaped.clear();
}

void Physics2D::Step(double dt) {
    if (dt <= 0) return;
    World& w = World::Get();
    const Scene& scene = Runtime::Get().activeScene();
    w.world.SetGravity(b2Vec2(scene.gravityX, scene.gravityY));
    SyncTransforms();
    w.FindTriggerOverlaps();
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
        double order = 0;
        if (DrawOrder() && !DrawOrder()(c->gameObject(), order)) order = 0;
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
