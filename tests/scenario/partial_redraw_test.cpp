// A frame that redraws only what changed shows exactly the picture of the same frame drawn whole:
// every frame of the landed scenes is drawn both ways and compared pixel for pixel, offscreen and
// in a window that is resized on the way; and screenshots match whichever way they were drawn.
#include <cstdio>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/platform/Screen.h"
#include "engine/render/RenderBackend.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

class PartialRedraw : public Scenario, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { engine::RenderDevice::SetCheckPartialRedraw(true); }
    void TearDown() override {
        engine::RenderDevice::SetCheckPartialRedraw(false);
        Scenario::TearDown();
    }
};

// Plays `frames` frames; returns how many were redrawn in part, failing on any that differs.
// `overBackdrop` adds up the pixels redrawn over the backdrop.
int PlayAndCompare(engine::Runner& runner, int frames, const std::string& what, long long* overBackdrop = nullptr) {
    int partial = 0;
    for (int i = 0; i < frames; ++i) {
        runner.Step();
        const auto& s = engine::RenderDevice::lastFrame();
        if (!s.drew) continue;
        EXPECT_EQ(s.pixelsUnlikeWhole, 0) << what << ", frame " << i;
        if (s.pixelsUnlikeWhole != 0) return partial;
        partial += s.pixelsRedrawn < (long long)engine::Screen::width() * engine::Screen::height();
        if (overBackdrop) *overBackdrop += s.pixelsOverBackdrop;
    }
    return partial;
}

TEST_P(PartialRedraw, MatchesTheWholeFrameOnEveryFrame) {
    const std::string scene = GetParam();
    Open(scene, true);
    // Three moments' worth of frames: the opening, the first animations, and later.
    PlayAndCompare(*runner, 200, scene);
}

INSTANTIATE_TEST_SUITE_P(LandedScenes, PartialRedraw,
                         ::testing::Values("splash", "logo", "title", "selectgame", "connect", "rendertest"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PartialRedraw, TheTitleRedrawsInPart) {
    Open("title", true);
    Run(1.0);
    long long over = 0;
    EXPECT_GT(PlayAndCompare(*runner, 60, "title", &over), 30) << "the title's quiet frames redraw only what moves";
    EXPECT_GT(over, 60 * 50000) << "over the backdrop of sky, hills and meadow";
}

// A window (the tests' dummy video driver draws in software) resized between the moments.
TEST_F(PartialRedraw, MatchesTheWholeFrameInAWindowThatIsResized) {
    engine::Settings::Close();
    data = testing_support::MakeTempDir("ti-data");
    engine::RunOptions o;
    o.headless = false;
    o.runFor = 100;
    o.assets = testing_support::BuiltAssets();
    o.dataDir = data;
    o.scene = "title";
    o.seed = 1;
    runner = std::make_unique<engine::Runner>(o);
    ASSERT_TRUE(runner->Open("title"));
    ASSERT_TRUE(engine::RenderDevice::software());
    const std::pair<int, int> sizes[] = {{1024, 768}, {800, 600}, {1280, 720}};
    for (auto [w, h] : sizes) {
        SDL_SetWindowSize(engine::RenderDevice::window(), w, h);
        runner->Step();
        EXPECT_EQ(engine::Screen::width(), w);
        EXPECT_EQ(engine::RenderDevice::lastFrame().pixelsRedrawn, (long long)w * h) << "a new size is drawn whole";
        PlayAndCompare(*runner, 40, std::to_string(w) + "x" + std::to_string(h));
    }
}

// Screenshots come from the same pixels either way.
TEST_F(PartialRedraw, ScreenshotsAreTheSameWithAndWithoutPartialRedraw) {
    auto shot = [this](bool partial) {
        engine::RenderDevice::SetPartialRedraw(partial);
        Open("selectgame", true);
        Run(1.5);
        auto file = data / "shot.png";
        EXPECT_TRUE(engine::CaptureScreenshot(file));
        runner->Step();
        SDL_Surface* s = IMG_Load(file.string().c_str());
        std::vector<std::uint8_t> out;
        if (s) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
            for (int y = 0; y < c->h; ++y) {
                auto* row = static_cast<std::uint8_t*>(c->pixels) + y * c->pitch;
                out.insert(out.end(), row, row + c->w * 3);
            }
            SDL_FreeSurface(c);
            SDL_FreeSurface(s);
        }
        Scenario::TearDown();
        return out;
    };
    auto partial = shot(true);
    auto whole = shot(false);
    engine::RenderDevice::SetPartialRedraw(true);
    ASSERT_EQ(partial.size(), size_t(1024 * 768 * 3));
    EXPECT_TRUE(partial == whole);
}

// The menu's harbour ripples all the time: only a strip along its surface is redrawn, not the
// bay beneath it and the hills and buttons in front of it.
TEST_F(PartialRedraw, TheMenusHarbourRedrawsOnlyAlongItsSurface) {
    Open("selectgame", true);
    Run(2.0);
    long long redrawn = 0;
    int deepRedrawn = 0;
    const int frames = 60;
    for (int i = 0; i < frames; ++i) {
        runner->Step();
        const auto& s = engine::RenderDevice::lastFrame();
        redrawn += s.pixelsRedrawn;
        for (const auto& r : s.dirty) deepRedrawn += r.x0 <= 512 && r.x1 > 512 && r.y0 <= 740 && r.y1 > 740;
    }
    std::printf("menu: %lld pixels redrawn a frame, the deep bay in %d of %d frames\n", redrawn / frames, deepRedrawn, frames);
    EXPECT_LT(redrawn / frames, 1024 * 768 / 8) << "an eighth of the screen a frame at most";
    EXPECT_EQ(deepRedrawn, 0) << "the still depths of the bay";
}

}  // namespace
