/*
 * Turns sprites, panels, meshes and raw triangles into screen-pixel vertices and gathers them into
 * one batch per run of equal texture and blend mode. The draw calls here get their space from
 * Reserve, which flushes the old batch to the sink when texture or blend changes, and then write
 * through the pointers it returns. Because vertices are written after Reserve returns, the damage
 * fingerprint lags one reservation behind: FoldPending reads it at the next Reserve, Flush or item
 * boundary. Items and batches are independent, so an item may span several batches and a batch
 * several items, unless batchPerItem is set.
 */
#include "engine/render/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <SDL2/SDL_render.h>

#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// A drift in size or in the colour and texture offsets stops the build here, before vertices could
// reach SDL garbled.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord), "DrawVertex must match SDL_Vertex");

namespace {
// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
inline std::uint8_t Byte(float v) { return std::uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); }
inline void SetColor(DrawVertex& v, const Color& c) {
    v.r = Byte(c.r);
    v.g = Byte(c.g);
    v.b = Byte(c.b);
    v.a = Byte(c.a);
}
}  // namespace

// Widening to 32 bits before the shift keeps an alpha of 255 out of an int's sign bit. Opaque red
// gives 0xff0000ff.
std::uint32_t PackColor(const Color& c) {
    return std::uint32_t(Byte(c.r)) | (std::uint32_t(Byte(c.g)) << 8) | (std::uint32_t(Byte(c.b)) << 16) | (std::uint32_t(Byte(c.a)) << 24);
}

// Copies the camera's position and scale once, so a camera moved later does not affect this
// context. Half the view height is size(), hence the 2: size 7.5 on a 900 pixel high screen gives
// 60 pixels per unit.
DrawContext::DrawContext(DrawSink& sink, const Camera& camera, int screenWidth, int screenHeight)
    : sink_(sink), camera_(camera), screenW_(screenWidth), screenH_(screenHeight) {
    Vec3 p = camera.transform().position();
    camX_ = p.x;
    camY_ = p.y;
    ppu_ = float(screenHeight) / (2 * camera.size());
    halfW_ = screenWidth * 0.5f;
    halfH_ = screenHeight * 0.5f;
    // Room for 1024 quads, at 4 vertices and 6 indices each, before the buffers have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// The last batch goes out here, so the sink must outlive the context. An item still open is not
// added to the list.
DrawContext::~DrawContext() { Flush(); }

namespace {
// The FNV-1a constants, applied to whole 64-bit words instead of bytes. The result depends on the
// order of the words, so the same triangles drawn in another order count as a change.
constexpr std::uint64_t kHashSeed = 0xcbf29ce484222325ull, kHashPrime = 0x100000001b3ull;
inline std::uint64_t Mix(std::uint64_t h, std::uint64_t w) { return (h ^ w) * kHashPrime; }
}  // namespace

// The pending marks move to the current end of the buffers, so triangles already batched by others
// stay out of this item.
void DrawContext::BeginItem(std::uint64_t key) {
    if (!items_) return;
    FoldPending();
    inItem_ = true;
    item_ = {key, kHashSeed, PixelRect{}};
    pendingVertex_ = vertices_.size();
    pendingIndex_ = indices_.size();
}

void DrawContext::EndItem() {
    if (!items_ || !inItem_) return;
    FoldPending();
    if (batchPerItem_) Flush();
    inItem_ = false;
    // A renderer that emitted nothing leaves nothing on the screen: no item.
    if (item_.hash != kHashSeed) items_->push_back(item_);
}

// Part 2 of key 0x0100000000000007 becomes 0x0102000000000007. The old part bits are cleared
// first, so successive calls replace the number rather than mix it.
void DrawContext::NextPart(int part) {
    if (!items_ || !inItem_) return;
    // Bits 48-55 are free: the camera's number sits above them, renderer serials below.
    constexpr std::uint64_t kPartBits = std::uint64_t(0xff) << 48;
    const std::uint64_t key = (item_.key & ~kPartBits) | (std::uint64_t(part & 0xff) << 48);
    EndItem();
    BeginItem(key);
}

// Adds the vertices and indices written since the last fold to the open item's hash and bounds.
// Must run while texture_ and blend_ are still those of that reservation and before the buffers
// are cleared. Indices are hashed relative to the reservation: 40, 41, 42 after 40 earlier
// vertices count as 0, 1, 2, so what others batched before does not alter the hash.
void DrawContext::FoldPending() {
    if (!inItem_) return;
    const size_t nv = vertices_.size(), ni = indices_.size();
    if (nv > pendingVertex_ || ni > pendingIndex_) {
        std::uint64_t h = Mix(Mix(item_.hash, texture_ ? texture_->id() : 0), std::uint64_t(blend_) + 1);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool finite = true;
        for (size_t i = pendingVertex_; i < nv; ++i) {
            const DrawVertex& v = vertices_[i];
            std::uint32_t w[5];
            static_assert(sizeof(DrawVertex) == sizeof(w));
            // The five words are x, y, the packed colour, u and v, compared by their bits.
            std::memcpy(w, &v, sizeof w);
            h = Mix(Mix(h, (std::uint64_t(w[0]) << 32) | w[1]), (std::uint64_t(w[2]) << 32) | w[3]);
            h = Mix(h, w[4]);
            // One such vertex makes the extent unknown, so the whole screen is taken as touched
            // below.
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
                finite = false;
                continue;
            }
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        // Indices relative to their reservation, which they address alone.
        for (size_t i = pendingIndex_; i < ni; ++i) h = Mix(h, std::uint64_t(std::int64_t(indices_[i]) - std::int64_t(pendingVertex_)));
        item_.hash = h;
        const PixelRect screen{0, 0, screenW_, screenH_};
        PixelRect r = screen;
        if (finite && x0 <= x1) {
            // A pixel is touched when its centre is inside; one more on every side covers the
            // smoothing of a hardware renderer.
            auto clampi = [](float v) { return int(std::clamp(v, -1e6f, 1e6f)); };
            // x from 10.2 to 20.5 gives 9 to 22. The clamp comes first because converting a float
            // beyond int's range is undefined.
            r = PixelRect{clampi(std::floor(x0)) - 1, clampi(std::floor(y0)) - 1, clampi(std::ceil(x1)) + 1, clampi(std::ceil(y1)) + 1}
                    .Intersect(screen);
        }
        item_.bounds = item_.bounds.Union(r);
    }
    pendingVertex_ = nv;
    pendingIndex_ = ni;
}

// Folding comes first, since clearing discards the vertices it reads. The sink gets pointers into
// buffers that are reused afterwards, so they hold only during Submit. An empty batch is neither
// sent nor counted.
void DrawContext::Flush() {
    FoldPending();
    if (vertices_.empty()) return;
    sink_.Submit(texture_, blend_, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()));
    vertices_.clear();
    indices_.clear();
    pendingVertex_ = pendingIndex_ = 0;
    ++batches_;
}

