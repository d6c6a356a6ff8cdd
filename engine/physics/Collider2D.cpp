#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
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

float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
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
    for (b2Fixture* f : fixtures_) f->SetSensor(t);
}

void Collider2D::SetFriction(float f) {
    friction_ = f;
    for (b2Fixture* fx : fixtures_) fx->SetFriction(f);
}

void Collider2D::SetBounciness(float b) {
    bounciness_ = b;
    for (b2Fixture* fx : fixtures_) fx->SetRestitution(b);
}

void Collider2D::Read(Fields& f) {
    Vec2 o = offset_;
    if (f.Read("offset", o)) SetOffset(o);
    bool t = isTrigger_;
    if (f.Read("isTrigger", t)) SetTrigger(t);
    f.Read("friction", friction_);
    f.Read("bounciness", bounciness_);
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
    if (body_) {
        if (ownBody_) {
            w.world.DestroyBody(body_);  // its fixtures go with it
        } else {
            for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
            if (RigidBody2D* rb = attached_.get()) rb->ApplyMass();
        }
    }
    fixtures_.clear();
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
    body_ = nullptr;
    attached_.Reset();
    attachEpoch_ = 0;
    dirty_ = true;
}

void Collider2D::Sync() {
    if (!inWorld_) return;
    World& w = World::Get();
    GameObject& go = gameObject();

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
        }
    }

    const Affine2 m = ObjectMatrix(go);
    if (!body_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(m.tx, m.ty);
        def.angle = m.angle();
        def.userData.pointer = uintptr_t(handle_);
        body_ = w.world.CreateBody(&def);
        ownBody_ = true;
        dirty_ = true;
    } else if (ownBody_) {
        const b2Vec2 p(m.tx, m.ty);
        const float angle = m.angle();
        const b2Transform& xf = body_->GetTransform();
        if (b2DistanceSquared(xf.p, p) > 1e-12f || std::fabs(std::remainder(body_->GetAngle() - angle, 2 * b2_pi)) > 1e-6f)
            body_->SetTransform(p, angle);
    }

    float rel[6];
    Relative(body_->GetTransform(), m, rel);
    if (!dirty_) {
        for (int i = 0; i < 6; ++i)
            if (std::fabs(rel[i] - rel_[i]) > 1e-4f * (1.0f + std::fabs(rel_[i]))) {
                dirty_ = true;
                break;
            }
    }
    if (dirty_) Build(rel);
}

void Collider2D::Build(const float rel[6]) {
    for (int i = 0; i < 6; ++i) rel_[i] = rel[i];
    dirty_ = false;
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();

    std::vector<Vec2> local;
    Outline(local);
    std::vector<b2Vec2> pts;
    pts.reserve(local.size());
    const Affine2 r{rel[0], rel[1], rel[2], rel[3], rel[4], rel[5]};
    for (const Vec2& p : local) pts.push_back(r.Apply(p.x, p.y));
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());  // a mirrored object turns the outline over
    Clean(pts);

    std::vector<std::vector<b2Vec2>> pieces;
    if (pts.size() >= 3) {
        if (pts.size() <= size_t(b2_maxPolygonVertices) && IsConvex(pts))
            pieces.push_back(pts);
        else
            Triangulate(pts, pieces);
    }

    for (auto& piece : pieces) {
        if (!Usable(piece)) continue;
        b2PolygonShape shape;
        shape.Set(piece.data(), int32(piece.size()));
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.friction = friction_;
        def.restitution = bounciness_;
        def.isSensor = isTrigger_;
        def.userData.pointer = uintptr_t(handle_);
        fixtures_.push_back(body_->CreateFixture(&def));
    }
    if (RigidBody2D* rb = attached_.get()) rb->ApplyMass();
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
    const Vec2 h = size_ * 0.5f, o = offset();
    points = {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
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
