// What a frame redraws: the rectangles that changed since the last frame, and nothing at all
// when nothing changed. Played on a small offscreen scene whose pieces have known places.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderBackend.h"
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
