#pragma once
// Small value types shared by the renderers: world rectangles, draw order keys, blend modes.
#include <algorithm>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle in world units (or pixels, where a comment says so).
struct Rect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    static Rect Empty() { return {1e30f, 1e30f, -1e30f, -1e30f}; }
    static Rect FromCenter(Vec2 c, Vec2 halfSize) { return {c.x - halfSize.x, c.y - halfSize.y, c.x + halfSize.x, c.y + halfSize.y}; }
    bool empty() const { return xMin > xMax || yMin > yMax; }
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    void Encapsulate(Vec2 p) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    void Encapsulate(const Rect& r) {
        if (r.empty()) return;
        Encapsulate(Vec2{r.xMin, r.yMin});
        Encapsulate(Vec2{r.xMax, r.yMax});
    }
    Rect Expanded(float by) const { return {xMin - by, yMin - by, xMax + by, yMax + by}; }
    // Touching edges count as overlapping: a marker exactly at the edge of the view is in view.
    bool Overlaps(const Rect& o) const { return !empty() && !o.empty() && xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax && o.yMin <= yMax; }
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// A rectangle of screen pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelRect& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect Intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelRect Union(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const PixelRect&) const = default;
};

// How a draw is combined with what is already on the screen.
enum class BlendMode : std::uint8_t {
    Alpha,     // ordinary transparency
    Additive,  // glows, sparks, laser beams
    Multiply,  // shadows that darken what is below
};

}  // namespace engine
