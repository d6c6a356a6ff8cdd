// The flow's timed steps and guards on the real content: the start road's waits, what the
// loader lets go of, the menu's one choice and its report button, the home button's relock,
// and the back key on its own object so that nothing of a scene dies at the tap.
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/ui/UIAnchor.h"
#include "engine/assets/Download.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Time.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UISprite.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/effects/MyPathMove.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/QuitApp.h"
#include "game/flow/SelectGameManage.h"
#include "game/flow/StartupScenes.h"
#include "game/promo/SceneAnalyticLog.h"
#include "game/services/BackgroundMusic.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrTool.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::LoadType;

namespace {

class Flow : public Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        engine::CommandLine::Clear();
    }
    // Game time of the first start of `clip` (negative: never).
    double SoundTime(const std::string& clip) const {
        const auto report = runner->Report();
        for (auto& s : report["sounds"])
            if (s["clip"] == clip) return s["t"].get<double>();
        return -1;
    }
    int SoundCount(const std::string& clip) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& s : report["sounds"]) n += s["clip"] == clip;
        return n;
    }
    double SceneTime(const std::string& name) const {
        const auto report = runner->Report();
        for (auto& s : report["scenes"])
            if (s["name"] == name) return s["t"].get<double>();
        return -1;
    }
    double AnalyticsTime(const std::string& event) const {
        const auto report = runner->Report();
        for (auto& a : report["analytics"])
            if (a["event"] == event) return a["t"].get<double>();
        return -1;
    }
    // Runs until the loader takes a request; the game time then (negative: not within `limit`).
    double RunUntilLoading(double limit) {
        const double end = engine::Time::unscaledTime() + limit;
        while (!App::MgrLevel().m_Loading && engine::Time::unscaledTime() < end) runner->Step();
        return App::MgrLevel().m_Loading ? engine::Time::time() : -1;
    }
    template <typename T>
    T* FindComponent() {
        return engine::Runtime::Get().activeScene().FindComponent<T>(true);
    }
};

constexpr double kFrame = 1.0 / 60;

// Each step of the start road comes at its time: the splash's five sounds and its end, the
// connect screen's "connected", the logo's tap and its sound.
TEST_F(Flow, TheStartRoadKeepsItsTimes) {
    Open();  // the splash
    struct Step {
        const char* clip;
        double at;
    };
    const Step steps[] = {{"korvelin_idea", 0}, {"korvelin_aha", 0.7}, {"korvelin_water", 1.3}, {"korvelin_new_brand", 1.8},
                          {"korvelin_end", 3.3}};
    const double leave = RunUntilLoading(6);
    ASSERT_GT(leave, 0);
    const double t0 = SoundTime("korvelin_idea");
    ASSERT_GE(t0, 0);
    for (auto& s : steps) EXPECT_NEAR(SoundTime(s.clip) - t0, s.at, kFrame * 1.5) << s.clip;
    EXPECT_NEAR(leave - t0, 4.1, kFrame * 1.5) << "the logo slides away for half a second, then the splash goes";
    EXPECT_EQ(App::MgrLevel().m_LevelName, "logo");
}

TEST_F(Flow, TheConnectScreenGoesOnHalfASecondAfterItIsConnected) {
    Open("connect");
    const double start = engine::Time::time();
    const double asked = RunUntilLoading(7);
    ASSERT_GT(asked, 0);
    EXPECT_NEAR(asked - start, 0.5, kFrame * 1.5) << "not the time-out";
    EXPECT_EQ(App::MgrLevel().m_LevelName, "logo");
    ASSERT_TRUE(RunUntilScene("logo", 3));
    EXPECT_NEAR(engine::Time::time() - asked, 0.8, kFrame * 3) << "its own half-second delay, then the fade";
}

TEST_F(Flow, ATapOnTheLogoStopsItsJingle) {
    Open("logo");
    Run(0.5);
    ASSERT_TRUE(App::MgrAudio().IsPlaying("loading_animation"));
    runner->Tap({512, 384});
    Run(0.05);
    EXPECT_TRUE(App::MgrLevel().m_Loading);
    EXPECT_FALSE(App::MgrAudio().IsPlaying("loading_animation"));
}

