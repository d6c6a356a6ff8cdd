#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Texture.h"

namespace engine {

namespace {
bool g_fastPaths = true;

// Scratch for the texel columns of a blit, kept from one to the next.
std::vector<int>& Columns() {
    static thread_local std::vector<int> cols;
    return cols;
}

// x·y/255, rounded, for bytes.
inline std::uint32_t Mul(std::uint32_t x, std::uint32_t y) {
    std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// The vertex colour a texel is multiplied by.
struct Tint {
    std::uint32_t r, g, b, a;
    bool white;   // r = g = b = 255
    bool opaque;  // a = 255
};

inline Tint TintOf(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return {r, g, b, a, (r & g & b) == 255, a == 255};
}
inline Tint TintOf(const DrawVertex& v) { return TintOf(v.r, v.g, v.b, v.a); }

// A premultiplied texel times the tint (premultiplied too: colour and alpha scale together).
inline std::uint32_t Tinted(std::uint32_t s, const Tint& t) {
    if (t.white && t.opaque) return s;
    std::uint32_t a = s >> 24, r = (s >> 16) & 255, g = (s >> 8) & 255, b = s & 255;
    if (!t.white) {
        r = Mul(r, t.r);
        g = Mul(g, t.g);
        b = Mul(b, t.b);
    }
    if (!t.opaque) {
        r = Mul(r, t.a);
        g = Mul(g, t.a);
        b = Mul(b, t.a);
        a = Mul(a, t.a);
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// "Over" with a premultiplied source: d = s + d·(1 − a). Red and blue share one multiply.
// Exact at both ends without a branch: a = 0 leaves d as it is, a = 255 gives s.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s) {
    std::uint32_t ia = 256 - (s >> 24);
    std::uint32_t rb = (((d & 0x00ff00ffu) * ia) >> 8) & 0x00ff00ffu;
    std::uint32_t g = (((d & 0x0000ff00u) * ia) >> 8) & 0x0000ff00u;
    return 0xff000000u | ((rb + (s & 0x00ff00ffu)) & 0x00ff00ffu) | ((g + (s & 0x0000ff00u)) & 0x0000ff00u);
}

inline void Put(std::uint32_t& d, std::uint32_t s, BlendMode blend) {
    std::uint32_t a = s >> 24;
    if (a == 0 && blend != BlendMode::Additive) return;
    switch (blend) {
        case BlendMode::Alpha: d = Over(d, s); return;
        case BlendMode::Additive: {
            std::uint32_t r = std::min(255u, ((d >> 16) & 255) + ((s >> 16) & 255));
            std::uint32_t g = std::min(255u, ((d >> 8) & 255) + ((s >> 8) & 255));
            std::uint32_t b = std::min(255u, (d & 255) + (s & 255));
            d = 0xff000000u | (r << 16) | (g << 8) | b;
            return;
        }
        case BlendMode::Multiply: {
            // Darken by the colour where the picture is opaque, not at all where it is clear.
            std::uint32_t r = Mul((d >> 16) & 255, 255 - a + ((s >> 16) & 255));
            std::uint32_t g = Mul((d >> 8) & 255, 255 - a + ((s >> 8) & 255));
            std::uint32_t b = Mul(d & 255, 255 - a + (s & 255));
            d = 0xff000000u | (r << 16) | (g << 8) | b;
            return;
        }
    }
}

// A picture shown at half its size or smaller reads from a smaller copy.
inline int LevelFor(float texelsPerPixel) { return Texture::LevelFor(texelsPerPixel); }

// A pixel coordinate clamped as a float first: a corner far off screen must not overflow an int.
inline int ClampPixel(float v, int hi) { return int(std::clamp(v, -1.0f, float(hi) + 1)); }

inline int Wrap(std::int64_t fixed, int size) {
    int t = int(fixed >> 16);
    return t < 0 ? 0 : (t >= size ? size - 1 : t);
}
#if defined(__SSE2__)
// The factors BlendRun4 tints with: colour and alpha of 0..256, so that 255 keeps a texel as it is.
inline __m128i TintFactor(const Tint* tint) {
    if (!tint) return _mm_set1_epi16(256);
    auto f = [](std::uint32_t v) { return short(v + (v >> 7)); };
    std::uint32_t r = Mul(tint->r, tint->a), g = Mul(tint->g, tint->a), b = Mul(tint->b, tint->a);
    return _mm_set_epi16(f(tint->a), f(r), f(g), f(b), f(tint->a), f(r), f(g), f(b));
}

// Four premultiplied texels "over" four pixels at d, tinted by `factor` when Tinted.
template <bool Tinted>
inline void Over4(std::uint32_t* d, __m128i src, __m128i factor) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
    if (Tinted) {
        sLo = _mm_srli_epi16(_mm_mullo_epi16(sLo, factor), 8);
        sHi = _mm_srli_epi16(_mm_mullo_epi16(sHi, factor), 8);
    }
    // 256 − alpha in every lane of each pixel.
    __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i dLo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(k256, aLo)), 8);
    __m128i dHi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(k256, aHi)), 8);
    __m128i out = _mm_packus_epi16(_mm_add_epi16(dLo, sLo), _mm_add_epi16(dHi, sHi));
    out = _mm_or_si128(out, _mm_set1_epi32(int(0xff000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

// Four premultiplied untinted texels over four pixels at d: nothing drawn where all four are
// clear, a plain copy where all four are solid.
inline void Put4(std::uint32_t* d, __m128i src) {
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_srli_epi32(src, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) return;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
        return;
    }
    Over4<false>(d, src, zero);
}

// Blends texels into d[x..end) four pixels at a time over a premultiplied "over", tinted when
// Tinted; returns where it stopped (fewer than four pixels left). Groups of four clear texels are
// skipped, four solid untinted ones copied. The texel of pixel x is row[cols[x - from]], or
// row[x - from] when Contiguous (a picture shown at its own size).
template <bool Contiguous, bool Tinted>
int BlendRun4(std::uint32_t* d, int x, int end, int from, const std::uint32_t* row, const int* cols, __m128i factor) {
    const __m128i zero = _mm_setzero_si128(), solid = _mm_set1_epi32(255);
    for (; x + 4 <= end; x += 4) {
        __m128i src;
        if (Contiguous) {
            src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (x - from)));
        } else {
            const int* c = cols + (x - from);
            src = _mm_set_epi32(int(row[c[3]]), int(row[c[2]]), int(row[c[1]]), int(row[c[0]]));
        }
        const __m128i alpha = _mm_srli_epi32(src, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
        if (!Tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, solid)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), src);
            continue;
        }
        Over4<Tinted>(d + x, src, factor);
    }
    return x;
}

