#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/World.h"

namespace engine {

using physics::Affine2;
using physics::World;

namespace {

Affine2 ObjectMatrix(const GameObject& g) {
    const Mat4& m = g.transform().LocalToWorld();
    return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
}

// The body-space map of an object: the body's inverse transform after the object's.
void Relative(const b2Transform& xf, const Affine2& m, float out[6]) {
    const float c = xf.q.c, s = xf.q.s;
    out[0] = c * m.a + s * m.b;
    out[1] = -s * m.a + c * m.b;
    out[2] = c * m.c + s * m.d;
    out[3] = -s * m.c + c * m.d;
    const float dx = m.tx - xf.p.x, dy = m.ty - xf.p.y;
    out[4] = c * dx + s * dy;
    out[5] = -s * dx + c * dy;
}

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float SignedArea(const b2Vec2* p, size_t n) {
    float a = 0;
    for (size_t i = 0; i < n; ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[i + 1 == n ? 0 : i + 1];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

float SignedArea(const std::vector<b2Vec2>& p) { return SignedArea(p.data(), p.size()); }

// Whether no two neighbouring corners of a quadrilateral are so close that Box2D welds them.
bool CornersApart(const b2Vec2* pts) {
    const float weld = 0.5f * b2_linearSlop;
    bool apart = true;
    for (size_t i = 0; i < 4 && apart; ++i) apart = b2DistanceSquared(pts[i], pts[(i + 1) & 3]) >= weld * weld;
    return apart;
}

// Drops points closer than Box2D welds and points on a straight line.
void Clean(std::vector<b2Vec2>& p) {
    const float weld = 0.5f * b2_linearSlop;
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const size_t n = p.size();
            const b2Vec2& prev = p[(i + n - 1) % n];
            const b2Vec2& cur = p[i];
            const b2Vec2& next = p[(i + 1) % n];
            if (b2DistanceSquared(prev, cur) < weld * weld || std::fabs(Cross(prev, cur, next)) < 1e-7f) {
                p.erase(p.begin() + long(i));
                changed = true;
                break;
            }
        }
    }
}

bool IsConvex(const std::vector<b2Vec2>& p) {  // counter-clockwise expected
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0) return false;
    return true;
}

bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon into triangles.
void Triangulate(std::vector<b2Vec2> p, std::vector<std::vector<b2Vec2>>& out) {
    size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        const size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            const b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
                if (InTriangle(p[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what was found
    }
    if (p.size() == 3) out.push_back(p);
}

// Box2D quietly replaces a polygon it cannot use by a 2×2 box; never hand it one.
bool Usable(const std::vector<b2Vec2>& piece) {
    if (piece.size() < 3 || piece.size() > size_t(b2_maxPolygonVertices)) return false;
    return std::fabs(SignedArea(piece)) > 1e-6f;
}

}  // namespace

Collider2D::Collider2D() { serial_ = World::Get().nextSerial++; }

Collider2D::~Collider2D() {
    // A notification being delivered may be walking its listeners.
    if (World::Get().delivering > 0 && listeners_) World::Get().retiredListeners.push_back(std::move(listeners_));
    DestroyFixtures();
    if (handle_) World::Get().colliders.Remove(handle_);
    handle_ = 0;
}

void Collider2D::MarkDirty() {
    dirty_ = true;
    World::Get().shapesPending = true;
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    MarkDirty();
}

void Collider2D::SetTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    // A solid pair that touches goes on as a trigger overlap (looked at again once one of
    // its bodies is awake), as Box2D's contact would have gone on as a sensor's.
    World& w = World::Get();
    if (t && body_)
        for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            if (std::find(fixtures_.begin(), fixtures_.end(), fa) == fixtures_.end() &&
                std::find(fixtures_.begin(), fixtures_.end(), fb) == fixtures_.end())
                continue;
            const std::uint64_t ha = fa->GetUserData().pointer, hb = fb->GetUserData().pointer;
            const Collider2D* ca = w.colliders.Get(ha);
            const Collider2D* cb = w.colliders.Get(hb);
            if (ca && cb)
                w.triggerOverlaps.push_back(
                    {fa, fb, c->GetChildIndexA(), c->GetChildIndexB(), ha, hb, ca->fixturesEpoch(), cb->fixturesEpoch()});
        }
    // A trigger turning solid: what rests in it wakes, to be pushed out (Box2D pairs a
    // resting body anew without waking it, and would leave it inside).
    if (!t)
        for (const physics::TriggerOverlap& o : w.triggerOverlaps) {
            const Collider2D* ca = w.colliders.Get(o.ha);
            const Collider2D* cb = w.colliders.Get(o.hb);
            if (!ca || !cb || ca->fixturesEpoch() != o.epochA || cb->fixturesEpoch() != o.epochB) continue;
            if (ca != this && cb != this) continue;
            o.fa->GetBody()->SetAwake(true);
            o.fb->GetBody()->SetAwake(true);
        }
    // Refilter: Box2D drops the solid contacts of a new trigger and pairs a new solid afresh.
    for (b2Fixture* f : fixtures_) {
        f->SetSensor(t);
        f->Refilter();
    }
}