// The release step lets go of everything the old scene held, and the scene-loaded step
// empties the download cache.
TEST_F(Flow, TheLoaderLetsGoOfTheOldScene) {
    Open("selectgame");
    Run(0.5);
    auto& bundles = App::MgrBundle();
    bundles.StartSequence(bundles.IE_LoadBundle("title"));
    // The file is read on the download service's thread: give it real time, boundedly.
    for (int i = 0; i < 2000 && !bundles.Contains("title"); ++i) {
        runner->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(bundles.Contains("title")) << "a bundle to let go of";
    std::vector<engine::UIEventListener*> listeners;
    engine::Runtime::Get().activeScene().FindComponents(listeners);
    ASSERT_FALSE(listeners.empty());
    std::vector<engine::Ref<engine::UIEventListener>> held(listeners.begin(), listeners.end());
    bool lateCall = false;
    App::MgrTool().YieldMethod(App::MgrTool(), 0.1f, [&lateCall] { lateCall = true; });

    App::MgrLevel().Release();
    EXPECT_TRUE(bundles.m_Bundlers.empty()) << "every bundle is unloaded";
    for (auto& l : held) EXPECT_FALSE(l) << "click listeners go at once, before the scene is left";
    std::vector<engine::UISprite*> sprites;
    std::vector<engine::UITexture*> textures;
    engine::Runtime::Get().activeScene().FindComponents(sprites);
    engine::Runtime::Get().activeScene().FindComponents(textures);
    EXPECT_TRUE(sprites.empty());
    EXPECT_TRUE(textures.empty());
    EXPECT_TRUE(App::MgrAudio().m_Audios.empty()) << "the scene's sounds are forgotten";
    Run(0.2);
    EXPECT_FALSE(lateCall) << "the shared delayed calls are stopped";

    // A file in the download cache goes when the next scene has loaded.
    const auto cache = engine::DownloadCache::Folder();
    ASSERT_FALSE(cache.empty());
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "old.bundle") << "x";
    App::MgrLevel().Load("title", 0, LoadType::Default);
    ASSERT_TRUE(RunUntilScene("title", 2));
    Run(0.05);
    EXPECT_FALSE(std::filesystem::exists(cache / "old.bundle"));
}

TEST_F(Flow, TheLoadingSceneIsShownForASecondBeforeTheFade) {
    Open("logo");
    Run(0.5);
    App::MgrLevel().Load("selectgame", 0, LoadType::LoadingFadeAsync);
    ASSERT_TRUE(RunUntilScene("selectgame", 5));
    const double shown = SceneTime("selectgame") - SceneTime("Loading");
    EXPECT_NEAR(shown, 1.0 + 0.3, kFrame * 3) << "a second of the loading scene, then the fade out";
}

// The menu takes one choice: a second tap on another button neither shakes it nor clicks.
TEST_F(Flow, TheMenuTakesOneChoice) {
    Open("selectgame");
    Run(1.0);
    auto* menu = FindComponent<game::SelectGameManage>();
    ASSERT_NE(menu, nullptr);
    TapObject(menu->boxPkButton.get());
    Run(0.1);
    TapObject(menu->freedomPKButton.get());
    Run(0.1);
    EXPECT_EQ(SoundCount("car_click"), 1);
    EXPECT_EQ(App::MgrLevel().m_LevelName, "selectlevel");
}

// The title takes one tap: a second one neither clicks again nor shakes the button again.
TEST_F(Flow, TheTitleTakesOneTap) {
    game::GameData::SetEnterGameNumber(1);
    Open("title");
    Run(2.5);
    auto* title = FindComponent<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    TapObject(title->titleButton.get());
    Run(0.7);  // the click has ended; the loader still waits
    ASSERT_EQ(SceneName(), "title");
    TapObject(title->titleButton.get());
    Run(0.1);
    EXPECT_EQ(SoundCount("button_click"), 1);
}

// The report button keeps its place from the screen's right edge on every screen shape.
class ReportButton : public Flow, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void OpenMenu() {
        OpenSized("selectgame", GetParam().first, GetParam().second);
        Run(0.2);
    }
};

TEST_P(ReportButton, SitsOneAndAHalfUnitsFromTheRightEdgeNearTheTop) {
    OpenMenu();
    const float width = float(GetParam().first);
    auto* menu = FindComponent<game::SelectGameManage>();
    ASSERT_NE(menu, nullptr);
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 p = menu->reportButton->transform().position();
    const float right = cam->ScreenToWorldPoint({width, 0, 10}).x;
    EXPECT_NEAR(right - p.x, 1.5f, 0.01f);
    EXPECT_NEAR(p.y, 6.5f, 0.01f);
    const engine::Vec2 s = cam->WorldToScreen(p);
    EXPECT_GT(s.x, width * 0.8f);
    EXPECT_LT(s.x, width);
}

// The menu's sun shows its whole smiling face on every screen shape: inside the screen, and
// clear of the report button in the corner.
TEST_P(ReportButton, LeavesTheSunsFaceInTheSkyOnEveryScreen) {
    OpenMenu();
    engine::GameObject* sun = Find("Sun");
    ASSERT_NE(sun, nullptr);
    auto* sprite = sun->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    engine::Rect glow;
    ASSERT_TRUE(sprite->WorldBounds(glow));
    // The face and its rays fill the middle 60 % of the picture; the rest is the soft glow.
    const float cx = (glow.xMin + glow.xMax) / 2, cy = (glow.yMin + glow.yMax) / 2;
    const float r = 0.3f * (glow.xMax - glow.xMin);
    const engine::Rect face{cx - r, cy - r, cx + r, cy + r};
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 lo = cam->ScreenToWorldPoint({0, 0, 10});
    const engine::Vec3 hi = cam->ScreenToWorldPoint({float(GetParam().first), float(GetParam().second), 10});
    EXPECT_GE(face.xMin, std::min(lo.x, hi.x));
    EXPECT_LE(face.xMax, std::max(lo.x, hi.x));
    EXPECT_GE(face.yMin, std::min(lo.y, hi.y));
    EXPECT_LE(face.yMax, std::max(lo.y, hi.y));
    auto* menu = FindComponent<game::SelectGameManage>();
    ASSERT_NE(menu, nullptr);
    engine::Rect report;
    ASSERT_TRUE(menu->reportButton->GetComponent<engine::SpriteRenderer>()->WorldBounds(report));
    EXPECT_FALSE(face.xMin < report.xMax && report.xMin < face.xMax && face.yMin < report.yMax && report.yMin < face.yMax)
        << "the report button covers the sun's face";
}