// The texel indices of four pixels in a row at a time, for a run inside the picture: column
// u >> 16 and row v >> 16 (16.16 fixed point, both below 32768) give row·W + column. The lanes
// hold u and v of four neighbouring pixels and step four pixels at once.
class TexelLanes {
public:
    TexelLanes(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int w) {
        auto lanes = [](std::int64_t at, std::int64_t step) {
            return _mm_set_epi32(int(std::uint32_t(at + 3 * step)), int(std::uint32_t(at + 2 * step)), int(std::uint32_t(at + step)),
                                 int(std::uint32_t(at)));
        };
        u_ = lanes(u, du);
        v_ = lanes(v, dv);
        du4_ = _mm_set1_epi32(int(std::uint32_t(4 * du)));
        dv4_ = _mm_set1_epi32(int(std::uint32_t(4 * dv)));
        rowCol_ = _mm_set1_epi32(int((std::uint32_t(w) << 16) | 1u));
    }
    // The four indices, then on to the next four pixels.
    void Next(std::int32_t* out) {
        const __m128i rc = _mm_or_si128(_mm_and_si128(v_, _mm_set1_epi32(int(0xffff0000u))), _mm_srli_epi32(u_, 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_madd_epi16(rc, rowCol_));
        u_ = _mm_add_epi32(u_, du4_);
        v_ = _mm_add_epi32(v_, dv4_);
    }

private:
    __m128i u_, v_, du4_, dv4_, rowCol_;
};

// One pixel exactly as BlendRun4 blends it.
inline std::uint32_t OverLanes(std::uint32_t d, std::uint32_t s, const Tint* tint) {
    std::uint32_t c[4] = {s & 255, (s >> 8) & 255, (s >> 16) & 255, s >> 24};  // b, g, r, a
    if (tint) {
        auto f = [](std::uint32_t v) { return v + (v >> 7); };
        const std::uint32_t k[4] = {f(Mul(tint->b, tint->a)), f(Mul(tint->g, tint->a)), f(Mul(tint->r, tint->a)), f(tint->a)};
        for (int i = 0; i < 4; ++i) c[i] = (c[i] * k[i]) >> 8;
    }
    const std::uint32_t ia = 256 - c[3];
    std::uint32_t out = 0xff000000u;
    for (int i = 0; i < 3; ++i) out |= std::min(255u, ((((d >> (8 * i)) & 255) * ia) >> 8) + c[i]) << (8 * i);
    return out;
}
#endif
}  // namespace


// What a triangle's set-up works out once, for whichever rows draw it: its corners (in the
// order that makes its area positive), bounds, edges at the first pixel centre and their steps,
// which edges own the pixel centres on them, its texel and colour planes, and its picture.
struct SoftwareCanvas::Triangle {
    const DrawVertex *a, *b, *c;
    int minX, maxX, minY, maxY;
    const TexturePixels* img;
    int W, H;  // the picture's size (1 x 1 without one)
    bool own[3];
    float wr[3], wdx[3], wdy[3];
    float ur, udx, udy, vr, vdx, vdy;
    std::int64_t uStep, vStep;  // texel steps along a row, 16.16
    bool flat;                  // one colour at all three corners
    Tint flatTint;
    float col[4][3];  // r, g, b, a planes: start, dx, dy
};

bool SoftwareCanvas::Fits(const SDL_Surface* s) {
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00ff0000u && s->format->Gmask == 0x0000ff00u &&
           s->format->Bmask == 0x000000ffu && s->pitch % 4 == 0;
}

