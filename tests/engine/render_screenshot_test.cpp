// What reaches the screen, read back from screenshots: the render test scene through the
// binary, and small scenes with known colours in-process.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "render_support.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;
using render_test::Hex;
using render_test::Near;
using render_test::Show;

namespace {

// Callers must check that TI_BINARY is set first, since building a std::string from the null that
// getenv gives would be undefined. The arguments go through the shell as one string, and both
// output streams are thrown away, so a test learns about the run only from the returned status and
// the files it wrote.
int RunBinary(const std::string& args) {
    const char* bin = std::getenv("TI_BINARY");
    std::string cmd = std::string(bin) + " " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

// Screen pixel of a world point for the 1024x768 screen and the usual camera (size 7.5 at 0, 0).
std::pair<int, int> At(float x, float y) { return {int(512 + x * 51.2f), int(384 - y * 51.2f)}; }

// Runs the whole program as a child process and judges it by the picture it leaves on disk. It is
// skipped where no binary is given, so the in-process tests below can run alone.
TEST(Screenshot, TheRenderTestSceneShowsItsPiecesWhereTheyBelong) {
    if (!std::getenv("TI_BINARY")) GTEST_SKIP() << "TI_BINARY is not set";
    testing_support::TempAssets tmp;
    const auto shot = tmp.root() / "rendertest.png";
    // The shot is asked for at 0.5 s and the run ends at 0.6 s, so the request must come before
    // the end or there would be no file to read.
    tmp.Write("script.txt", "at 0.5 screenshot " + shot.string() + "\n");
    int status = RunBinary("--headless --scene rendertest --run-for 0.6 --report " + (tmp.root() / "report.json").string() +
                     " --data-dir " + (tmp.root() / "data").string() + " --script " + (tmp.root() / "script.txt").string());
    ASSERT_EQ(status, 0);
    auto pic = render_test::ReadPicture(shot);
    ASSERT_TRUE(pic.ok()) << shot;
    EXPECT_EQ(pic.width, 1024);
    EXPECT_EQ(pic.height, 768);

    struct Probe {
        const char* what;
        std::pair<int, int> at;
        std::uint32_t colour;
        int tolerance;
    };
    // World points are turned into pixels by At: the red band at (-5.2, 0.975) becomes x = 512 -
    // 266.24 and y = 384 - 49.92, so pixel (245, 334). Each probe has its own tolerance, from 4
    // for the rainbow's bands to 60 for the soil.
    const Probe probes[] = {
        {"sky at the top", {300, 3}, 0x3aa6e8, 14},
        {"the rainbow's red band at its top", At(-5.2f, -3.0f + 3.975f), 0xe2483d, 4},
        {"the rainbow's green band, up its left side", At(-5.2f - 1.3125f, -3.0f + 2.273f), 0x6cc24a, 4},
        {"the panel's cream between two lines", At(1.2f, 1.8f + 0.55f), 0xfdf6e2, 14},
        {"the trail at its start", At(-9.25f, -6.0f), 0xffd23f, 14},
        {"the meadow's soil", {512, 760}, 0x8a5a35, 60},
    };
    for (auto& p : probes) {
        auto c = pic.At(p.at.first, p.at.second);
        EXPECT_TRUE(Near(c, Hex(p.colour), p.tolerance)) << p.what << ": " << Show(c) << " at " << p.at.first << "," << p.at.second;
    }

    // Each of the five lines of text puts ink on the panel.
    for (int line = 0; line < 5; ++line) {
        // Line centres go down from y = 4.0 to -0.4 in steps of 1.1, about 56 pixels. The search
        // window is 29 pixels high, so neighbouring windows don't overlap and one line's ink can't
        // count for another.
        float y = 1.8f + 2.2f - line * 1.1f;
        auto [cx, cy] = At(4.9f, y);
        int ink = 0;
        for (int yy = cy - 14; yy <= cy + 14; ++yy)
            for (int xx = cx - 200; xx <= cx + 200; ++xx) ink += Near(pic.At(xx, yy), Hex(0x2e2a47), 40);
        // The window holds 401 x 29 = 11629 pixels, so 300 dark ones is under 3 percent: enough to
        // show that text is there without depending on its exact glyphs.
        EXPECT_GT(ink, 300) << "line " << line;
    }
}

// An in-process run without a window that can still be captured. The assets are declared before
// the runner, so the runner is destroyed first, while the object owning its folder still exists.
// Extra resources have to be written into assets before Open, because loading the scene looks them
// up.
struct Offscreen {
    testing_support::TempAssets assets;
    std::unique_ptr<Runner> runner;
    // Writes a scene of one camera plus the given objects, then opens it. The objects are JSON
    // text without the outer brackets; an empty string also drops the comma, which would otherwise
    // leave the list malformed. The result is false when the content is refused, which some tests
    // expect.
    bool Open(const std::string& objects, int w = 1024, int h = 768) {
        // Plain white leaves a tint unchanged when multiplied, so the expected colours can be
        // worked out from the tint and the background alone.
        render_test::WritePicture(assets.root() / "resources/Textures/white.png", 16, 16, 0xffffffff);
        assets.Scene("s", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "backgroundColor": "#204080"}]})" + std::string(objects.empty() ? "" : ", ") + objects + "]}");
        RunOptions o;
        o.headless = true;
        o.wantScreenshots = true;
        o.width = w;
        o.height = h;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        runner = std::make_unique<Runner>(o);
        return runner->Open("s");
    }
    // Moves the run on by one frame as a side effect, so any frames a test needs for setup must be
    // stepped beforehand.
    render_test::Picture Shot() {
        auto file = assets.root() / "shot.png";
        bool written = false;
        // Acceptance and success are separate: the return value says the request was taken, and
        // the callback reports the write during the following Step. The callback holds a reference
        // to a local, so it has to run before this method returns.
        EXPECT_TRUE(CaptureScreenshot(file, [&](bool ok) { written = ok; }));
        runner->Step();
        EXPECT_TRUE(written);
        return render_test::ReadPicture(file);
    }
};