INSTANTIATE_TEST_SUITE_P(Screens, ReportButton, ::testing::Values(std::pair{1024, 768}, std::pair{1280, 720}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

// A home button opened by a tap locks itself again after two seconds.
TEST_F(Flow, AnOpenedHomeButtonLocksAgainAfterTwoSeconds) {
    Open("selectgame");
    Run(0.5);
    engine::GameObject* home = engine::ContentLoader::Instantiate("Prefabs/HomeButton");
    ASSERT_NE(home, nullptr);
    if (auto* anchor = home->GetComponent<engine::UIAnchor>()) anchor->SetEnabled(false);  // not in the menu's corner
    home->transform().SetPosition({0, 5, 0});
    Run(0.1);
    auto* button = home->GetComponentInChildren<game::Home>(true);
    ASSERT_NE(button, nullptr);
    TapObject(home);
    Run(0.1);
    EXPECT_FALSE(button->lock());
    Run(1.7);
    EXPECT_FALSE(button->lock()) << "still open";
    Run(0.4);
    EXPECT_TRUE(button->lock()) << "locked again";
    TapObject(home);
    Run(0.1);
    EXPECT_FALSE(App::MgrLevel().m_Loading) << "a tap on a locked button only opens it";
}

// The tap that leaves a scene kills its back key, and nothing else: the controller, its music
// and its analytics live on until the scene is left.
struct Leaving {
    const char* scene;
    const char* music;
};
class LeavingAScene : public Flow, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingAScene, KeepsEverythingButTheBackKeyUntilTheSceneIsLeft) {
    game::GameData::SetEnterGameNumber(1);
    Open(GetParam().scene);
    Run(2.5);
    ASSERT_NE(FindComponent<game::QuitApp>(), nullptr);
    engine::GameObject* button = nullptr;
    if (auto* title = FindComponent<game::TitleManage>()) button = title->titleButton.get();
    if (auto* menu = FindComponent<game::SelectGameManage>()) button = menu->boxPkButton.get();
    ASSERT_NE(button, nullptr);
    TapObject(button);
    Run(0.5);
    ASSERT_TRUE(App::MgrLevel().m_Loading);
    EXPECT_EQ(FindComponent<game::QuitApp>(), nullptr) << "the back key is dead";
    EXPECT_NE(FindComponent<game::BackgroundMusic>(), nullptr);
    if (std::string(GetParam().scene) == "title") {
        EXPECT_NE(FindComponent<game::TitleManage>(), nullptr) << "the controller lives on";
    } else {
        EXPECT_NE(FindComponent<game::SelectGameManage>(), nullptr) << "the controller lives on";
        EXPECT_NE(FindComponent<game::MyPathMove>(), nullptr) << "the airship keeps flying";
    }
    EXPECT_NE(FindComponent<game::SceneAnalyticLog>(), nullptr);
    EXPECT_TRUE(App::MgrAudio().IsPlaying(GetParam().music));
    EXPECT_LT(AnalyticsTime(std::string("Exit_") + GetParam().scene), 0) << "not left yet";
    ASSERT_TRUE(RunUntilScene("Loading", 3));
    EXPECT_NEAR(AnalyticsTime(std::string("Exit_") + GetParam().scene), SceneTime("Loading"), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LeavingAScene,
                         ::testing::Values(Leaving{"title", "bgm_title"}, Leaving{"selectgame", "bgm_menu"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Content: no shipped scene puts the back key beside other components.
TEST(FlowContent, TheBackKeySitsOnAnObjectOfItsOwnInEveryScene) {
    const auto folder = testing_support::BuiltAssets() / "scenes";
    int scenes = 0, backKeys = 0;
    for (auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << file.path();
        ++scenes;
        std::vector<std::pair<const nlohmann::json*, std::string>> stack;
        for (auto& o : doc["objects"]) stack.push_back({&o, o.value("name", "")});
        while (!stack.empty()) {
            auto [o, path] = stack.back();
            stack.pop_back();
            const auto comps = o->value("components", nlohmann::json::array());
            for (auto& c : comps)
                if (c.value("type", "") == "QuitApp") {
                    ++backKeys;
                    EXPECT_EQ(comps.size(), 1u) << file.path().filename() << ": " << path << ": QuitApp shares its object";
                }
            if (auto kids = o->find("children"); kids != o->end())
                for (auto& c : *kids) stack.push_back({&c, path + "/" + c.value("name", "")});
        }
    }
    EXPECT_GT(scenes, 5);
    EXPECT_GE(backKeys, 2);
}

}  // namespace