SoftwareCanvas::SoftwareCanvas(SDL_Surface* target)
    : pixels_(static_cast<std::uint32_t*>(target->pixels)), w_(target->w), h_(target->h), pitch_(target->pitch / 4),
      clip_{0, 0, target->w, target->h} {}

void SoftwareCanvas::SetFastPaths(bool on) { g_fastPaths = on; }

void SoftwareCanvas::SetClip(const PixelRect& clip) { clip_ = clip.Intersect({0, 0, w_, h_}); }

void SoftwareCanvas::Clear(const Color& c) {
    auto b = [](float v) { return std::uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
    std::uint32_t p = 0xff000000u | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
    if (clip_.empty()) return;
    for (int y = clip_.y0; y < clip_.y1; ++y)
        std::fill(pixels_ + size_t(y) * size_t(pitch_) + size_t(clip_.x0), pixels_ + size_t(y) * size_t(pitch_) + size_t(clip_.x1), p);
}

bool SoftwareCanvas::Upright(const DrawVertex* q) const {
    auto same = [](const DrawVertex& a, const DrawVertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    return same(q[0], q[1]) && same(q[0], q[2]) && same(q[0], q[3]) && q[0].y == q[1].y && q[2].y == q[3].y &&
           q[0].x == q[3].x && q[1].x == q[2].x && q[0].u == q[3].u && q[1].u == q[2].u && q[0].v == q[1].v && q[2].v == q[3].v;
}

void SoftwareCanvas::Submit(const Texture* texture, BlendMode blend, const DrawVertex* v, int n, const int* idx, int ni) {
    for (int i = 0; i + 3 <= ni;) {
        int b = idx[i];
        // Quads as the draw context emits them (0 1 2, 0 2 3) and upright on screen: a blit.
        if (i + 6 <= ni && b >= 0 && b + 3 < n && idx[i + 1] == b + 1 && idx[i + 2] == b + 2 && idx[i + 3] == b &&
            idx[i + 4] == b + 2 && idx[i + 5] == b + 3 && Upright(v + b)) {
            BlitQuad(texture, v + b, blend);
            i += 6;
            continue;
        }
        if (idx[i] >= 0 && idx[i] < n && idx[i + 1] >= 0 && idx[i + 1] < n && idx[i + 2] >= 0 && idx[i + 2] < n)
            FillTriangle(texture, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], blend);
        i += 3;
    }
}

void SoftwareCanvas::BlitQuad(const Texture* texture, const DrawVertex* q, BlendMode blend) {
    const Tint tint = TintOf(q[0]);
    if (tint.a == 0) return;
    // Screen edges x0 < x1, y0 < y1 with the texture coordinates found there.
    float x0 = q[0].x, x1 = q[1].x, y0 = q[3].y, y1 = q[0].y;
    float u0 = q[0].u, u1 = q[1].u, v0 = q[3].v, v1 = q[0].v;
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(u0, u1);
    }
    if (y1 < y0) {
        std::swap(y0, y1);
        std::swap(v0, v1);
    }
    // Also turns away NaN and infinity (a scale of zero, a broken transform).
    if (!(x1 - x0 >= 1e-4f && y1 - y0 >= 1e-4f) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) return;
    // The pixels whose centres lie inside.
    int ix0 = std::max(0, ClampPixel(std::ceil(x0 - 0.5f), w_)), ix1 = std::min(w_, ClampPixel(std::ceil(x1 - 0.5f), w_));
    int iy0 = std::max(0, ClampPixel(std::ceil(y0 - 0.5f), h_)), iy1 = std::min(h_, ClampPixel(std::ceil(y1 - 0.5f), h_));
    if (ix0 >= ix1 || iy0 >= iy1) return;
    // The part inside the clip; everything that decides a pixel's value is worked out from the
    // whole quad above, so a clipped pixel matches the unclipped one.
    const int cx0 = std::max(ix0, clip_.x0), cx1 = std::min(ix1, clip_.x1);
    const int cy0 = std::max(iy0, clip_.y0), cy1 = std::min(iy1, clip_.y1);
    if (cx0 >= cx1 || cy0 >= cy1) return;

    if (!texture) {
        const std::uint32_t s = Tinted(0xffffffffu, tint);
        for (int y = cy0; y < cy1; ++y) {
            std::uint32_t* d = pixels_ + size_t(y) * size_t(pitch_);
            for (int x = cx0; x < cx1; ++x) Put(d[x], s, blend);
        }
        return;
    }
    float texelsPerPixel = std::min(std::abs(u1 - u0) * float(texture->width()) / (x1 - x0),
                                    std::abs(v1 - v0) * float(texture->height()) / (y1 - y0));
    const TexturePixels* img = texture->Pixels(LevelFor(texelsPerPixel));
    if (!img) return;
    const int W = img->width, H = img->height;
    // Texel x at pixel centres, in 16.16 fixed point.
    const double du = double(u1 - u0) * W / double(x1 - x0);
    const double uAt0 = (double(u0) + (double(ix0) + 0.5 - x0) / double(x1 - x0) * double(u1 - u0)) * W;
    const std::int64_t uStart = std::int64_t(std::floor(uAt0 * 65536.0)), uStep = std::int64_t(std::llround(du * 65536.0));
    const std::uint32_t* texels = img->argb.data();
    const bool plain = tint.white && tint.opaque && blend == BlendMode::Alpha;
    // A tinted picture of some size: multiply through tables made once for this quad.
    std::uint8_t table[4][256];
    std::uint8_t(*lut)[256] = nullptr;
    if (!plain && (ix1 - ix0) * (iy1 - iy0) > 256) {
        const std::uint32_t f[4] = {Mul(tint.r, tint.a), Mul(tint.g, tint.a), Mul(tint.b, tint.a), tint.a};
        for (int c = 0; c < 4; ++c)
            for (std::uint32_t k = 0; k < 256; ++k) table[c][k] = std::uint8_t(Mul(k, f[c]));
        lut = table;
    }
    // The texel column of every pixel of the clipped run, the same for every row; a picture
    // shown at its own width reads its row straight.
    const int n = cx1 - cx0;
    std::vector<int>& cols_ = Columns();
    if (cols_.size() < size_t(n)) cols_.resize(size_t(n));
    {
        std::int64_t u = uStart + std::int64_t(cx0 - ix0) * uStep;
        for (int k = 0; k < n; ++k, u += uStep) cols_[size_t(k)] = Wrap(u, W);
    }
    const int* cols = cols_.data();
    // Columns only ever grow or shrink: n − 1 apart at the ends means one apart throughout.
    const bool contiguous = g_fastPaths && cols[n - 1] - cols[0] == n - 1;
    const bool solid = g_fastPaths && plain && img->opaque;
#if defined(__SSE2__)
    // The unclipped quad blends [ix0, sseEnd) four pixels at a time and the rest one by one; the
    // two round a tinted texel differently, so a clipped row keeps to the same split.
    const int sseEnd = ix0 + (ix1 - ix0) / 4 * 4;
    const __m128i factor = TintFactor(plain ? nullptr : &tint);
#endif
    for (int y = cy0; y < cy1; ++y) {
        double vt = (double(v0) + (double(y) + 0.5 - y0) / double(y1 - y0) * double(v1 - v0)) * H;
        int ty = std::clamp(int(std::floor(vt)), 0, H - 1);
        const std::uint32_t* row = texels + size_t(ty) * size_t(W);
        std::uint32_t* d = pixels_ + size_t(y) * size_t(pitch_);
        if (solid) {
            // Every texel solid: the row is a copy, whatever was under it.
            if (contiguous)
                std::memcpy(d + cx0, row + cols[0], size_t(n) * 4);
            else
                for (int k = 0; k < n; ++k) d[cx0 + k] = row[cols[k]];
            continue;
        }
        if (plain || blend == BlendMode::Alpha) {
            int x = cx0;
#if defined(__SSE2__)
            const Tint* t4 = plain ? nullptr : &tint;
            const int end4 = std::min(cx1, sseEnd);
            if (contiguous && plain)
                x = BlendRun4<true, false>(d, x, end4, cx0, row + cols[0], cols, factor);
            else if (contiguous)
                x = BlendRun4<true, true>(d, x, end4, cx0, row + cols[0], cols, factor);
            else if (plain)
                x = BlendRun4<false, false>(d, x, end4, cx0, row, cols, factor);
            else
                x = BlendRun4<false, true>(d, x, end4, cx0, row, cols, factor);
            for (; x < end4; ++x) d[x] = OverLanes(d[x], row[cols[x - cx0]], t4);
#endif
            if (plain) {
                for (; x < cx1; ++x) {
                    std::uint32_t s = row[cols[x - cx0]];
                    std::uint32_t a = s >> 24;
                    if (a == 255)
                        d[x] = s;
                    else if (a)
                        d[x] = Over(d[x], s);
                }
            } else {
                for (; x < cx1; ++x) {
                    std::uint32_t s = row[cols[x - cx0]];
                    if (!(s >> 24)) continue;
                    if (lut)
                        s = (std::uint32_t(lut[3][s >> 24]) << 24) | (std::uint32_t(lut[0][(s >> 16) & 255]) << 16) |
                            (std::uint32_t(lut[1][(s >> 8) & 255]) << 8) | lut[2][s & 255];
                    else
                        s = Tinted(s, tint);
                    d[x] = Over(d[x], s);
                }
            }
        } else if (lut) {
            for (int x = cx0; x < cx1; ++x) {
                std::uint32_t s = row[cols[x - cx0]];
                if (!(s >> 24)) continue;
                s = (std::uint32_t(lut[3][s >> 24]) << 24) | (std::uint32_t(lut[0][(s >> 16) & 255]) << 16) |
                    (std::uint32_t(lut[1][(s >> 8) & 255]) << 8) | lut[2][s & 255];
                Put(d[x], s, blend);
            }
        } else {
            for (int x = cx0; x < cx1; ++x) {
                std::uint32_t s = row[cols[x - cx0]];
                if (s >> 24) Put(d[x], Tinted(s, tint), blend);
            }
        }
    }
}