// Uses a size other than the default, so a renderer that ignored the run's width and height would
// fail both the size checks and the probes.
TEST(Screenshot, ColoursBlendAndTheScreenHasTheRunsSize) {
    Offscreen o;
    ASSERT_TRUE(o.Open(R"(
        {"name": "Red half", "position": [-2, 0, 0], "scale": [10, 10, 1],
         "components": [{"type": "SpriteRenderer", "sprite": "white", "color": [1, 0, 0, 0.5]}]},
        {"name": "Mesh", "position": [3, 0, 0], "components": [{"type": "MeshRenderer",
         "vertices": [[0, 0], [2, 0], [2, 2], [0, 2]], "triangles": [0, 1, 2, 0, 2, 3], "color": "#30c060"}]},
        {"name": "Mirror", "position": [0, -5, 0], "scale": [10, 10, 1],
         "components": [{"type": "SpriteRenderer", "sprite": "white", "flipX": true, "color": "#ffff00"}]})",
                       640, 480));
    o.runner->Step(2);
    auto pic = o.Shot();
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width, 640);
    EXPECT_EQ(pic.height, 480);
    // 640x480 at size 7.5: 32 px per unit; the centre is (320, 240).
    auto px = [](float x, float y) { return std::pair<int, int>{int(320 + x * 32), int(240 - y * 32)}; };
    struct Probe {
        const char* what;
        std::pair<int, int> at;
        std::uint32_t colour;
    };
    // Half red over #204080 gives (32 + 255) / 2 = 143.5 for red, 64 / 2 = 32 for green and 128 /
    // 2 = 64 for blue, hence 0x902040 after rounding. The mesh spans x 3 to 5 and y 0 to 2, so (4,
    // 1) is its middle, pixel (448, 208).
    const Probe probes[] = {
        {"the camera's background", {5, 5}, 0x204080},
        {"half-transparent red over the background", px(-2, 0), 0x902040},
        {"the mesh's flat colour", px(4, 1), 0x30c060},
        {"a mirrored sprite still covers its place", px(0, -5), 0xffff00},
    };
    for (auto& p : probes) {
        auto c = pic.At(p.at.first, p.at.second);
        EXPECT_TRUE(Near(c, Hex(p.colour), 3)) << p.what << ": " << Show(c);
    }
}