// The returned pointers hold only until the next Reserve or Flush, as growth may move the buffers.
// Callers must fill the whole reservation and add `base` to their indices, which address the
// batch's shared vertex array.
DrawVertex* DrawContext::Reserve(const Texture* texture, BlendMode blend, int vertexCount, int indexCount, int& base,
                                 int*& indices) {
    // The previous reservation is filled by now, and texture_ and blend_ still describe it.
    FoldPending();
    if (texture != texture_ || blend != blend_) {
        Flush();
        texture_ = texture;
        blend_ = blend;
    }
    base = int(vertices_.size());
    vertices_.resize(vertices_.size() + size_t(vertexCount));
    size_t i0 = indices_.size();
    indices_.resize(i0 + size_t(indexCount));
    indices = indices_.data() + i0;
    return vertices_.data() + base;
}

void DrawContext::DrawQuad(const Texture* texture, const Vec3 corners[4], float u0, float v0, float u1, float v1,
                           const Color& color, BlendMode blend) {
    // Zero alpha skips the quad, except under Multiply.
    if (color.a <= 0 && blend != BlendMode::Multiply) return;
    int base;
    int* idx;
    DrawVertex* v = Reserve(texture, blend, 4, 6, base, idx);
    // Corners start at the bottom, where the texture's v is largest, so the first two take v1.
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        Vec2 s = ToScreen(corners[i]);
        v[i].x = s.x;
        v[i].y = s.y;
        SetColor(v[i], color);
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    idx[0] = base;
    idx[1] = base + 1;
    idx[2] = base + 2;
    idx[3] = base;
    idx[4] = base + 2;
    idx[5] = base + 3;
}

void DrawContext::DrawSprite(const Sprite& sprite, const Mat4& m, const Color& color, bool flipX, bool flipY, BlendMode blend) {
    const Texture* tex = sprite.texture.get();
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    Rect r = sprite.LocalRect();
    // Flipping mirrors the picture about the pivot, as a negative scale would.
    if (flipX) r = {-r.xMax, r.yMin, -r.xMin, r.yMax};
    // Rectangle and texture edges must flip together: the first moves the picture to the pivot's
    // other side, the swap below mirrors it. With flipX, -1..3 becomes -3..1.
    if (flipY) r = {r.xMin, -r.yMax, r.xMax, -r.yMin};
    const Vec3 corners[4] = {m.MultiplyPoint({r.xMin, r.yMin, 0}), m.MultiplyPoint({r.xMax, r.yMin, 0}),
                             m.MultiplyPoint({r.xMax, r.yMax, 0}), m.MultiplyPoint({r.xMin, r.yMax, 0})};
    float W = float(tex->width()), H = float(tex->height());
    float u0 = sprite.x / W, u1 = (sprite.x + sprite.w) / W;
    float v0 = sprite.y / H, v1 = (sprite.y + sprite.h) / H;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    DrawQuad(tex, corners, u0, v0, u1, v1, color, blend);
}

