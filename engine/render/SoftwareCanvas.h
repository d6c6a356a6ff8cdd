#pragma once
// The software renderer's drawing: textured, tinted triangles straight into a 32-bit ARGB
// picture (the offscreen target, or the window's surface when there is no hardware renderer).
//
// SDL's own software path is slow exactly where the game is busy — tinted and scaled
// pictures go through its generic per-pixel blitters — and its triangle filler draws big
// textured triangles in shifted strips. This one samples the nearest texel (from a
// half-size copy when the picture is shown at half size or less, which the authored art is on a
// 1024x768 screen), skips transparent texels, and blends in integers.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderTypes.h"

struct SDL_Surface;

namespace engine {

class Texture;

class SoftwareCanvas : public DrawSink {
public:
    // `target` must be 32 bits per pixel with red, green, blue at bits 16, 8, 0 (see Fits).
    explicit SoftwareCanvas(SDL_Surface* target);
    static bool Fits(const SDL_Surface* target);

    // Drawing and clearing touch only the pixels inside `clip` (the whole picture by default).
    // A pixel comes out exactly as it would without the clip, so a part redrawn alone matches
    // the whole picture drawn at once.
    void SetClip(const PixelRect& clip);
    const PixelRect& clip() const { return clip_; }

    // Solid pictures copied row by row, pictures at their own size read without a column table,
    // and triangles inside their picture read without clamping (on by default). Off, every pixel
    // takes the general path: tests compare the two.
    static void SetFastPaths(bool on);

    void Clear(const Color& c);
    void Submit(const Texture* texture, BlendMode blend, const DrawVertex* vertices, int vertexCount, const int* indices,
                int indexCount) override;

    int width() const { return w_; }
    int height() const { return h_; }

private:
    struct Image;
    bool Upright(const DrawVertex* q) const;
    void BlitQuad(const Texture* texture, const DrawVertex* q, BlendMode blend);
    // A triangle is set up once (bounds, edges, texel and colour planes), then drawn by the
    // general rows, or by the fast rows when it is a picture drawn as it is (skeleton parts).
    void FillTriangle(const Texture* texture, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, BlendMode blend);
    struct Triangle;
    bool SetUpTriangle(const Texture* texture, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, Triangle& t) const;
    void DrawTriangleRows(const Triangle& t, int rowFrom, int rowTo, BlendMode blend);
    static void PrefetchTexels(const Triangle& t);
    void DrawTexturedRows(const Triangle& t, int rowFrom, int rowTo);

    std::uint32_t* pixels_;
    int w_, h_, pitch_;  // pitch in pixels
    PixelRect clip_;
};

}  // namespace engine