// Covers both ways of drawing a square, a mesh with its own triangles and a sprite, each turned so
// that the diagonal crosses the pixel grid at a slant.
TEST(Screenshot, HalfTransparentTurnedShapesShowNoSeamAlongTheirDiagonal) {
    // Each square is two triangles; a pixel drawn by both (or by neither) along the shared
    // edge would stand out as a line of double (or no) blending.
    Offscreen o;
    ASSERT_TRUE(o.Open(R"(
        {"name": "Mesh", "position": [-3, 0, 0], "rotation": 30, "components": [{"type": "MeshRenderer",
         "vertices": [[-2, -2], [2, -2], [2, 2], [-2, 2]], "triangles": [0, 1, 2, 0, 2, 3], "color": [1, 1, 1, 0.5]}]},
        {"name": "Sprite", "position": [3, 0, 0], "rotation": -20, "scale": [25, 25, 1],
         "components": [{"type": "SpriteRenderer", "sprite": "white", "color": [1, 1, 1, 0.5]}]})"));
    o.runner->Step(2);
    auto pic = o.Shot();
    ASSERT_TRUE(pic.ok());
    // Red tells the cases apart: one layer gives (32 + 255) / 2, about 144, a second would lift it
    // to about 200, and none would leave 32. The tolerance of 2 allows only for rounding.
    const render_test::Rgb once{144, 160, 192};  // white at half over #204080
    struct Shape {
        float cx, degrees, half;
    };
    for (const Shape& s : {Shape{-3, 30, 2}, Shape{3, -20, 2}}) {
        const float r = s.degrees * 3.14159265f / 180;
        // Stopping at 18 of 20 keeps t within 1.8 of a half side of 2, so no sample touches the
        // blended square's outer corners.
        for (int k = -18; k <= 18; ++k) {
            float t = k / 20.0f * s.half;  // along the diagonal from corner to corner, in the square's own space
            // Turns the point (t, t) by the shape's angle and moves it to the shape's centre. For
            // the mesh at t = 1.8 and 30 degrees this gives (-2.34, 2.46), which is pixel (392,
            // 258).
            float x = s.cx + t * std::cos(r) - t * std::sin(r), y = t * std::sin(r) + t * std::cos(r);
            auto [px, py] = At(x, y);
            auto c = pic.At(px, py);
            EXPECT_TRUE(Near(c, once, 2)) << "at " << t << " of the diagonal (" << px << "," << py << "): " << Show(c);
        }
    }
}

// Complements the turned shapes: there the samples fall near the edge, here the edge passes
// through the centres themselves, where only a tie-breaking rule decides which triangle owns the
// pixel.
TEST(Screenshot, PixelsExactlyOnASharedEdgeAreDrawnOnce) {
    // At 32 px per unit the square's corners fall on pixel corners, so its diagonal runs
    // through pixel centres: exactly the pixels the top-left rule gives to one triangle.
    Offscreen o;
    ASSERT_TRUE(o.Open(R"({"name": "Mesh", "components": [{"type": "MeshRenderer",
         "vertices": [[-2, -1], [0, -1], [0, 1], [-2, 1]], "triangles": [0, 1, 3, 1, 2, 3], "color": [1, 1, 1, 0.5]}]})",
                       640, 480));
    o.runner->Step(2);
    auto pic = o.Shot();
    ASSERT_TRUE(pic.ok());
    const render_test::Rgb once{144, 160, 192};
    int checked = 0;
    for (int i = 0; i < 64; ++i) {
        // Vertex 3 at (-2, 1) lands on pixel corner (256, 208) and vertex 1 at (0, -1) on (320,
        // 272), so the shared edge goes down one pixel for each pixel across, 64 in all.
        int x = 256 + i, y = 208 + i;  // the centre (x + 0.5, y + 0.5) lies on the shared edge
        auto c = pic.At(x, y);
        EXPECT_TRUE(Near(c, once, 2)) << x << "," << y << ": " << Show(c);
        ++checked;
    }
    // The square's left side is at x = 256. Bare background six pixels further left shows that the
    // colour measured above comes from the square.
    EXPECT_TRUE(Near(pic.At(250, 240), render_test::Hex(0x204080), 2)) << "outside the square";
    EXPECT_EQ(checked, 64);
}

TEST(Screenshot, AWindowWithoutHardwareFallsBackToSoftwareAndFollowsItsSize) {
    // The tests' video driver has no hardware renderer: the window must still draw.
    testing_support::TempAssets assets;
    assets.Scene("w", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "backgroundColor": "#10a050"}]}]})");
    RunOptions o;
    o.headless = false;
    o.width = 400;
    o.height = 300;
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    testing_support::LogCapture log;
    Runner runner(o);
    ASSERT_TRUE(runner.Open("w"));
    ASSERT_TRUE(RenderDevice::active());
    ASSERT_TRUE(RenderDevice::window());
    EXPECT_TRUE(RenderDevice::software());
    EXPECT_EQ(Screen::width(), 400);
    runner.Step(2);
    auto file = assets.root() / "window.png";
    // The window test goes through the hook, which takes a path and no callback, so success of the
    // write shows only in the file itself.
    ASSERT_TRUE(Runner::screenshotHook());
    EXPECT_TRUE(Runner::screenshotHook()(file.string()));
    runner.Step();
    // Has to come between the step that takes the shot and the reading of the file, which might
    // otherwise not be complete yet.
    RenderDevice::FinishScreenshots();  // a window writes them in the background
    auto pic = render_test::ReadPicture(file);
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width, 400);
    EXPECT_EQ(pic.height, 300);
    EXPECT_TRUE(Near(pic.At(200, 150), Hex(0x10a050), 2)) << Show(pic.At(200, 150));
}