void DrawContext::DrawSlicedSprite(const Sprite& sprite, const Mat4& m, Vec2 size, const Color& color, BlendMode blend) {
    const Texture* tex = sprite.texture.get();
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    if (color.a <= 0 && blend != BlendMode::Multiply) return;
    const float ppu = sprite.pixelsPerUnit;
    // Borders are in texture pixels, ordered left, top, right, bottom.
    float bl = sprite.border[0] / ppu, bt = sprite.border[1] / ppu, br = sprite.border[2] / ppu, bb = sprite.border[3] / ppu;
    // Borders wider than the panel shrink together, so a tiny panel still shows its corners.
    float sx = bl + br > size.x && bl + br > 0 ? size.x / (bl + br) : 1;
    float sy = bt + bb > size.y && bt + bb > 0 ? size.y / (bt + bb) : 1;
    // Side borders of 0.3 in a panel 0.3 wide give sx = 0.5: each becomes 0.15 and the middle
    // column has no width. The texture columns keep their full borders, so corners are squeezed,
    // not cropped.
    bl *= sx;
    br *= sx;
    bt *= sy;
    bb *= sy;
    float x0 = -sprite.pivot.x * size.x, y0 = -sprite.pivot.y * size.y;
    const float xs[4] = {x0, x0 + bl, x0 + size.x - br, x0 + size.x};
    const float ys[4] = {y0, y0 + bb, y0 + size.y - bt, y0 + size.y};
    float W = float(tex->width()), H = float(tex->height());
    const float us[4] = {sprite.x / W, (sprite.x + sprite.border[0]) / W, (sprite.x + sprite.w - sprite.border[2]) / W,
                         (sprite.x + sprite.w) / W};
    // Rows run from the bottom up like ys, so v falls from row to row.
    const float vs[4] = {(sprite.y + sprite.h) / H, (sprite.y + sprite.h - sprite.border[3]) / H,
                         (sprite.y + sprite.border[1]) / H, sprite.y / H};
    int base;
    int* idx;
    DrawVertex* v = Reserve(tex, blend, 16, 54, base, idx);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            DrawVertex& d = v[j * 4 + i];
            Vec2 s = ToScreen(m.MultiplyPoint({xs[i], ys[j], 0}));
            d.x = s.x;
            d.y = s.y;
            SetColor(d, color);
            d.u = us[i];
            d.v = vs[j];
        }
    int k = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Cell i = 2, j = 1 starts at corner 6 and yields 6, 7, 11 and 6, 11, 10. Nine cells
            // of 6 fill the 54 indices.
            int a = base + j * 4 + i;
            idx[k++] = a;
            idx[k++] = a + 1;
            idx[k++] = a + 5;
            idx[k++] = a;
            idx[k++] = a + 5;
            idx[k++] = a + 4;
        }
}

void DrawContext::DrawMesh(const Texture* texture, const Sprite* region, const Mat4& m, const Vec3* positions, const Vec2* uvs,
                           const Color* colors, int vertexCount, const int* indices, int indexCount, const Color& tint,
                           BlendMode blend) {
    // Returning before Reserve keeps an empty mesh from breaking the current batch.
    if (vertexCount <= 0 || indexCount <= 0) return;
    float ou = 0, ov = 0, su = 1, sv = 1;
    if (texture && region && texture->width() > 0 && texture->height() > 0) {
        float W = float(texture->width()), H = float(texture->height());
        ou = region->x / W;
        ov = region->y / H;
        su = region->w / W;
        sv = region->h / H;
    }
    int base;
    int* idx;
    DrawVertex* v = Reserve(texture, blend, vertexCount, indexCount, base, idx);
    for (int i = 0; i < vertexCount; ++i) {
        Vec2 s = ToScreen(m.MultiplyPoint(positions[i]));
        v[i].x = s.x;
        v[i].y = s.y;
        SetColor(v[i], colors ? colors[i] * tint : tint);
        if (uvs) {
            v[i].u = ou + uvs[i].x * su;
            // Flips v within the region: 0 lands on its bottom edge, ov + sv, and 1 on its top
            // edge, ov.
            v[i].v = ov + (1 - uvs[i].y) * sv;
        } else {
            v[i].u = v[i].v = 0;
        }
    }
    // Mesh indices count from the mesh's own first vertex and must stay below vertexCount.
    for (int i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
}

void DrawContext::DrawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    int base;
    int* idx;
    DrawVertex* v = Reserve(texture, blend, vertexCount, indexCount, base, idx);
    // Copied as they are, with no camera transform, so the caller's arrays are free again on
    // return.
    std::copy(vertices, vertices + vertexCount, v);
    for (int i = 0; i < indexCount; ++i) idx[i] = base + indices[i];
}

}  // namespace engine