void Collider2D::SetFriction(float f) {
    friction_ = f;
    for (b2Fixture* fx : fixtures_) fx->SetFriction(f);
}

void Collider2D::SetBounciness(float b) {
    bounciness_ = b;
    for (b2Fixture* fx : fixtures_) fx->SetRestitution(b);
}

const std::string& Collider2D::layerName() const { return CollisionLayers::NameOf(layer_); }

bool Collider2D::SetLayer(std::string_view name) {
    const int i = CollisionLayers::Find(name);
    if (i < 0) return false;
    SetLayerIndex(i);
    return true;
}

void Collider2D::SetLayerIndex(int layer) {
    layer_ = layer < 0 || layer >= CollisionLayers::kMaxLayers ? 0 : layer;
    ApplyFilter();
}

void Collider2D::ApplyFilter() {
    filterEpoch_ = CollisionLayers::epoch();
    if (size_t(layer_) >= CollisionLayers::Names().size()) layer_ = 0;  // the project's layers changed
    b2Filter filter;
    filter.categoryBits = std::uint16_t(1u << layer_);
    filter.maskBits = std::uint16_t(CollisionLayers::MeetMask(layer_));
    for (b2Fixture* f : fixtures_) {
        const b2Filter& was = f->GetFilterData();
        if (was.categoryBits != filter.categoryBits || was.maskBits != filter.maskBits) f->SetFilterData(filter);
    }
}

void Collider2D::Read(Fields& f) {
    Vec2 o = offset_;
    if (f.Read("offset", o)) SetOffset(o);
    bool t = isTrigger_;
    if (f.Read("isTrigger", t)) SetTrigger(t);
    f.Read("friction", friction_);
    f.Read("bounciness", bounciness_);
    std::string layer;
    if (f.Read("layer", layer) && !SetLayer(layer)) {
        std::string known;
        for (const auto& n : CollisionLayers::Names()) known += (known.empty() ? "" : ", ") + n;
        f.Fail("layer", "no collision layer named '" + layer + "' (the project has " + known + ")");
    }
    bool on = true;
    if (f.Read("enabled", on)) SetEnabled(on);
    ReadShape(f);
    MarkDirty();
}

void Collider2D::OnEnable() {
    if (!handle_) handle_ = World::Get().colliders.Add(this);
    inWorld_ = true;
    attachEpoch_ = 0;  // look for the body again
    MarkDirty();
}

void Collider2D::OnDisable() {
    DestroyFixtures();
    inWorld_ = false;
    if (handle_) World::Get().EndPairsOf(handle_);
}

void Collider2D::OnDestroy() {
    DestroyFixtures();
    inWorld_ = false;
    if (handle_) {
        World::Get().EndPairsOf(handle_);
        World::Get().colliders.Remove(handle_);
    }
    handle_ = 0;
}

