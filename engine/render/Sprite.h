#pragma once
// A sprite: a region of a texture with a pivot and a scale in pixels per world unit.
//
// Sprites are named by their path under "Textures/" without extension ("title/sun").
// The art build writes, beside every PNG, NAME.sprite.json:
//     {"pivot": [px, py], "ppu": 100, "size": [w, h], "border": [l, t, r, b]}
// pivot: fractions of the picture, x from the left edge, y from the bottom edge; ppu: pixels
// per world unit (100 for the authored art); border: 9-slice edges in pixels (optional).
// Without a sidecar a picture pivots at its centre at 100 px per unit.
//
// Atlases: a texture holding many sprites comes with NAME.atlas.json,
//     {"ppu": 100, "sprites": {"region": {"rect": [x, y, w, h], "pivot": [px, py], "border": [...]}}}
// (rect in pixels from the top left of the texture); its sprites are named "NAME/region".
#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    TexturePtr texture;
    int x = 0, y = 0, w = 0, h = 0;  // region in texture pixels, from the top left
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::array<float, 4> border{};  // left, top, right, bottom in pixels; all 0: no 9-slice

    // Size in world units.
    Vec2 size() const { return {float(w) / pixelsPerUnit, float(h) / pixelsPerUnit}; }
    // The picture's rectangle in the sprite's own space (world units, pivot at the origin).
    Rect LocalRect() const {
        Vec2 s = size();
        return {-pivot.x * s.x, -pivot.y * s.y, (1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
    }
    bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
public:
    // A sprite by name, cached and shared. nullptr with an error line naming the sprite and
    // the file that is missing or broken.
    static SpritePtr Load(const std::string& name);
    // Sets `slot` to the sprite of that name ("" clears it); false, and `slot` unchanged,
    // when there is no such sprite (the error is logged). The renderers' SetSprite.
    static bool Assign(SpritePtr& slot, const std::string& name);
    static SpritePtr TryLoad(const std::string& name);
    // A sprite over a whole texture (or a region of it).
    static SpritePtr FromTexture(TexturePtr texture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

    // Drops cached sprites, then textures, that only the caches hold; returns how many went.
    static int ReleaseUnused();
    static size_t cachedCount();
    static void Clear();
};

}  // namespace engine