bool SoftwareCanvas::SetUpTriangle(const Texture* texture, const DrawVertex& a, const DrawVertex& b0, const DrawVertex& c0,
                                   Triangle& t) const {
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const DrawVertex* pb = &b0;
    const DrawVertex* pc = &c0;
    float area = edge(a.x, a.y, pb->x, pb->y, pc->x, pc->y);
    if (!(std::abs(area) >= 1e-6f) || !std::isfinite(area)) return false;
    if (area < 0) {
        std::swap(pb, pc);
        area = -area;
    }
    const DrawVertex& b = *pb;
    const DrawVertex& c = *pc;
    t.a = &a;
    t.b = &b;
    t.c = &c;
    t.minX = std::max(0, ClampPixel(std::floor(std::min({a.x, b.x, c.x})), w_));
    t.maxX = std::min(w_ - 1, ClampPixel(std::ceil(std::max({a.x, b.x, c.x})), w_));
    t.minY = std::max(0, ClampPixel(std::floor(std::min({a.y, b.y, c.y})), h_));
    t.maxY = std::min(h_ - 1, ClampPixel(std::ceil(std::max({a.y, b.y, c.y})), h_));
    if (t.minX > t.maxX || t.minY > t.maxY) return false;

    t.img = nullptr;
    if (texture) {
        float texArea = std::abs((b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v)) * float(texture->width()) * float(texture->height());
        t.img = texture->Pixels(LevelFor(std::sqrt(texArea / area)));
        if (!t.img) return false;
    }
    // With y going down and the corners in this order, an edge owns the pixel centres on it
    // when it runs this way (the top-left rule): two triangles sharing an edge never both
    // draw, or both skip, a pixel on it.
    auto owns = [](float ex, float ey) { return (ey == 0 && ex > 0) || ey < 0; };
    t.own[0] = owns(c.x - b.x, c.y - b.y);
    t.own[1] = owns(a.x - c.x, a.y - c.y);
    t.own[2] = owns(b.x - a.x, b.y - a.y);

    // Edge functions and every attribute are planes over the screen: a start and a step.
    const float inv = 1.0f / area;
    const float px0 = t.minX + 0.5f, py0 = t.minY + 0.5f;
    t.wr[0] = edge(b.x, b.y, c.x, c.y, px0, py0);
    t.wr[1] = edge(c.x, c.y, a.x, a.y, px0, py0);
    t.wr[2] = edge(a.x, a.y, b.x, b.y, px0, py0);
    t.wdx[0] = -(c.y - b.y);
    t.wdx[1] = -(a.y - c.y);
    t.wdx[2] = -(b.y - a.y);
    t.wdy[0] = c.x - b.x;
    t.wdy[1] = a.x - c.x;
    t.wdy[2] = b.x - a.x;
    auto plane = [&](float fa, float fb, float fc, float& at0, float& dx, float& dy) {
        at0 = (t.wr[0] * fa + t.wr[1] * fb + t.wr[2] * fc) * inv;
        dx = (t.wdx[0] * fa + t.wdx[1] * fb + t.wdx[2] * fc) * inv;
        dy = (t.wdy[0] * fa + t.wdy[1] * fb + t.wdy[2] * fc) * inv;
    };
    t.W = t.img ? t.img->width : 1;
    t.H = t.img ? t.img->height : 1;
    plane(a.u * t.W, b.u * t.W, c.u * t.W, t.ur, t.udx, t.udy);
    plane(a.v * t.H, b.v * t.H, c.v * t.H, t.vr, t.vdx, t.vdy);
    t.flat = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b && a.a == b.a && a.a == c.a;
    plane(a.r, b.r, c.r, t.col[0][0], t.col[0][1], t.col[0][2]);
    plane(a.g, b.g, c.g, t.col[1][0], t.col[1][1], t.col[1][2]);
    plane(a.b, b.b, c.b, t.col[2][0], t.col[2][1], t.col[2][2]);
    plane(a.a, b.a, c.a, t.col[3][0], t.col[3][1], t.col[3][2]);
    t.uStep = std::int64_t(std::llround(t.udx * 65536.0));
    t.vStep = std::int64_t(std::llround(t.vdx * 65536.0));
    t.flatTint = TintOf(a);
    return true;
}

