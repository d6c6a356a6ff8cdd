// What a frame redraws: the rectangles that changed since the last frame, and nothing at all
// when nothing changed. Played on a small offscreen scene whose pieces have known places.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/Texture.h"
#include "engine/render/SpriteRenderer.h"
#include "render_support.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Screen pixels of a world point: 1024x768, camera of size 7.5 at the origin (51.2 px a unit).
Vec2 Px(float x, float y) { return {512 + x * 51.2f, 384 - y * 51.2f}; }

bool Covered(const std::vector<PixelRect>& rects, Vec2 p) {
    for (auto& r : rects)
        if (p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1) return true;
    return false;
}

// Every point of a grid over the square of side `side` units around (x, y) is redrawn.
bool CoversSquare(const std::vector<PixelRect>& rects, float x, float y, float side) {
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            if (!Covered(rects, Px(x - side / 2 + side * i / 4.0f, y - side / 2 + side * j / 4.0f))) return false;
    return true;
}

long long Area(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (auto& r : rects) a += r.area();
    return a;
}

GameObject* Find(const char* name) { return Runtime::Get().activeScene().Find(name); }
SpriteRenderer* SpriteOf(const char* name) { return Find(name)->GetComponent<SpriteRenderer>(); }

// A: alone on the left; B and C overlap on the right (C on top). Each is 1.6 units square.
struct Fixture {
    testing_support::TempAssets assets;
    std::unique_ptr<Runner> runner;
    void Open() {
        render_test::WritePicture(assets.root() / "resources/Textures/white.png", 16, 16, 0xffffffff);
        render_test::WritePicture(assets.root() / "resources/Textures/red.png", 16, 16, 0xff0000ff);
        auto sprite = [](const char* name, float x, int order, const char* colour) {
            return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
                   R"(, 0, 0], "scale": [10, 10, 1], "components": [{"type": "SpriteRenderer", "sprite": "white", "sortingOrder": )" +
                   std::to_string(order) + R"(, "color": ")" + colour + R"("}]})";
        };
        assets.Scene("s", std::string(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "backgroundColor": "#204080"}]}, )") +
                              sprite("A", -4, 0, "#ffffff") + ", " + sprite("B", 4, 1, "#30c060") + ", " + sprite("C", 4.8f, 2, "#c03060") +
                              "]}");
        RunOptions o;
        o.headless = true;
        o.wantScreenshots = true;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        runner = std::make_unique<Runner>(o);
        ASSERT_TRUE(runner->Open("s"));
        runner->Step(3);
    }
};

TEST(Damage, AFrameRedrawsWhatChangedAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<float, float>> redrawn;  // centres of 1.6-unit squares that must be redrawn
        std::vector<std::pair<float, float>> kept;     // world points that must not be
        float side = 1.5f;
    };
    const Case cases[] = {
        {"a moved sprite: its old and new place", [] { Find("A")->transform().SetLocalPosition({-2, 2, 0}); },
         {{-4, 0}, {-2, 2}}, {{4, 0}, {0, -4}}},
        {"a changed alpha", [] { SpriteOf("B")->SetColor(Color(0.19f, 0.75f, 0.38f, 0.5f)); }, {{4, 0}}, {{-4, 0}}},
        {"a changed colour", [] { SpriteOf("A")->SetColor(Color(1, 1, 0, 1)); }, {{-4, 0}}, {{4, 0}}},
        {"another picture", [] { (void)SpriteOf("A")->SetSprite("red"); }, {{-4, 0}}, {{4, 0}}},
        {"a hidden sprite", [] { Find("A")->SetActive(false); }, {{-4, 0}}, {{4, 0}}},
        {"two overlapping sprites swap their order", [] {
             SpriteOf("B")->SetSortingOrder(3);
         }, {{4.4f, 0}}, {{-4, 0}, {0, 5}}, 0.7f},  // where they overlap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.Open();
        c.change();
        f.runner->Step();
        const FrameStats& s = RenderDevice::lastFrame();
        EXPECT_TRUE(s.drew);
        for (auto [x, y] : c.redrawn) EXPECT_TRUE(CoversSquare(s.dirty, x, y, c.side)) << x << ", " << y;
        for (auto [x, y] : c.kept) EXPECT_FALSE(Covered(s.dirty, Px(x, y))) << x << ", " << y;
        // Little more than the squares themselves (82 px wide) with their one-pixel margins.
        EXPECT_LE(Area(s.dirty), (long long)c.redrawn.size() * 3 * 90 * 90) << "redrew far more than changed";
    }
}