void Collider2D::DestroyFixtures() {
    World& w = World::Get();
    if (body_ && ownBody_) std::erase(w.reshaped, body_);
    if (body_) {
        if (ownBody_) {
            w.world.DestroyBody(body_);  // its fixtures go with it
        } else {
            for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
            if (RigidBody2D* rb = attached_.get()) rb->ApplyMass();
        }
    }
    fixtures_.clear();
    ++fixturesEpoch_;
    body_ = nullptr;
    ownBody_ = false;
    attached_.Reset();
    dirty_ = true;
}

void Collider2D::Detach() {
    // The body is about to go: drop our fixtures from it while it still exists.
    if (body_ && !ownBody_)
        for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();
    ++fixturesEpoch_;
    body_ = nullptr;
    attached_.Reset();
    attachEpoch_ = 0;
    dirty_ = true;
}

void Collider2D::Sync() {
    if (!inWorld_) return;
    World& w = World::Get();
    GameObject& go = gameObject();
    // Nothing it depends on has changed: its object has not moved (a body's motion moves its
    // objects too), it has the same body and the same shape.
    if (!dirty_ && body_ && syncedVersion_ == go.transform().version() && attachEpoch_ == w.attachEpoch &&
        attachedParent_ == go.parent() && filterEpoch_ == CollisionLayers::epoch())
        return;
    if (filterEpoch_ != CollisionLayers::epoch()) ApplyFilter();

    if (attachEpoch_ != w.attachEpoch || attachedParent_ != go.parent()) {
        attachEpoch_ = w.attachEpoch;
        attachedParent_ = go.parent();
        RigidBody2D* want = nullptr;
        for (const GameObject* g = &go; g && !want; g = g->parent()) {
            std::vector<RigidBody2D*> rbs;
            g->GetComponents(rbs);
            for (RigidBody2D* rb : rbs)
                if (rb->isActiveAndEnabled() && rb->body()) {
                    want = rb;
                    break;
                }
        }
        const bool same = want ? (attached_.get() == want && body_ == want->body()) : (ownBody_ && body_);
        if (!same) {
            DestroyFixtures();
            attached_ = want;
            if (want) body_ = want->body();
            listenersKnown_ = false;  // another body's object may listen now
        }
    }

    const Affine2 m = ObjectMatrix(go);
    syncedVersion_ = go.transform().version();
    if (!body_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(m.tx, m.ty);
        def.angle = m.angle();
        def.userData.pointer = handle_;  // all 64 bits: see World.h
        body_ = w.world.CreateBody(&def);
        ownBody_ = true;
        dirty_ = true;
    } else if (ownBody_) {
        const b2Vec2 p(m.tx, m.ty);
        // Unturned (most fixed colliders): atan2 would give b itself, ±0.
        const float angle = m.b == 0 && m.a > 0 ? m.b : m.angle();
        const b2Transform& xf = body_->GetTransform();
        if (b2DistanceSquared(xf.p, p) > 1e-12f || std::fabs(std::remainder(body_->GetAngle() - angle, 2 * b2_pi)) > 1e-6f)
            body_->SetTransform(p, angle);
    }

    float rel[6];
    Relative(body_->GetTransform(), m, rel);
    bool changed = dirty_;
    if (!changed) {
        for (int i = 0; i < 6; ++i)
            if (std::fabs(rel[i] - rel_[i]) > 1e-4f * (1.0f + std::fabs(rel_[i]))) {
                changed = true;
                break;
            }
    }
    if (!changed) return;
    // A new size or offset keeps the pieces and their corners: the fixtures take the new
    // outline in place, which is much cheaper than making them again.
    if (fixtures_.empty() || !Reshape(rel)) Build(rel);
}