void SoftwareCanvas::FillTriangle(const Texture* texture, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                                  BlendMode blend) {
    Triangle t;
    if (!SetUpTriangle(texture, a, b, c, t)) return;
    // Rows and runs are worked out for the whole triangle, then cut to the clip.
    const int rowFrom = std::max(t.minY, clip_.y0), rowTo = std::min(t.maxY, clip_.y1 - 1);
    if (rowFrom > rowTo || std::max(t.minX, clip_.x0) > std::min(t.maxX, clip_.x1 - 1)) return;
#if defined(__SSE2__)
    // A picture drawn as it is (one colour, untinted, "over"), as skeleton parts are: the rows, runs
    // and texel coordinates of the general loop, with the three edges of a row worked out at once.
    auto near = [](float v) { return std::abs(v) < 1e6f; };  // false for NaN too
    if (g_fastPaths && t.img && t.flat && t.flatTint.white && t.flatTint.opaque && blend == BlendMode::Alpha && t.W <= 32767 &&
        t.H <= 32767 && near(t.a->x) && near(t.a->y) && near(t.b->x) && near(t.b->y) && near(t.c->x) && near(t.c->y)) {
        PrefetchTexels(t);
        DrawTexturedRows(t, rowFrom, rowTo);
        return;
    }
#endif
    DrawTriangleRows(t, rowFrom, rowTo, blend);
}

