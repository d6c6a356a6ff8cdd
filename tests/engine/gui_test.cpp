// The GUI pass: OnGUI inside an ImGui frame when something renders, on its own otherwise;
// the full-screen quad of the fade overlay.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/gui/Gui.h"
#include "engine/platform/Runner.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "render_support.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Stands in for the fade overlay and the console.
class GuiTestOverlay : public Component {
    ENGINE_COMPONENT(GuiTestOverlay)
public:
    static inline int calls = 0, withImGui = 0, passesSeen = 0;
    static inline float alpha = 0;
    static inline bool useTexture = false;
    static inline bool window = false;
    void OnGUI() override {
        ++calls;
        passesSeen = Runtime::Get().guiPassesThisFrame();
        if (!gui::Available()) {
            gui::DrawFullScreen(Color::White(), alpha);  // harmless without a frame
            return;
        }
        ++withImGui;
        if (useTexture) {
            if (auto s = Sprites::Load("red")) gui::DrawFullScreen(*s->texture, alpha);
        } else {
            gui::DrawFullScreen(Color::White(), alpha);
        }
        if (window) {
            ImGui::SetNextWindowPos(ImVec2(600, 400));
            ImGui::Begin("Console");
            ImGui::TextUnformatted("进入岛屿_1_箱子关卡_1");
            ImGui::End();
        }
    }
};
ENGINE_REGISTER_COMPONENT(GuiTestOverlay);

struct GuiRun {
    testing_support::TempAssets assets;
    std::unique_ptr<Runner> runner;
    bool Open(bool screenshots, const std::string& more = "") {
        GuiTestOverlay::calls = GuiTestOverlay::withImGui = GuiTestOverlay::passesSeen = 0;
        render_test::WritePicture(assets.root() / "resources/Textures/red.png", 4, 4, 0xff0000ff);
        assets.Scene("g", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "backgroundColor": "#000000"}]},)" +
                              more + R"(
            {"name": "Fade", "components": [{"type": "GuiTestOverlay"}]}]})");
        RunOptions o;
        o.headless = true;
        o.wantScreenshots = screenshots;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        runner = std::make_unique<Runner>(o);
        return runner->Open("g");
    }
    render_test::Picture Shot() {
        auto file = assets.root() / "gui.png";
        EXPECT_TRUE(CaptureScreenshot(file));
        runner->Step();
        return render_test::ReadPicture(file);
    }
};

TEST(Gui, WhenSomethingRendersOnGuiRunsOnceAFrameInsideImGui) {
    GuiRun r;
    ASSERT_TRUE(r.Open(true));
    r.runner->Step();  // the scene becomes active at the end of the first frame
    GuiTestOverlay::calls = GuiTestOverlay::withImGui = 0;
    r.runner->Step(5);
    EXPECT_EQ(GuiTestOverlay::calls, 5);
    EXPECT_EQ(GuiTestOverlay::withImGui, 5);
    EXPECT_EQ(GuiTestOverlay::passesSeen, 1);
}

TEST(Gui, WithoutARendererOnGuiStillRunsWithoutImGui) {
    GuiRun r;
    ASSERT_TRUE(r.Open(false));
    GuiTestOverlay::alpha = 1;
    r.runner->Step();
    GuiTestOverlay::calls = 0;
    r.runner->Step(5);
    EXPECT_EQ(GuiTestOverlay::calls, 5);
    EXPECT_EQ(GuiTestOverlay::withImGui, 0);
    EXPECT_EQ(GuiTestOverlay::passesSeen, 1);
    EXPECT_FALSE(gui::Available());
}

TEST(Gui, TheFullScreenQuadCoversTheWorldAtItsAlpha) {
    struct Case {
        float alpha;
        bool texture;
        render_test::Rgb expected;
    };
    const Case cases[] = {
        {0, false, {0, 0, 0}},        // an overlay at alpha 0 stays invisible
        {1, false, {255, 255, 255}},  // the white fade, fully in
        {0.5f, false, {128, 128, 128}},
        {1, true, {255, 0, 0}},  // a picture stretched over the screen
    };
    for (auto& c : cases) {
        GuiRun r;
        ASSERT_TRUE(r.Open(true));
        GuiTestOverlay::alpha = c.alpha;
        GuiTestOverlay::useTexture = c.texture;
        GuiTestOverlay::window = true;
        r.runner->Step(2);
        auto pic = r.Shot();
        ASSERT_TRUE(pic.ok());
        for (auto [x, y] : {std::pair{0, 0}, {512, 384}, {1023, 767}, {100, 700}})
            EXPECT_TRUE(render_test::Near(pic.At(x, y), c.expected, 2))
                << c.alpha << (c.texture ? " texture" : "") << " at " << x << "," << y << ": " << render_test::Show(pic.At(x, y));
        // The console window is drawn over the overlay.
        auto inWindow = pic.At(640, 420);
        EXPECT_FALSE(render_test::Near(inWindow, c.expected, 2)) << render_test::Show(inWindow);
        EXPECT_EQ(gui::fullScreenDrawsThisFrame(), c.alpha > 0 ? 1 : 0);
        GuiTestOverlay::useTexture = GuiTestOverlay::window = false;
    }
}

// While no GUI covers the screen the world is drawn straight on the screen's picture; under a fade it
// is drawn apart and copied under the GUI. A fade that comes and goes while something moves leaves
// the screen exactly as a run that never had it, and every frame matches the same frame drawn whole.
TEST(Gui, AFadeThatHasComeAndGoneLeavesTheWorldAsARunWithoutIt) {
    auto play = [](bool fade) {
        GuiRun r;
        EXPECT_TRUE(r.Open(true, R"({"name": "Block", "scale": [100, 100, 1], "components": [{"type": "SpriteRenderer", "sprite": "red"}]},)"));
        RenderDevice::SetCheckPartialRedraw(true);
        r.runner->Step();  // the scene becomes active at the end of the first frame
        GameObject* block = Runtime::Get().activeScene().Find("Block");
        EXPECT_TRUE(block);
        int drawnInPart = 0;
        for (int i = 0; i < 16 && block; ++i) {
            GuiTestOverlay::alpha = fade && i >= 4 && i < 9 ? 0.6f : 0;
            block->transform().SetLocalPosition({-6 + 0.7f * float(i), 0.25f * float(i % 3), 0});
            r.runner->Step();
            const auto& f = RenderDevice::lastFrame();
            if (f.drew) {
                EXPECT_EQ(f.pixelsUnlikeWhole, 0) << (fade ? "with" : "without") << " the fade, frame " << i;
            }
            drawnInPart += f.drew && f.pixelsRedrawn < 1024 * 768;
        }
        RenderDevice::SetCheckPartialRedraw(false);
        EXPECT_GT(drawnInPart, 5) << "the block's frames redraw only where it was and is";
        GuiTestOverlay::alpha = 0;
        auto shot = r.Shot();
        return shot.rgb;
    };
    const auto without = play(false), with = play(true);
    ASSERT_EQ(without.size(), size_t(1024 * 768 * 3));
    EXPECT_TRUE(with == without);
}

}  // namespace
