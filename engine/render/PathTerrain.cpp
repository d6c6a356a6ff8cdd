/*
 * Turns a closed outline of points into a filled mesh and, when wanted, a polygon collider of the
 * same shape. Start builds both from the points. Adding a point later changes only the list, so
 * RebuildMesh and RecreateCollider must be called for it to show and to collide. Both rely on the
 * same test for a simple outline.
 */
#include "engine/render/PathTerrain.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PathTerrain);

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the way from o to a.
// (0,0), (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    // j trails i and starts at the last point, which closes the outline. The sum is positive for
    // counter-clockwise points.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a / 2;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // The tests are strict: segments that only touch, or lie on one line, give a zero and do not
    // count as crossing.
    const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // Two equal points make an edge of no length; t = 0 then measures to that point instead of
    // dividing by zero.
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = Clamp01(t);
    const Vec2 q = a + ab * t - p;
    return std::sqrt(q.x * q.x + q.y * q.y);
}

}  // namespace

void PathTerrain::Read(Fields& f) {
    f.Read("points", points);
    f.Read("uvScale", uvScale);
    f.Read("collider", collider);
    // Written as a negation so that NaN fails too. RebuildMesh divides by this value.
    if (!(uvScale > 0)) f.Fail("uvScale", "must be above 0");
}

void PathTerrain::Start() {
    RebuildMesh();
    RecreateCollider();
}

// Puts the point into the nearest edge and returns its index. For the square (0,0), (4,0), (4,4),
// (0,4), the point (2,-1) is 1 away from the first edge and lands at index 1. On a tie the earlier
// edge wins, and the closing edge appends at the end.
int PathTerrain::AddAutoPoint(Vec2 p) {
    if (points.size() < 3) {
        points.push_back(p);
        return int(points.size()) - 1;
    }
    size_t best = 0;
    float bestDistance = INFINITY;
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = DistanceToSegment(p, points[i], points[(i + 1) % points.size()]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    points.insert(points.begin() + long(best) + 1, p);
    return int(best) + 1;
}

void PathTerrain::AddPoint(Vec2 p) { points.push_back(p); }

bool PathTerrain::IsSimple(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    if (n < 3 || std::fabs(SignedArea(p)) < 1e-6f) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

// Ear clipping: cuts off one corner at a time until three are left, so n points give n - 2
// triangles. The indices refer to `outline` in its given order, even when the ring is reversed.
std::vector<int> PathTerrain::Triangulate(const std::vector<Vec2>& outline) {
    std::vector<int> tris;
    if (!IsSimple(outline)) return tris;
    std::vector<int> ring(outline.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = int(i);
    if (SignedArea(outline) < 0) std::reverse(ring.begin(), ring.end());  // counter-clockwise
    // Bounds the search, which would otherwise circle forever once no corner can be cut. Four
    // points allow 24 tries.
    size_t guard = ring.size() * ring.size() + 8;
    size_t i = 0;
    while (ring.size() > 3 && guard-- > 0) {
        const size_t n = ring.size();
        const int a = ring[(i + n - 1) % n], b = ring[i % n], c = ring[(i + 1) % n];
        // A corner that bends inwards or lies flat is no ear.
        bool ear = Cross(outline[size_t(a)], outline[size_t(b)], outline[size_t(c)]) > 0;
        for (size_t k = 0; ear && k < n; ++k) {
            const int q = ring[k];
            if (q == a || q == b || q == c) continue;
            if (InTriangle(outline[size_t(q)], outline[size_t(a)], outline[size_t(b)], outline[size_t(c)])) ear = false;
        }
        if (ear) {
            tris.insert(tris.end(), {a, b, c});
            ring.erase(ring.begin() + long(i % n));
            // After the erase, i already names the following corner; the modulo only wraps it when
            // the last one went.
            i = i % ring.size();
        } else {
            i = (i + 1) % n;
        }
    }
    if (ring.size() == 3) tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
    else tris.clear();  // not a simple outline after all (collinear runs): draw nothing
    return tris;
}

bool PathTerrain::RebuildMesh() {
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    if (!renderer) return false;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "TerrainMesh";
    std::vector<int> tris = Triangulate(points);
    if (!tris.empty()) {
        std::vector<Vec3> vertices;
        std::vector<Vec2> uvs;
        for (const Vec2& p : points) {
            vertices.push_back({p.x, p.y, 0});
            uvs.push_back({p.x / uvScale, p.y / uvScale});
        }
        mesh->SetVertices(std::move(vertices));
        mesh->SetTriangles(std::move(tris));
        mesh->SetUVs(std::move(uvs));
    }
    const bool ok = !mesh->triangles().empty();
    // Set even when empty, so an outline that cannot be filled clears the old shape.
    renderer->SetMesh(std::move(mesh));
    return ok;
}

bool PathTerrain::RecreateCollider() {
    auto* poly = gameObject().GetComponent<PolygonCollider2D>();
    // Switching the collider off, or a broken outline, removes an existing one rather than leaving
    // the old shape to collide with.
    if (!collider || !IsSimple(points)) {
        if (poly) GameObject::DestroyImmediate(poly);
        return false;
    }
    if (!poly) poly = gameObject().AddComponent<PolygonCollider2D>();
    poly->SetPoints(points);
    return true;
}

}  // namespace engine