void Collider2D::Pieces(const float rel[6], std::vector<std::vector<b2Vec2>>& pieces) const {
    // Scratch space kept between calls: reshaping runs every frame for animated colliders.
    static thread_local std::vector<Vec2> local;
    static thread_local std::vector<b2Vec2> pts;
    local.clear();
    Outline(local);
    pts.clear();
    const Affine2 r{rel[0], rel[1], rel[2], rel[3], rel[4], rel[5]};
    for (const Vec2& p : local) pts.push_back(r.Apply(p.x, p.y));
    float area = SignedArea(pts);
    if (area < 0) {  // a mirrored object turns the outline over
        std::reverse(pts.begin(), pts.end());
        area = SignedArea(pts);
    }

    // A box stays a parallelogram under any map: one convex piece, unless it is so small that
    // corners weld.
    if (OutlineIsConvex() && pts.size() == 4) {
        if (CornersApart(pts.data()) && std::fabs(area) > 1e-6f) {
            if (pieces.size() != 1) pieces.resize(1);
            pieces[0].swap(pts);  // each keeps a storage of four
            return;
        }
    }
    Clean(pts);

    pieces.clear();
    if (pts.size() >= 3) {
        if (pts.size() <= size_t(b2_maxPolygonVertices) && IsConvex(pts))
            pieces.push_back(pts);
        else
            Triangulate(pts, pieces);
    }
    std::erase_if(pieces, [](const std::vector<b2Vec2>& piece) { return !Usable(piece); });
}

namespace {

// A convex, counter-clockwise outline with no welded or straight corners (as Pieces makes
// them) into a shape, corners in the given order. Box2D's own Set would search the hull
// again and may start it at another corner, which upsets the contacts it remembers.
void FillConvex(b2PolygonShape& shape, const b2Vec2* pts, int32 n) {
    shape.m_count = n;
    b2Vec2 centre(0, 0);
    float area = 0;
    const b2Vec2 origin = pts[0];
    for (int32 i = 0; i < n; ++i) {
        const size_t next = i + 1 == n ? 0 : size_t(i + 1);
        shape.m_vertices[i] = pts[size_t(i)];
        b2Vec2 edge = pts[next] - pts[size_t(i)];
        b2Vec2 normal = b2Cross(edge, 1.0f);
        normal.Normalize();
        shape.m_normals[i] = normal;
        // The centroid of the fan of triangles from the first corner.
        const b2Vec2 e1 = pts[size_t(i)] - origin, e2 = pts[next] - origin;
        const float a = 0.5f * b2Cross(e1, e2);
        area += a;
        centre += (a / 3.0f) * (e1 + e2);
    }
    shape.m_centroid = (1.0f / area) * centre + origin;
}

void FillConvex(b2PolygonShape& shape, const std::vector<b2Vec2>& pts) { FillConvex(shape, pts.data(), int32(pts.size())); }

}  // namespace

bool Collider2D::ReshapeBox(const float rel[6]) {
    Vec2 local[4];
    if (fixtures_.size() != 1 || !Corners(local)) return false;
    auto& shape = *static_cast<b2PolygonShape*>(fixtures_[0]->GetShape());
    if (shape.m_type != b2Shape::e_polygon || shape.m_count != 4) return false;
    // As Pieces makes the one piece of a box, without the lists.
    const Affine2 r{rel[0], rel[1], rel[2], rel[3], rel[4], rel[5]};
    b2Vec2 pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = r.Apply(local[i].x, local[i].y);
    float area = SignedArea(pts, 4);
    if (area < 0) {
        std::reverse(pts, pts + 4);
        area = SignedArea(pts, 4);
    }
    if (!CornersApart(pts) || !(std::fabs(area) > 1e-6f)) return false;  // welding: the long way decides
    FillConvex(shape, pts, 4);
    return true;
}

bool Collider2D::Reshape(const float rel[6]) {
    if (!ReshapeBox(rel)) {
        static thread_local std::vector<std::vector<b2Vec2>> pieces;
        Pieces(rel, pieces);
        if (pieces.size() != fixtures_.size()) return false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Box2D's contacts remember corners by number: never change how many there are.
            const auto* now = static_cast<const b2PolygonShape*>(fixtures_[i]->GetShape());
            if (now->m_type != b2Shape::e_polygon || now->m_count != int32(pieces[i].size())) return false;
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            FillConvex(*static_cast<b2PolygonShape*>(fixtures_[i]->GetShape()), pieces[i]);
    }
    for (int i = 0; i < 6; ++i) rel_[i] = rel[i];
    dirty_ = false;
    // The broad phase learns the new bounds when the body is put where it is (once per
    // body, after every collider of the round has been reshaped).
    World& w = World::Get();
    if (w.reshaped.empty() || w.reshaped.back() != body_) w.reshaped.push_back(body_);
    if (RigidBody2D* rb = attached_.get()) rb->ApplyMass();
    return true;
}