TEST(Damage, AnUnchangedFrameDrawsAndPresentsNothingAndACameraMoveRedrawsTheScreen) {
    Fixture f;
    f.Open();
    f.runner->Step();
    EXPECT_FALSE(RenderDevice::lastFrame().drew);
    EXPECT_FALSE(RenderDevice::lastFrame().presented);
    EXPECT_TRUE(RenderDevice::lastFrame().dirty.empty());

    Find("Main Camera")->transform().SetLocalPosition({0.5f, 0, -10});
    f.runner->Step();
    ASSERT_EQ(RenderDevice::lastFrame().dirty.size(), 1u);
    EXPECT_EQ(RenderDevice::lastFrame().dirty[0], (PixelRect{0, 0, 1024, 768}));
    EXPECT_TRUE(RenderDevice::lastFrame().presented);

    // A screenshot of an unchanged screen still has the frame's pixels, without redrawing.
    f.runner->Step();
    auto file = f.assets.root() / "still.png";
    ASSERT_TRUE(CaptureScreenshot(file));
    f.runner->Step();
    EXPECT_EQ(RenderDevice::lastFrame().pixelsRedrawn, 0);
    auto pic = render_test::ReadPicture(file);
    ASSERT_TRUE(pic.ok());
    Vec2 a = Px(-4 - 0.5f, 0);  // A, moved half a unit left on the screen with the camera
    EXPECT_TRUE(render_test::Near(pic.At(int(a.x), int(a.y)), render_test::Hex(0xffffff), 2)) << render_test::Show(pic.At(int(a.x), int(a.y)));
    EXPECT_TRUE(render_test::Near(pic.At(5, 5), render_test::Hex(0x204080), 2));
}

// The order rule on bare items: only items that changed places in the order are redrawn, and
// of two that swapped at least one is.
TEST(Damage, ItemsThatKeepTheirOutputButChangeTheirOrderAreRedrawn) {
    const PixelRect screen{0, 0, 100, 100};
    auto item = [](std::uint64_t key, int x) { return DrawItem{key, key * 7, PixelRect{x, 0, x + 10, 10}}; };
    FrameDamage d;
    std::vector<PixelRect> out;
    std::vector<DrawItem> first = {item(1, 0), item(2, 20), item(3, 40), item(4, 60)};
    d.Compare(first, screen, out);
    ASSERT_EQ(out.size(), 1u) << "the first frame is new everywhere";
    // Old A B C D, new C D A B: B and D swapped too, though neither one's neighbour changed.
    out.clear();
    std::vector<DrawItem> second = {item(3, 40), item(4, 60), item(1, 0), item(2, 20)};
    d.Compare(second, screen, out);
    auto has = [&](int x) { return Covered(out, {float(x + 5), 5}); };
    EXPECT_TRUE(has(0) || has(40)) << "A or C";
    EXPECT_TRUE(has(20) || has(60)) << "B or D";
    EXPECT_TRUE(has(20) || has(40)) << "B or C";
    EXPECT_TRUE(has(0) || has(60)) << "A or D";
    EXPECT_EQ(out.size(), 2u) << "two of the four moved in the order";
    out.clear();
    std::vector<DrawItem> same = {item(3, 40), item(4, 60), item(1, 0), item(2, 20)};
    d.Compare(same, screen, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace

namespace {

// A picture whose texels all differ; `solid` ones have no see-through texel.
TexturePtr Pattern(int w, int h, bool solid) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pic) return nullptr;
    for (int y = 0; y < pic->h; ++y)
        for (int x = 0; x < pic->w; ++x) {
            auto* p = static_cast<std::uint8_t*>(pic->pixels) + y * pic->pitch + x * 4;
            p[0] = std::uint8_t(x * 7);
            p[1] = std::uint8_t(y * 9);
            p[2] = std::uint8_t(x * y);
            p[3] = solid ? 255 : std::uint8_t((x + y) % 3 == 0 ? 255 : (x / 4 + y / 4) % 2 ? 0 : (x * 31 + y * 17) % 256);
        }
    return Texture::FromSurface(pic, solid ? "solid" : "pattern");
}

// What `draw` leaves on a clear 200x200 canvas, drawn whole or tile by tile under clips, with the
// canvas's shortcuts on or off.
std::vector<std::uint32_t> CanvasPixels(bool shortcuts, bool clipped, const std::function<void(SoftwareCanvas&)>& draw) {
    SoftwareCanvas::SetFastPaths(shortcuts);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<std::uint32_t> out;
    if (s) {
        SoftwareCanvas canvas(s);
        if (!clipped) draw(canvas);
        for (int y = 0; clipped && y < 200; y += 23)
            for (int x = 0; x < 200; x += 13) {
                canvas.SetClip({x, y, x + 13, y + 23});
                draw(canvas);
            }
        for (int y = 0; y < 200; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + 200);
        }
        SDL_FreeSurface(s);
    }
    SoftwareCanvas::SetFastPaths(true);
    return out;
}