#if defined(__SSE2__)
// The rows read the picture's texels along slanted lines, which the processor does not see
// coming: asking for the lines the triangle can read all at once lets them arrive together
// rather than one wait at a time (a skeleton's pictures have left the cache since the last frame).
void SoftwareCanvas::PrefetchTexels(const Triangle& t) {
    auto texel = [](float tc, int n) {
        const float f = tc * float(n);  // clamped as a float: coordinates may be far off, or NaN
        return f >= 0 ? (f < float(n - 1) ? int(f) : n - 1) : 0;
    };
    const DrawVertex &a = *t.a, &b = *t.b, &c = *t.c;
    const int W = t.W, H = t.H;
    const int tx0 = texel(std::min({a.u, b.u, c.u}), W), tx1 = texel(std::max({a.u, b.u, c.u}), W);
    const int ty0 = texel(std::min({a.v, b.v, c.v}), H), ty1 = texel(std::max({a.v, b.v, c.v}), H);
    const std::uint32_t* px = t.img->argb.data();
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1 + 15; tx += 16)
            _mm_prefetch(reinterpret_cast<const char*>(px + size_t(ty) * size_t(W) + size_t(std::min(tx, tx1))), _MM_HINT_T1);
}
#endif

// Every triangle the fast path does not take: tinted, shaded or untextured, any blend.
void SoftwareCanvas::DrawTriangleRows(const Triangle& t, int rowFrom, int rowTo, BlendMode blend) {
    const int minX = t.minX, maxX = t.maxX, minY = t.minY, W = t.W, H = t.H;
    const TexturePixels* img = t.img;
    const bool flat = t.flat;
    const Tint& flatTint = t.flatTint;
    const std::uint32_t flatColour = Tinted(0xffffffffu, flatTint);
    const std::int64_t uStep = t.uStep, vStep = t.vStep;
    auto byte = [](float v) { return std::uint32_t(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f); };
    for (int y = rowFrom; y <= rowTo; ++y) {
        const float dyRows = float(y - minY);
        // Where this row is inside all three edges: solve each edge for x, then test the few
        // pixels at the ends exactly.
        int lo = minX, hi = maxX;
        for (int k = 0; k < 3 && lo <= hi; ++k) {
            float w = t.wr[k] + t.wdy[k] * dyRows;
            if (t.wdx[k] > 0)
                lo = std::max(lo, minX + ClampPixel(std::floor(-w / t.wdx[k]), w_));
            else if (t.wdx[k] < 0)
                hi = std::min(hi, minX + ClampPixel(std::ceil(-w / t.wdx[k]), w_));
            else if (w < 0)
                hi = lo - 1;
        }
        // The inside of a triangle along a row is one run of pixels: trim the estimate to it
        // with the exact test, and the run needs no test per pixel.
        float rowW[3] = {t.wr[0] + t.wdy[0] * dyRows, t.wr[1] + t.wdy[1] * dyRows, t.wr[2] + t.wdy[2] * dyRows};
        auto inside = [&](int x) {
            for (int k = 0; k < 3; ++k) {
                float w = rowW[k] + t.wdx[k] * float(x - minX);
                if (w < 0 || (w == 0 && !t.own[k])) return false;
            }
            return true;
        };
        while (lo <= hi && !inside(lo)) ++lo;
        while (hi >= lo && !inside(hi)) --hi;
        if (lo > hi) continue;
        const float ox = float(lo - minX);
        // Texel coordinates in 16.16 fixed point, stepped along the row.
        std::int64_t u = std::int64_t(std::floor((t.ur + t.udy * dyRows + t.udx * ox) * 65536.0f));
        std::int64_t v = std::int64_t(std::floor((t.vr + t.vdy * dyRows + t.vdx * ox) * 65536.0f));
        std::uint32_t* d = pixels_ + size_t(y) * size_t(pitch_);
        // Steps to the clip's left edge exactly as the run would have stepped there.
        const int skip = std::max(0, clip_.x0 - lo);
        hi = std::min(hi, clip_.x1 - 1);
        if (lo + skip > hi) continue;
        u += std::int64_t(skip) * uStep;
        v += std::int64_t(skip) * vStep;
        if (img && flat) {
            const std::uint32_t* texels = img->argb.data();
            const bool plain = flatTint.white && flatTint.opaque && blend == BlendMode::Alpha;
            int x = lo + skip;
            // A run whose ends read inside the picture reads inside it throughout (the texel
            // coordinates are linear along it): no clamping, and four pixels blended at once.
            const std::int64_t last = hi - x, uEnd = u + last * uStep, vEnd = v + last * vStep;
            if (g_fastPaths && plain && std::min(u, uEnd) >= 0 && std::max(u, uEnd) < (std::int64_t(W) << 16) &&
                std::min(v, vEnd) >= 0 && std::max(v, vEnd) < (std::int64_t(H) << 16)) {
                auto texel = [&](std::int64_t tu, std::int64_t tv) { return texels[size_t(tv >> 16) * size_t(W) + size_t(tu >> 16)]; };
#if defined(__SSE2__)
                for (; x + 4 <= hi + 1; x += 4, u += 4 * uStep, v += 4 * vStep) {
                    const __m128i src = _mm_set_epi32(int(texel(u + 3 * uStep, v + 3 * vStep)), int(texel(u + 2 * uStep, v + 2 * vStep)),
                                                      int(texel(u + uStep, v + vStep)), int(texel(u, v)));
                    // The same sums as Over, lane by lane (premultiplied texels never carry over).
                    Put4(d + x, src);
                }
#endif
                for (; x <= hi; ++x, u += uStep, v += vStep) {
                    std::uint32_t s = texel(u, v);
                    std::uint32_t sa = s >> 24;
                    if (sa) d[x] = sa == 255 ? s : Over(d[x], s);
                }
                continue;
            }
            for (; x <= hi; ++x, u += uStep, v += vStep) {
                std::uint32_t s = texels[size_t(Wrap(v, H)) * size_t(W) + size_t(Wrap(u, W))];
                std::uint32_t sa = s >> 24;
                if (!sa) continue;
                if (plain)
                    d[x] = sa == 255 ? s : Over(d[x], s);
                else
                    Put(d[x], Tinted(s, flatTint), blend);
            }
            continue;
        }
        if (!img && flat) {
            for (int x = lo + skip; x <= hi; ++x) Put(d[x], flatColour, blend);
            continue;
        }
        const auto& col = t.col;
        float cr = col[0][0] + col[0][2] * dyRows + col[0][1] * ox, cg = col[1][0] + col[1][2] * dyRows + col[1][1] * ox;
        float cb = col[2][0] + col[2][2] * dyRows + col[2][1] * ox, ca = col[3][0] + col[3][2] * dyRows + col[3][1] * ox;
        for (int k = 0; k < skip; ++k) {  // added one step at a time, as the run adds them
            cr += col[0][1];
            cg += col[1][1];
            cb += col[2][1];
            ca += col[3][1];
        }
        for (int x = lo + skip; x <= hi; ++x, u += uStep, v += vStep, cr += col[0][1], cg += col[1][1], cb += col[2][1], ca += col[3][1]) {
            Tint tint = TintOf(byte(cr), byte(cg), byte(cb), byte(ca));
            std::uint32_t s = 0xffffffffu;
            if (img) {
                s = img->argb[size_t(Wrap(v, H)) * size_t(W) + size_t(Wrap(u, W))];
                if (!(s >> 24)) continue;
            }
            Put(d[x], Tinted(s, tint), blend);
        }
    }
}