void Collider2D::Build(const float rel[6]) {
    for (int i = 0; i < 6; ++i) rel_[i] = rel[i];
    dirty_ = false;
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();
    ++fixturesEpoch_;

    std::vector<std::vector<b2Vec2>> pieces;
    Pieces(rel, pieces);
    b2Filter filter;
    filter.categoryBits = std::uint16_t(1u << layer_);
    filter.maskBits = std::uint16_t(CollisionLayers::MeetMask(layer_));
    filterEpoch_ = CollisionLayers::epoch();
    for (auto& piece : pieces) {
        b2PolygonShape shape;
        FillConvex(shape, piece);
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.friction = friction_;
        def.restitution = bounciness_;
        def.isSensor = isTrigger_;
        def.filter = filter;
        def.userData.pointer = handle_;  // all 64 bits: see World.h
        fixtures_.push_back(body_->CreateFixture(&def));
    }
    if (RigidBody2D* rb = attached_.get()) rb->ApplyMass();
}

const std::vector<Collider2D::Listener>* Collider2D::Listeners() {
    const GameObject* own = &gameObject();
    const RigidBody2D* rb = attached_.get();
    const GameObject* bodyObject = rb && &rb->gameObject() != own ? &rb->gameObject() : nullptr;
    const std::uint32_t v0 = own->componentsVersion(), v1 = bodyObject ? bodyObject->componentsVersion() : 0;
    if (listenersKnown_ && listenedBody_ == bodyObject && listenedVersions_[0] == v0 && listenedVersions_[1] == v1)
        return listeners_.get();
    World& w = World::Get();
    if (w.delivering > 0 && listeners_) w.retiredListeners.push_back(std::move(listeners_));
    auto found = std::make_shared<std::vector<Listener>>();
    for (const GameObject* g : {own, bodyObject}) {
        if (!g) continue;
        for (auto& comp : g->components())
            if (auto* l = dynamic_cast<ContactListener2D*>(comp.get())) found->push_back({Ref<Component>(comp.get()), l});
    }
    listeners_.reset();
    if (!found->empty()) listeners_ = std::move(found);
    listenedBody_ = bodyObject;
    listenedVersions_[0] = v0;
    listenedVersions_[1] = v1;
    listenersKnown_ = true;
    return listeners_.get();
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    const b2Vec2 p(world.x, world.y);
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(p)) return true;
    return false;
}

// --- Box -----------------------------------------------------------------------------------------

void BoxCollider2D::SetSize(Vec2 s) {
    size_ = s;
    MarkDirty();
}

void BoxCollider2D::Outline(std::vector<Vec2>& points) const {
    points.resize(4);
    Corners(points.data());
}

bool BoxCollider2D::Corners(Vec2 out[4]) const {
    const Vec2 h = size_ * 0.5f, o = offset();
    out[0] = {o.x - h.x, o.y - h.y};
    out[1] = {o.x + h.x, o.y - h.y};
    out[2] = {o.x + h.x, o.y + h.y};
    out[3] = {o.x - h.x, o.y + h.y};
    return true;
}

void BoxCollider2D::ReadShape(Fields& f) {
    f.Read("size", size_);
    if (size_.x < 0 || size_.y < 0) f.Fail("size", "a box cannot have a negative size");
}

// --- Polygon -------------------------------------------------------------------------------------

void PolygonCollider2D::SetPoints(std::vector<Vec2> pts) {
    points_ = std::move(pts);
    MarkDirty();
}

void PolygonCollider2D::Outline(std::vector<Vec2>& points) const {
    const Vec2 o = offset();
    points.clear();
    for (const Vec2& p : points_) points.push_back(p + o);
}

void PolygonCollider2D::ReadShape(Fields& f) {
    if (!f.Read("points", points_)) return;
    if (points_.size() < 3) f.Fail("points", "a polygon needs at least three points");
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::BoxCollider2D);
ENGINE_REGISTER_COMPONENT(engine::PolygonCollider2D);