// The canvas clipped to any rectangle draws exactly the pixels it draws unclipped: tinted,
// see-through and solid pictures, upright and turned, per-vertex colours, every blend.
TEST(Damage, TheClippedCanvasDrawsThePixelsOfTheWholeOne) {
    const TexturePtr texture = Pattern(37, 29, false);
    ASSERT_NE(texture, nullptr);
    struct Quad {
        float x0, y0, x1, y1;
        std::uint8_t r, g, b, a;
        BlendMode blend;
        bool turned;
    };
    const Quad quads[] = {
        {10.3f, 12.7f, 190.6f, 150.2f, 255, 255, 255, 255, BlendMode::Alpha, false},  // plain
        {33.1f, 40.4f, 170.9f, 180.8f, 200, 120, 60, 180, BlendMode::Alpha, false},   // tinted, see-through
        {5.5f, 100.5f, 61.2f, 197.3f, 255, 200, 255, 255, BlendMode::Additive, false},
        {120.2f, 20.6f, 199.4f, 90.1f, 180, 180, 255, 200, BlendMode::Multiply, false},
        {50.7f, 60.2f, 150.3f, 160.9f, 90, 255, 140, 230, BlendMode::Alpha, true},  // turned: triangles
    };
    auto draw = [&](SoftwareCanvas& c) {
        c.Clear(Color(0.2f, 0.3f, 0.4f, 1));
        for (const Quad& q : quads) {
            DrawVertex v[4] = {{q.x0, q.y0, q.r, q.g, q.b, q.a, 0, 0}, {q.x1, q.y0, q.r, q.g, q.b, q.a, 1, 0},
                               {q.x1, q.y1, q.r, q.g, q.b, q.a, 1, 1}, {q.x0, q.y1, q.r, q.g, q.b, q.a, 0, 1}};
            if (q.turned) {
                v[0].x += 9;
                v[2].x -= 7;
                v[1].r = 10;  // and colours that vary across it
                v[3].a = 90;
            }
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            c.Submit(texture.get(), q.blend, v, 4, idx, 6);
        }
    };
    // Bands of odd widths and heights that tile the picture, so every pixel is drawn once clipped.
    const auto whole = CanvasPixels(true, false, draw), parts = CanvasPixels(true, true, draw);
    ASSERT_EQ(whole.size(), 200u * 200u);
    ASSERT_EQ(parts.size(), whole.size());
    int differ = 0;
    for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != parts[i];
    EXPECT_EQ(differ, 0) << "pixels that differ";
}

}  // namespace