#if defined(__SSE2__)
// The rows of DrawTriangleRows for a picture drawn as it is, pixel for pixel the same: every
// sum is the one it makes, in the same order and precision, with the three edges of a row in
// the lanes of one register (IEEE sums and quotients are the same in either), so the run of a row
// comes from one division and a test of a pixel from one comparison. Lane 3 always passes.
void SoftwareCanvas::DrawTexturedRows(const Triangle& t, int rowFrom, int rowTo) {
    const __m128 wr = _mm_set_ps(1, t.wr[2], t.wr[1], t.wr[0]), wdy = _mm_set_ps(0, t.wdy[2], t.wdy[1], t.wdy[0]);
    const __m128 wdx = _mm_set_ps(0, t.wdx[2], t.wdx[1], t.wdx[0]);
    // Where an edge's pixels lie: right of it (it raises the start of the run), left of it (it
    // lowers the end), or along a row (everything or nothing).
    const __m128 zero = _mm_setzero_ps();
    const int rightOf = _mm_movemask_ps(_mm_cmpgt_ps(wdx, zero)) & 7, leftOf = _mm_movemask_ps(_mm_cmplt_ps(wdx, zero)) & 7;
    const int along = 7 & ~(rightOf | leftOf);
    const __m128 notOwn = _mm_castsi128_ps(_mm_set_epi32(0, t.own[2] ? 0 : -1, t.own[1] ? 0 : -1, t.own[0] ? 0 : -1));
    // 1 over 0 in the lanes that divide by nothing: their quotients are never read.
    const __m128 divisor = _mm_or_ps(_mm_and_ps(_mm_cmpneq_ps(wdx, zero), wdx), _mm_andnot_ps(_mm_cmpneq_ps(wdx, zero), _mm_set1_ps(1)));
    const __m128 lowest = _mm_set1_ps(-1.0f), highest = _mm_set1_ps(float(w_) + 1);
    const std::uint32_t* texels = t.img->argb.data();
    const int W = t.img->width, H = t.img->height;
    const std::int64_t uLimit = std::int64_t(W) << 16, vLimit = std::int64_t(H) << 16;
    const std::int64_t uStep = t.uStep, vStep = t.vStep;
    const __m128i izero = _mm_setzero_si128();
    // Outside when any edge is below zero, or at zero and does not own its pixel centres.
    auto outside = [&](__m128 rowW, int x) {
        const __m128 w = _mm_add_ps(rowW, _mm_mul_ps(wdx, _mm_set1_ps(float(x - t.minX))));
        return _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(w, zero), _mm_and_ps(_mm_cmpeq_ps(w, zero), notOwn))) != 0;
    };
    for (int y = rowFrom; y <= rowTo; ++y) {
        const float dyRows = float(y - t.minY);
        const __m128 rowW = _mm_add_ps(wr, _mm_mul_ps(wdy, _mm_set1_ps(dyRows)));
        if (along && (_mm_movemask_ps(_mm_cmplt_ps(rowW, zero)) & along)) continue;
        // Each edge solved for x (clamped, then rounded down or up: the same as rounding first, the
        // bounds being whole numbers).
        const __m128 q = _mm_min_ps(_mm_max_ps(_mm_div_ps(_mm_sub_ps(zero, rowW), divisor), lowest), highest);
        const __m128i tq = _mm_cvttps_epi32(q);
        const __m128 fq = _mm_cvtepi32_ps(tq);
        alignas(16) std::int32_t down[4], up[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(down), _mm_add_epi32(tq, _mm_castps_si128(_mm_cmpgt_ps(fq, q))));
        _mm_store_si128(reinterpret_cast<__m128i*>(up), _mm_sub_epi32(tq, _mm_castps_si128(_mm_cmplt_ps(fq, q))));
        int lo = t.minX, hi = t.maxX;
        for (int k = 0; k < 3; ++k) {
            if (rightOf & (1 << k)) lo = std::max(lo, t.minX + down[k]);
            if (leftOf & (1 << k)) hi = std::min(hi, t.minX + up[k]);
        }
        while (lo <= hi && outside(rowW, lo)) ++lo;
        while (hi >= lo && outside(rowW, hi)) --hi;
        if (lo > hi) continue;
        const float ox = float(lo - t.minX);
        std::int64_t u = std::int64_t(std::floor((t.ur + t.udy * dyRows + t.udx * ox) * 65536.0f));
        std::int64_t v = std::int64_t(std::floor((t.vr + t.vdy * dyRows + t.vdx * ox) * 65536.0f));
        std::uint32_t* d = pixels_ + size_t(y) * size_t(pitch_);
        const int skip = std::max(0, clip_.x0 - lo);
        hi = std::min(hi, clip_.x1 - 1);
        if (lo + skip > hi) continue;
        u += std::int64_t(skip) * uStep;
        v += std::int64_t(skip) * vStep;
        int x = lo + skip;
        const std::int64_t last = hi - x, uEnd = u + last * uStep, vEnd = v + last * vStep;
        if (!(std::min(u, uEnd) >= 0 && std::max(u, uEnd) < uLimit && std::min(v, vEnd) >= 0 && std::max(v, vEnd) < vLimit)) {
            // Ends outside the picture: clamped texels, one at a time.
            for (; x <= hi; ++x, u += uStep, v += vStep) {
                const std::uint32_t s = texels[size_t(Wrap(v, H)) * size_t(W) + size_t(Wrap(u, W))];
                const std::uint32_t sa = s >> 24;
                if (sa) d[x] = sa == 255 ? s : Over(d[x], s);
            }
            continue;
        }
        // Inside the picture throughout: coordinates fit 32 bits, rows and columns 16, so a lane's
        // texel is row·W + column from one multiply-add; lanes step four pixels in wrapping sums,
        // exact wherever they are read.
        const int from = x;
        TexelLanes lanes(u, v, uStep, vStep, W);
        alignas(16) std::int32_t at[4];
        for (; x + 4 <= hi + 1; x += 4) {
            lanes.Next(at);
            const __m128i src = _mm_set_epi32(int(texels[at[3]]), int(texels[at[2]]), int(texels[at[1]]), int(texels[at[0]]));
            Put4(d + x, src);
        }
        if (x > hi) continue;
        if (x + 4 <= w_) {
            // The last one to three pixels as one group: the lanes past the run read the group's
            // first texel and keep the pixel they cover.
            lanes.Next(at);
            const int n = hi + 1 - x;
            const __m128i keep = _mm_cmpgt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(n - 1));
            const __m128i src = _mm_andnot_si128(keep, _mm_set_epi32(int(texels[n > 3 ? at[3] : at[0]]), int(texels[n > 2 ? at[2] : at[0]]),
                                                                     int(texels[n > 1 ? at[1] : at[0]]), int(texels[at[0]])));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            Over4<false>(d + x, src, izero);
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_and_si128(keep, before), _mm_andnot_si128(keep, after)));
            continue;
        }
        const std::int64_t done = x - from;
        u += done * uStep;
        v += done * vStep;
        for (; x <= hi; ++x, u += uStep, v += vStep) {
            const std::uint32_t s = texels[size_t(v >> 16) * size_t(W) + size_t(u >> 16)];
            const std::uint32_t sa = s >> 24;
            if (sa) d[x] = sa == 255 ? s : Over(d[x], s);
        }
    }
}
#endif

}  // namespace engine