TEST(Materials, AMaterialGivesItsPictureTintAndShaderToRenderersThatLackThem) {
    Offscreen o;
    // Written before Open because the renderers resolve their material while the scene loads. The
    // alpha 0x80 is 128 of 255, the half that both expected colours below rely on.
    o.assets.Resource("Materials/glow", R"({"shader": "Particles/Additive", "sprite": "white", "color": "#ff000080"})");
    ASSERT_TRUE(o.Open(R"(
        {"name": "Glow", "position": [-3, 0, 0], "components": [{"type": "MeshRenderer", "material": "glow",
         "vertices": [[0, 0], [2, 0], [2, 2], [0, 2]], "triangles": [0, 1, 2, 0, 2, 3], "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]]}]},
        {"name": "Own", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "material": "glow", "blend": "multiply",
         "color": "#00ff00", "vertices": [[0, 0], [2, 0], [2, 2], [0, 2]], "triangles": [0, 1, 2, 0, 2, 3]}]})"));
    o.runner->Step(2);
    auto* glow = Runtime::Get().activeScene().Find("Glow")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(glow->sharedMaterial());
    // Compares pointers, not contents: two renderers naming the same material must get the same
    // object.
    EXPECT_EQ(glow->sharedMaterial(), Runtime::Get().activeScene().Find("Own")->GetComponent<MeshRenderer>()->sharedMaterial())
        << "one material, shared";
    EXPECT_EQ(glow->sharedMaterial()->blend(), BlendMode::Additive);
    auto pic = o.Shot();
    ASSERT_TRUE(pic.ok());
    // Red at half added to #204080; the other keeps its own multiply and tint: green × red = black.
    auto added = pic.At(At(-2, 1).first, At(-2, 1).second);
    // Additive blending keeps the background and adds red times alpha: 0x20 + 0x80 = 0xa0, while
    // green and blue stay at 0x40 and 0x80.
    EXPECT_TRUE(Near(added, Hex(0xa04080), 3)) << Show(added);
    auto own = pic.At(At(4, 1).first, At(4, 1).second);
    // The renderer's blend replaces the material's, but the two colours multiply, alpha included:
    // (0, 1, 0, 1) times (1, 0, 0, 0.5) is black at half. Each background channel is halved, so
    // 0x204080 becomes 0x102040.
    EXPECT_TRUE(Near(own, Hex(0x102040), 3)) << "multiplied by black at half: " << Show(own);
}

TEST(Materials, ShadersAreFoundByNameAndBadMaterialsAreNamed) {
    ASSERT_TRUE(Shader::Find("Sprites/Default"));
    EXPECT_EQ(Shader::Find("Particles/Additive")->blend, BlendMode::Additive);
    EXPECT_EQ(Shader::Find("Sprites/Multiply")->blend, BlendMode::Multiply);
    EXPECT_FALSE(Shader::Find("Custom/Water"));
    const std::pair<const char*, const char*> bad[] = {
        {R"({"shader": "Custom/Water"})", "shader: unknown shader 'Custom/Water'"},
        {R"({"sprite": "nothing/here"})", "sprite: there is no sprite 'nothing/here'"},
        {R"({"color": "red"})", "color: expected"},
    };
    // Each case gets fresh assets and a fresh log, so a message from one bad material can't
    // satisfy the next.
    for (auto& [json, says] : bad) {
        Offscreen o;
        o.assets.Resource("Materials/bad", json);
        testing_support::LogCapture log;
        EXPECT_FALSE(o.Open(R"({"name": "M", "components": [{"type": "MeshRenderer", "material": "bad"}]})")) << json;
        EXPECT_TRUE(log.Contains(says)) << json << "\n" << log.Errors();
        // Two messages are needed: the first names the faulty field inside the material, this one
        // the renderer's field that asked for it.
        EXPECT_TRUE(log.Contains("material: the material 'bad' cannot be used")) << log.Errors();
    }
}

TEST(Screenshot, FailuresAreReportedAndTheRunGoesOn) {
    Offscreen o;
    ASSERT_TRUE(o.Open(""));
    testing_support::LogCapture log;
    // Starts as true so that false afterwards proves the callback ran and reported failure, not
    // that it was never called.
    bool written = true;
    // The missing folder doesn't make the request itself fail; the error appears only when the
    // following Step tries to write the file.
    EXPECT_TRUE(CaptureScreenshot(o.assets.root() / "no/such/folder/x.png", [&](bool ok) { written = ok; }));
    o.runner->Step();
    EXPECT_FALSE(written);
    EXPECT_TRUE(log.Contains("screenshot " + (o.assets.root() / "no/such/folder/x.png").string() + " could not be written"))
        << log.Errors();
    o.runner->Step();
    auto pic = o.Shot();
    EXPECT_TRUE(pic.ok()) << "the next one works";

    // Without anything rendering there is nothing to capture.
    o.runner.reset();
    // With the runner gone the request is refused at once through the return value, unlike a
    // failed write. The callback can be left out.
    EXPECT_FALSE(CaptureScreenshot(o.assets.root() / "y.png"));
}

}  // namespace