namespace {

// The shortcuts (solid pictures copied, pictures at their own size read straight, triangles that
// stay inside their picture read unclamped, four pixels at a time) draw what the general path
// draws, whole and clipped.
TEST(Damage, TheCanvasShortcutsDrawThePixelsOfTheGeneralPath) {
    auto see = Pattern(40, 30, false), solid = Pattern(33, 21, true);
    ASSERT_TRUE(see && solid);
    struct Quad {
        const Texture* texture;
        float x0, y0, x1, y1;  // screen corners
        float u0, v0, u1, v1;
        std::uint8_t a;
        int turn;  // pixels the top corners are pushed sideways: triangles
    };
    const Quad quads[] = {
        {solid.get(), -3, 4, 30, 25, 0, 0, 1, 1, 255, 0},                    // solid, at its own size, partly off the picture
        {solid.get(), 20.5f, 30.5f, 130.2f, 170.9f, 0, 0, 1, 1, 255, 0},     // solid, scaled
        {see.get(), 101, 7, 141, 37, 0, 0, 1, 1, 255, 0},                    // see-through, at its own size
        {see.get(), 150, 40, 191, 71, 0, 0, 1, 1, 255, 0},                   // a pixel wider than the picture
        {see.get(), 150.3f, 10.2f, 110.1f, 60.7f, 0, 0, 1, 1, 255, 0},       // see-through, mirrored
        {see.get(), 40, 120, 80, 150, 0, 0, 1, 1, 180, 0},                   // at its own size, faded
        {see.get(), 60.4f, 60.6f, 180.3f, 140.2f, 0.1f, 0.15f, 0.9f, 0.85f, 255, 9},  // turned, inside the picture
        {solid.get(), 5.2f, 150.7f, 95.8f, 199.1f, 0, 0, 1, 1, 255, -6},     // turned, to the picture's edges
        {see.get(), 110.5f, 150.2f, 190.5f, 195.6f, 0.2f, 0.1f, 1.03f, 1.02f, 255, 5},  // turned, a little past them
    };
    auto draw = [&](SoftwareCanvas& c) {
        c.Clear(Color(0.2f, 0.3f, 0.4f, 1));
        for (const Quad& q : quads) {
            DrawVertex v[4] = {{q.x0, q.y0, 255, 255, 255, q.a, q.u0, q.v0}, {q.x1, q.y0, 255, 255, 255, q.a, q.u1, q.v0},
                               {q.x1, q.y1, 255, 255, 255, q.a, q.u1, q.v1}, {q.x0, q.y1, 255, 255, 255, q.a, q.u0, q.v1}};
            v[0].x += float(q.turn);
            v[1].x += float(q.turn);
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            c.Submit(q.texture, BlendMode::Alpha, v, 4, idx, 6);
        }
    };
    auto picture = [&](bool shortcuts, bool clipped) { return CanvasPixels(shortcuts, clipped, draw); };
    const auto general = picture(false, false);
    ASSERT_EQ(general.size(), 200u * 200u);
    auto differ = [&](const std::vector<std::uint32_t>& p) {
        int n = 0;
        for (size_t i = 0; i < p.size(); ++i) n += p[i] != general[i];
        return n;
    };
    EXPECT_EQ(differ(picture(true, false)), 0) << "pixels that differ, whole";
    EXPECT_EQ(differ(picture(true, true)), 0) << "pixels that differ, clipped";
}

// Turned pictures (skeleton parts) go through the canvas's row shortcut: every row, run, texel and
// blend must come out as the general path's, whatever the transform, and wherever the part is
// cut by the clip or the canvas edge. Each case is drawn alone over a backdrop, so a failure names it.
TEST(Damage, TurnedPicturesDrawThePixelsOfTheGeneralPath) {
    auto see = Pattern(40, 30, false), big = Pattern(160, 120, false), solid = Pattern(33, 21, true);
    ASSERT_TRUE(see && big && solid);
    struct Case {
        const char* what;
        const Texture* texture;
        float cx, cy;      // centre on the canvas
        float w, h;        // size on the canvas
        float degrees;     // turn
        bool mirrored;     // the picture's u runs right to left
        float u0, v0, u1, v1;
        std::uint8_t grey, a;  // vertex colour
    };
    const Case cases[] = {
        {"turned a little", see.get(), 60.3f, 50.7f, 80, 60, 3, false, 0, 0, 1, 1, 255, 255},
        {"turned the other way, mirrored", see.get(), 120.6f, 70.2f, 70, 52, -7.5f, true, 0, 0, 1, 1, 255, 255},
        {"hardly turned (edges all but level)", see.get(), 100.5f, 100.5f, 90, 40, 0.01f, false, 0, 0, 1, 1, 255, 255},
        {"turned past a right angle", see.get(), 99.9f, 101.1f, 60, 90, 97, false, 0, 0, 1, 1, 255, 255},
        {"at 45 degrees, solid", solid.get(), 80.25f, 120.75f, 66, 42, 45, false, 0, 0, 1, 1, 255, 255},
        {"shrunk to a third (a smaller copy)", big.get(), 101.4f, 98.6f, 53, 40, 12, false, 0, 0, 1, 1, 255, 255},
        {"grown fourfold", see.get(), 90.1f, 110.4f, 160, 120, -4, true, 0, 0, 1, 1, 255, 255},
        {"a few pixels wide (runs shorter than four)", see.get(), 50.5f, 60.5f, 3.3f, 40, 2, false, 0, 0, 1, 1, 255, 255},
        {"a region of the picture", see.get(), 110.2f, 90.8f, 70, 60, 5, false, 0.25f, 0.1f, 0.75f, 0.8f, 255, 255},
        {"reading a little past the picture", see.get(), 100.7f, 100.3f, 80, 64, -2, false, -0.02f, -0.03f, 1.02f, 1.03f, 255, 255},
        {"cut by the canvas's left and top edges", see.get(), 8.5f, 6.5f, 70, 50, 8, false, 0, 0, 1, 1, 255, 255},
        {"cut by the canvas's right and bottom edges", see.get(), 196.5f, 195.5f, 70, 50, -8, true, 0, 0, 1, 1, 255, 255},
        {"tinted (the general rows)", see.get(), 100.5f, 100.5f, 80, 60, 6, false, 0, 0, 1, 1, 180, 255},
        {"faded (the general rows)", see.get(), 100.5f, 100.5f, 80, 60, -6, false, 0, 0, 1, 1, 255, 128},
    };
    auto draw = [](SoftwareCanvas& canvas, const Case& c) {
        canvas.Clear(Color(0.2f, 0.3f, 0.4f, 1));
        const float r = c.degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
        const float lx[4] = {-c.w / 2, c.w / 2, c.w / 2, -c.w / 2}, ly[4] = {c.h / 2, c.h / 2, -c.h / 2, -c.h / 2};
        const float ul = c.mirrored ? c.u1 : c.u0, ur = c.mirrored ? c.u0 : c.u1;
        const float us[4] = {ul, ur, ur, ul}, vs[4] = {c.v1, c.v1, c.v0, c.v0};
        DrawVertex v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = {c.cx + cs * lx[k] - sn * ly[k], c.cy + sn * lx[k] + cs * ly[k], c.grey, c.grey, c.grey, c.a, us[k], vs[k]};
        const int idx[6] = {0, 1, 2, 0, 2, 3};  // as the draw context emits a quad
        canvas.Submit(c.texture, BlendMode::Alpha, v, 4, idx, 6);
    };
    auto picture = [&](const Case& c, bool shortcuts, bool clipped) {
        return CanvasPixels(shortcuts, clipped, [&](SoftwareCanvas& canvas) { draw(canvas, c); });
    };
    const std::vector<std::uint32_t> blank = [&] {
        Case nothing = cases[0];
        nothing.a = 0;
        return picture(nothing, false, false);
    }();
    for (const Case& c : cases) {
        const auto general = picture(c, false, false);
        ASSERT_EQ(general.size(), 200u * 200u);
        int drawn = 0, whole = 0, cut = 0;
        const auto fast = picture(c, true, false), tiles = picture(c, true, true);
        for (size_t i = 0; i < general.size(); ++i) {
            drawn += general[i] != blank[i];
            whole += fast[i] != general[i];
            cut += tiles[i] != general[i];
        }
        EXPECT_GT(drawn, 20) << c.what << ": the case draws something";
        EXPECT_EQ(whole, 0) << c.what << ": pixels that differ, drawn whole";
        EXPECT_EQ(cut, 0) << c.what << ": pixels that differ, drawn in clipped tiles";
    }
}

// Renderers that have not changed for a while are drawn once, into the backdrop, and changed
// rectangles start from a copy of it; where a settled renderer lies above a changing one, the
// rectangle is drawn in full. Either way every frame matches the same frame drawn whole.
TEST(Damage, ChangedRectanglesStartFromTheBackdropOfTheSettledRenderers) {
    Fixture f;
    f.Open();
    RenderDevice::SetCheckPartialRedraw(true);
    f.runner->Step(40);  // everything settles
    struct Case {
        const char* what;
        std::function<void(int)> change;
    };
    const Case cases[] = {
        {"A moves, nothing above it", [](int i) { Find("A")->transform().SetLocalPosition({-4, 0.05f * float(i % 8 + 1), 0}); }},
        {"B moves under C, which stays", [](int i) { Find("B")->transform().SetLocalPosition({4 + 0.07f * float(i % 8 + 1), 0.1f, 0}); }},
        {"C fades over B", [](int i) { SpriteOf("C")->SetColor(Color(0.75f, 0.19f, 0.38f, 0.4f + 0.05f * float(i % 8 + 1))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long long over = 0;
        for (int i = 0; i < 12; ++i) {
            c.change(i);
            f.runner->Step();
            const FrameStats& s = RenderDevice::lastFrame();
            EXPECT_TRUE(s.drew) << "frame " << i;
            EXPECT_EQ(s.pixelsUnlikeWhole, 0) << "frame " << i;
            over += s.pixelsOverBackdrop;
        }
        EXPECT_GT(over, 0) << "the backdrop was drawn over";
    }
    RenderDevice::SetCheckPartialRedraw(false);
}

// A mesh in two parts, two squares 1.6 units wide at (-4, -4) and (4, -4): one part moving
// redraws where it draws, not the other part; the same mesh in one part redraws both.
TEST(Damage, AMeshPartThatKeepsItsPixelsIsNotRedrawnWhenAnotherPartMoves) {
    auto square = [](float x, float y) {
        return std::vector<Vec3>{{x - 0.8f, y - 0.8f, 0}, {x + 0.8f, y - 0.8f, 0}, {x + 0.8f, y + 0.8f, 0}, {x - 0.8f, y + 0.8f, 0}};
    };
    for (bool parts : {true, false}) {
        SCOPED_TRACE(parts ? "two parts" : "one part");
        Fixture f;
        f.Open();
        RenderDevice::SetCheckPartialRedraw(true);
        auto* mesh = GameObject::Create("Mesh")->AddComponent<MeshRenderer>();
        auto place = [&](float rightY) {
            std::vector<Vec3> v = square(-4, -4);
            for (const Vec3& p : square(4, rightY)) v.push_back(p);
            mesh->mesh().SetVertices(std::move(v));
        };
        place(-4);
        mesh->mesh().SetTriangles({0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4});
        mesh->mesh().SetColors(std::vector<Color>(8, Color(0.9f, 0.6f, 0.2f, 0.8f)));
        if (parts) mesh->mesh().SetParts({{0, 4, 0, 6}, {4, 4, 6, 6}});
        f.runner->Step(3);
        place(-3.8f);
        f.runner->Step();
        const FrameStats& s = RenderDevice::lastFrame();
        EXPECT_EQ(s.pixelsUnlikeWhole, 0);
        EXPECT_TRUE(CoversSquare(s.dirty, 4, -3.9f, 1.5f)) << "the moved part";
        EXPECT_EQ(Covered(s.dirty, Px(-4, -4)), !parts) << "the part that kept its pixels";
        RenderDevice::SetCheckPartialRedraw(false);
    }
}

TEST(Damage, MeshPartsThatDoNotFitTheMeshAreRefusedByName) {
    struct Case {
        std::vector<Mesh::Part> parts;
        const char* says;
    };
    const Case cases[] = {
        {{{0, 4, 0, 6}, {4, 4, 6, 6}}, ""},
        {{{0, 4, 0, 6}, {4, 5, 6, 6}}, "parts[1]: vertices 4 + 5 lie beyond the 8 vertices"},
        {{{0, 4, 0, 7}}, "parts[0]: indices 0 + 7 are not whole triangles among the 12 indices"},
        {{{0, 4, 6, 12}}, "parts[0]: indices 6 + 12 are not whole triangles among the 12 indices"},
        {{{0, 4, 6, 6}}, "parts[0]: index 4 names a vertex of another part"},
    };
    for (const Case& c : cases) {
        Mesh m;
        m.SetVertices(std::vector<Vec3>(8));
        m.SetTriangles({0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4});
        m.SetParts(c.parts);
        EXPECT_EQ(m.Problem(), c.says);
    }
}

}  // namespace
