/*
 * Turns a list of points into a band of triangles and hands it to the draw context. Points are
 * first brought to world space, then BuildStrip places two vertices across the line at each point,
 * with width and colour blended by distance travelled. Draw adds texture coordinates and indices
 * to that strip, which it rebuilds on every call into scratch vectors kept between frames.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer);

namespace {
// Lengths up to 1e-6 give exactly zero, which BuildStrip tests for to find segments without a
// direction.
Vec2 Normalized(Vec2 v) {
    float l = v.Length();
    return l > 1e-6f ? v / l : Vec2{};
}
// A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }
}  // namespace

void LineRenderer::Read(Fields& f) {
    ReadRendererFields(f);
    if (f.Has("positions")) {
        std::vector<Vec3> pts;
        if (f.Read("positions", pts)) points_ = std::move(pts);
    }
    f.Read("useWorldSpace", worldSpace_);
    float w;
    // "width" is read before the separate ends so that they can override it: width 0.5 with
    // endWidth 0.1 tapers from 0.5 to 0.1.
    if (f.Read("width", w)) startWidth_ = endWidth_ = w;
    f.Read("startWidth", startWidth_);
    f.Read("endWidth", endWidth_);
    if (startWidth_ < 0 || endWidth_ < 0) f.Fail("width", "a line's width cannot be below 0");
    f.Read("startColor", startColor_);
    f.Read("endColor", endColor_);
    f.Read("loop", loop_);
    std::string name;
    if (f.Read("sprite", name) && !name.empty()) {
        sprite_ = Sprites::TryLoad(name);
        if (!sprite_) f.Fail("sprite", "there is no sprite '" + name + "' (Textures/" + name + ".png)");
    }
    ReadBlendMode(f, "blend", blend_);
}

// A negative count empties the line.
void LineRenderer::SetPositionCount(int n) { points_.resize(size_t(n < 0 ? 0 : n)); }

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) points_[size_t(i)] = p;
}

Vec3 LineRenderer::WorldPoint(size_t i) const {
    return worldSpace_ ? points_[i] : transform().TransformPoint(points_[i]);
}

// Fewer than two points draw nothing, so there are no bounds to report.
bool LineRenderer::WorldBounds(Rect& out) const {
    if (points_.size() < 2) return false;
    out = Rect::Empty();
    for (size_t i = 0; i < points_.size(); ++i) out.Encapsulate(WorldPoint(i).xy());
    out = out.Expanded(std::max(startWidth_, endWidth_) * 0.5f);
    return true;
}

void LineRenderer::BuildStrip(std::vector<Vec3>& verts, std::vector<Color>& colors, std::vector<float>& along) const {
    verts.clear();
    colors.clear();
    along.clear();
    const size_t n = points_.size();
    if (n < 2) return;
    std::vector<Vec3> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = WorldPoint(i);
    // A loop repeats its first point at the end, so the strip has one more pair of vertices than
    // there are points and the last segment leads back to the start.
    if (loop_) p.push_back(p[0]);
    const size_t m = p.size();

    std::vector<float> dist(m, 0);
    for (size_t i = 1; i < m; ++i) dist[i] = dist[i - 1] + (p[i] - p[i - 1]).xy().Length();
    // When the points coincide the total becomes 1, which avoids dividing by zero and leaves t at
    // 0 throughout.
    const float total = dist[m - 1] > 0 ? dist[m - 1] : 1;

    // Direction of each segment; a zero-length one borrows its neighbour's.
    std::vector<Vec2> seg(m - 1);
    for (size_t i = 0; i + 1 < m; ++i) seg[i] = Normalized((p[i + 1] - p[i]).xy());
    // The forward pass fills gaps from the segment before, the backward pass those at the start:
    // 0, A, 0, B becomes 0, A, A, B and then A, A, A, B. If no segment has a direction they stay
    // zero and the band has no width.
    for (size_t i = 1; i < seg.size(); ++i)
        if (seg[i].SqrLength() == 0) seg[i] = seg[i - 1];
    for (size_t i = seg.size() - 1; i-- > 0;)
        if (seg[i].SqrLength() == 0) seg[i] = seg[i + 1];

    verts.reserve(m * 2);
    for (size_t i = 0; i < m; ++i) {
        // On a loop both ends average the last and first segments, so the seam gets the same
        // normal on both sides.
        Vec2 in = i > 0 ? seg[i - 1] : (loop_ ? seg.back() : seg[0]);
        Vec2 out = i + 1 < m ? seg[i] : (loop_ ? seg[0] : seg.back());
        Vec2 normal = Perp(Normalized(in + out));
        if (normal.SqrLength() == 0) normal = Perp(out);  // the line turns straight back
        // Mitre: keep the band's width across a corner, but never more than twice over.
        float c = normal.x * Perp(out).x + normal.y * Perp(out).y;
        float miter = c > 0.5f ? 1.0f / c : 2.0f;
        float t = dist[i] / total;
        float half = Lerp(startWidth_, endWidth_, t) * 0.5f * miter;
        Vec3 off{normal.x * half, normal.y * half, 0};
        verts.push_back(p[i] + off);
        verts.push_back(p[i] - off);
        Color col = Lerp(startColor_, endColor_, t);
        colors.push_back(col);
        colors.push_back(col);
        along.push_back(t);
        along.push_back(t);
    }
}

void LineRenderer::Draw(DrawContext& ctx) {
    BuildStrip(scratchV_, scratchC_, scratchT_);
    const size_t nv = scratchV_.size();
    if (nv < 4) return;
    std::vector<Vec2> uvs(nv);
    // Even vertices lie on the left of the line's direction and take v = 1, odd ones take v = 0.
    for (size_t i = 0; i < nv; ++i) uvs[i] = {scratchT_[i], i % 2 == 0 ? 1.0f : 0.0f};
    std::vector<int> idx;
    idx.reserve((nv / 2 - 1) * 6);
    // Each step joins two neighbouring pairs with two triangles: three points give 0 1 3, 0 3 2,
    // then 2 3 5, 2 5 4.
    for (int i = 0; i + 3 < int(nv); i += 2) {
        idx.insert(idx.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
    const Sprite* sprite = SpriteOrMaterial(sprite_);
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    // The strip is already in world space, so the object's transform must not be applied again.
    static const Mat4 identity;
    ctx.DrawMesh(tex, sprite, identity, scratchV_.data(), uvs.data(), scratchC_.data(), int(nv), idx.data(), int(idx.size()),
                 TintWithMaterial(Color::White()), BlendOrMaterial(blend_));
}

}  // namespace engine
