#pragma once
// What a renderer draws with: triangles in world space, turned into screen pixels for the
// camera being drawn, batched by texture and blend mode, and handed to a sink (the SDL
// renderer, or a recorder in tests).
//
// Texture coordinates given to DrawMesh are 0..1 over the picture with v = 0 at the bottom
// (the way meshes are authored); DrawTriangles takes texture-space coordinates as they are
// (v = 0 at the top).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;
class Texture;
struct Sprite;

// One vertex in screen pixels; laid out like SDL_Vertex so batches go to SDL unconverted.
struct DrawVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

std::uint32_t PackColor(const Color& c);  // 0xAABBGGRR, clamped

// What one renderer drew for one camera in a frame, for telling frames apart: a fingerprint of
// its triangles, pictures and blend, and the screen pixels they can touch.
struct DrawItem {
    std::uint64_t key;   // who drew it (camera and renderer), stable from frame to frame
    std::uint64_t hash;  // equal hashes: the same pixels
    PixelRect bounds;
};

// Where finished batches go.
class DrawSink {
public:
    virtual ~DrawSink() = default;
    // texture may be nullptr: untextured, coloured triangles.
    virtual void Submit(const Texture* texture, BlendMode blend, const DrawVertex* vertices, int vertexCount,
                        const int* indices, int indexCount) = 0;
};

class DrawContext {
public:
    DrawContext(DrawSink& sink, const Camera& camera, int screenWidth, int screenHeight);
    ~DrawContext();  // flushes
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    const Camera& camera() const { return camera_; }
    // World → screen pixels (origin top left, y down) for this camera.
    Vec2 ToScreen(Vec3 world) const { return {(world.x - camX_) * ppu_ + halfW_, halfH_ - (world.y - camY_) * ppu_}; }
    // Screen pixels per world unit.
    float pixelsPerUnit() const { return ppu_; }

    // A sprite at `localToWorld`, tinted by `color`.
    void DrawSprite(const Sprite& sprite, const Mat4& localToWorld, const Color& color, bool flipX = false,
                    bool flipY = false, BlendMode blend = BlendMode::Alpha);
    // A 9-slice sprite stretched to `size` (world units) around its pivot: the borders keep their size.
    void DrawSlicedSprite(const Sprite& sprite, const Mat4& localToWorld, Vec2 size, const Color& color,
                          BlendMode blend = BlendMode::Alpha);
    // A four-cornered shape in world space (corners bottom-left, bottom-right, top-right,
    // top-left), showing the texture's pixel rectangle (u0, v0)-(u1, v1) (0..1, v from the top).
    void DrawQuad(const Texture* texture, const Vec3 corners[4], float u0, float v0, float u1, float v1,
                  const Color& color, BlendMode blend = BlendMode::Alpha);
    // Triangles with positions in local space. uvs (may be null) are 0..1 over `sprite`'s
    // region (or the whole texture when sprite is null), v = 0 at the bottom; colors (may be
    // null) per vertex, multiplied by `tint`.
    void DrawMesh(const Texture* texture, const Sprite* region, const Mat4& localToWorld, const Vec3* positions,
                  const Vec2* uvs, const Color* colors, int vertexCount, const int* indices, int indexCount,
                  const Color& tint, BlendMode blend = BlendMode::Alpha);
    // Triangles already in screen pixels.
    void DrawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend = BlendMode::Alpha);

    // Sends the pending batch to the sink.
    void Flush();

    // Damage tracking: everything emitted between BeginItem and EndItem becomes one DrawItem in
    // `items` (no items are kept while no list is set).
    // With `batchPerItem`, an item's triangles are sent to the sink when it ends, never batched
    // with the next item's.
    void SetItemList(std::vector<DrawItem>* items, bool batchPerItem = false) {
        items_ = items;
        batchPerItem_ = batchPerItem;
    }
    void BeginItem(std::uint64_t key);
    void EndItem();
    // Ends the current item and begins part `part` (1-255) of the same renderer as an item of its
    // own, keyed from the renderer's: a renderer with a still part and a moving one then marks
    // only where the moving part draws as changed.
    void NextPart(int part);
    int batches() const { return batches_; }

private:
    DrawVertex* Reserve(const Texture* texture, BlendMode blend, int vertexCount, int indexCount, int& base,
                        int*& indices);

    DrawSink& sink_;
    const Camera& camera_;
    float camX_, camY_, ppu_, halfW_, halfH_;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    int batches_ = 0;

    void FoldPending();
    std::vector<DrawItem>* items_ = nullptr;
    bool inItem_ = false;
    bool batchPerItem_ = false;
    DrawItem item_{};
    size_t pendingVertex_ = 0, pendingIndex_ = 0;  // the reservation not yet folded into item_
    int screenW_, screenH_;
};

}  // namespace engine
