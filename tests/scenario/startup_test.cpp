// The start-up road on the real content: splash → logo → title → teaching scene or menu,
// the scene loader's busy flag and modes, the back key and its dialog, the home button.
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/ConfirmView.h"
#include "game/flow/FadeScene.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/QuitApp.h"
#include "engine/core/ContentLoader.h"
#include "game/flow/StartupScenes.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::LoadType;

namespace {

// Follows one continuous run rather than opening each scene directly, so every hand-over between
// scenes is exercised too. The ASSERTs on RunUntilScene stop the test at the first scene that
// never comes, since the later steps look for objects of that scene. The splash limit of 6 leaves
// 2.4 s for the fade after its 3.6 s of sounds.
TEST_F(Scenario, AFreshInstallGoesFromTheSplashThroughLogoAndTitleToTheTeachingScene) {
    Open();
    EXPECT_EQ(SceneName(), "splash");
    ASSERT_TRUE(RunUntilScene("logo", 6)) << "the splash takes 3.6 s of sounds, then fades";
    ASSERT_TRUE(RunUntilScene("title", 7)) << "the logo goes on by itself";
    EXPECT_TRUE(App::FirstRun());
    Run(2.5);  // the entrance is over
    std::string requested;
    // The handler writes to requested by reference, so that string is declared first and outlives
    // the handle.
    auto keep1 = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) { requested = n; });
    auto* title = engine::Runtime::Get().activeScene().FindComponent<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    TapObject(title->titleButton.get());
    Run(0.1);
    EXPECT_EQ(requested, "teach") << "EnterGameNum is 0 on a fresh install";
    // The loader waits 1.2 s, then fades to white and shows "Loading".
    Run(1.0);
    // By now 0.1 + 1.0 = 1.1 s have passed since the tap, just inside the 1.2 s wait, so the title
    // must still be the active scene. Longer runs above would break this check.
    EXPECT_EQ(SceneName(), "title");
    ASSERT_TRUE(RunUntilScene("Loading", 1.0));
}

TEST_F(Scenario, OnceTheTeachingSceneIsDoneTheTitleLeadsToTheMenu) {
    Open("title");
    // The counter that is 0 on a fresh install is set before the tap. It alone makes the same
    // button lead to selectgame instead of teach.
    game::GameData::SetEnterGameNumber(1);
    Run(2.5);
    auto* title = engine::Runtime::Get().activeScene().FindComponent<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    TapObject(title->titleButton.get());
    ASSERT_TRUE(RunUntilScene("selectgame", 6));
    auto seen = ScenesSeen();
    ASSERT_GE(seen.size(), 3u);
    // The last entry is selectgame, so the one before it shows what the road passed through. The
    // size is asserted first because size() is unsigned: with one entry, size() - 2 would wrap to
    // a huge index.
    EXPECT_EQ(seen[seen.size() - 2], "Loading");
}

TEST_F(Scenario, ATapOnTheLogoCountsOnlyAfterAThirdOfASecond) {
    Open("logo");
    // The first tap comes at about 0.1 s and is judged at about 0.25 s, still inside the 0.3 s
    // lock. The second comes at about 0.45 s, clear of it.
    Run(0.1);
    runner->Tap({512, 384});
    Run(0.15);
    EXPECT_FALSE(App::MgrLevel().m_Loading) << "a tap before 0.3 s does nothing";
    Run(0.2);
    runner->Tap({512, 384});
    Run(0.05);
    EXPECT_TRUE(App::MgrLevel().m_Loading);
    EXPECT_EQ(App::MgrLevel().m_LevelName, "title");
    EXPECT_TRUE(RunUntilScene("title", 2));
}

TEST_F(Scenario, OnlyTheFirstOfTwoRequestsInAFrameIsTaken) {
    Open("logo");
    Run(0.5);
    game::MgrLevel& level = App::MgrLevel();
    level.CancelInvoke();  // no timed ToTitle meanwhile
    EXPECT_TRUE(level.Load("selectgame", 0, LoadType::FadeAsync));
    EXPECT_FALSE(level.Load("title", 0, LoadType::FadeAsync));
    // Arriving here also proves that the refused request did not replace the target of the
    // accepted one.
    ASSERT_TRUE(RunUntilScene("selectgame", 2));
    // Busy until 0.3 s after the scene loaded: a request 0.1 s after arrival is refused...
    Run(0.1);
    EXPECT_FALSE(level.Load("title", 0, LoadType::Default));
    // ...and one after 0.3 s is taken.
    Run(0.25);
    // About 0.1 + 0.25 = 0.35 s after arrival, just past the 0.3 s limit.
    EXPECT_TRUE(level.Load("title", 0, LoadType::Default));
}

TEST_F(Scenario, PreLoadNamesTheSceneBeingLoaded) {
    Open("logo");
    Run(0.5);
    std::vector<std::string> preloads;
    // SceneName() is read while the event is being raised, so the recorded text shows which scene
    // was still active at that moment. Exactly one entry is expected, which means that passing
    // through the loading scene must not raise the event again.
    auto keep2 = App::MgrLevel().Event_PreLoad.SubscribeGlobal([&](const std::string& n) { preloads.push_back(n + " from " + SceneName()); });
    App::MgrLevel().Load("selectgame", 0, LoadType::LoadingFadeAsync);
    ASSERT_TRUE(RunUntilScene("selectgame", 4));
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0], "selectgame from logo");
}

TEST_F(Scenario, LoadingStreamInResourceModeIsTheLoadingScreen) {
    Open("logo");
    Run(0.5);
    App::MgrLevel().Load("selectgame", 0, LoadType::LoadingStreamFadeAsync);
    ASSERT_TRUE(RunUntilScene("selectgame", 4));
    auto seen = ScenesSeen();
    EXPECT_EQ(seen, (std::vector<std::string>{"logo", "Loading", "selectgame"}));
    // "could" is part of the failure line "Scene '...' couldn't be loaded" that the failing loads
    // below look for.
    EXPECT_EQ(LogCount("could"), 0) << "nothing failed";
}

// A scene that cannot be opened, in any loading mode: one clear line, a friendly board instead
// of the loading bar, and a big back button (or the back key) to the scene the child came from.
// The modes without a loading scene have let go of the old scene: they show the same board.
struct WayBack {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    // True goes back with Escape, false with a tap on the board's button.
    bool byKey;
    LoadType mode;
};
// Takes WithParamInterface rather than TestWithParam because Scenario already brings
// ::testing::Test, and a second copy of that base would make the fixture ambiguous.
class FailedLoad : public Scenario, public ::testing::WithParamInterface<WayBack> {};

TEST_P(FailedLoad, EndsInAClearLineAndABigWayBackToWhereTheChildCameFrom) {
    Open("selectgame");
    Run(0.5);
    const LoadType mode = GetParam().mode;
    // Relies on the order in which LoadType declares its values: those from LoadingFadeAsync on
    // count as having a loading screen. A new mode must be placed on the right side of it.
    const bool loadingScreen = mode >= LoadType::LoadingFadeAsync;
    App::MgrLevel().Load("nosuchscene", 0, mode);
    ASSERT_TRUE(RunUntilScene("Loading", 2));
    engine::GameObject* view = Find("Loading View");
    ASSERT_NE(view, nullptr);
    if (loadingScreen) {
        EXPECT_TRUE(view->activeInHierarchy()) << "the loading bar while it loads";
    }
    Run(2);
    EXPECT_EQ(LogCount("Scene 'nosuchscene' couldn't be loaded"), 1);
    EXPECT_FALSE(App::MgrLevel().m_Loading) << "the next request is taken";
    EXPECT_FALSE(view->activeInHierarchy()) << "no full bar that promises a scene";
    // Having no fade object at all is fine as well; the first half of the condition keeps alpha()
    // from being called on it.
    EXPECT_TRUE(!game::FadeScene::_Fade || game::FadeScene::_Fade->alpha() == 0) << "the board is not left under the white";
    engine::GameObject* board = Find("Failed");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->activeInHierarchy());
    engine::GameObject* back = Find("Failed/Board/Back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->activeInHierarchy());
    // Big enough for a small finger: at least 120 screen pixels across.
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::Rect r;
    ASSERT_TRUE(back->GetComponent<engine::SpriteRenderer>()->WorldBounds(r));
    // Two opposite corners are projected and their distance taken, so the size is measured in
    // pixels whatever the camera's zoom. std::abs makes the result independent of the direction of
    // the screen axes.
    const engine::Vec2 a = cam->WorldToScreen({r.xMin, r.yMin, 0}), b = cam->WorldToScreen({r.xMax, r.yMax, 0});
    EXPECT_GE(std::abs(b.x - a.x), 120.0f);
    EXPECT_GE(std::abs(b.y - a.y), 120.0f);
    if (GetParam().byKey) {
        runner->PressKey(engine::Key::Escape);
    } else {
        TapObject(back);
    }
    Run(0.1);
    // The target is the scene opened at the start, neither nosuchscene nor Loading, so the origin
    // has to survive the failed request.
    EXPECT_EQ(App::MgrLevel().m_LevelName, "selectgame");
    EXPECT_TRUE(RunUntilScene("selectgame", 4));
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedLoad,
                         ::testing::Values(WayBack{"Tap", false, LoadType::LoadingCacheStreamFadeAsync},
                                           WayBack{"BackKey", true, LoadType::LoadingCacheStreamFadeAsync},
                                           WayBack{"PlainTap", false, LoadType::Default},
                                           WayBack{"FadeBackKey", true, LoadType::FadeAsync},
                                           WayBack{"StreamFadeTap", false, LoadType::StreamFadeAsync}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene that is found but cannot be built fails after the fade has emptied the old scene (and,
// with a loading screen, the loading scene too): the child still gets the board and the way back.
class BrokenTarget : public Scenario, public ::testing::WithParamInterface<LoadType> {};

TEST_P(BrokenTarget, FailsAfterTheOldSceneWentAndStillShowsTheWayBack) {
    Open("selectgame");
    // Answers only for its own name; nullopt for the others leaves Loading and selectgame to be
    // found as usual. The text is valid JSON, so the failure comes from the unknown component type
    // while the scene is built, not from the lookup or the parsing.
    const int provider = engine::Runtime::Get().AddSceneProvider([](const std::string& name) -> std::optional<engine::Runtime::SceneText> {
        if (name != "brokenscene") return std::nullopt;
        return engine::Runtime::SceneText{R"({"objects": [{"name": "A", "components": [{"type": "NoSuchComponent"}]}]})",
                                          "scenes/brokenscene.json"};
    });
    Run(0.5);
    App::MgrLevel().Load("brokenscene", 0, GetParam());
    ASSERT_TRUE(RunUntilScene("Loading", 4));
    // With a loading screen, Loading is reached before the target fails, so this time is needed
    // for the failure and the board to appear.
    Run(2.5);
    engine::Runtime::Get().RemoveSceneProvider(provider);
    EXPECT_GE(LogCount("NoSuchComponent"), 1);
    EXPECT_FALSE(App::MgrLevel().m_Loading) << "the next request is taken";
    EXPECT_TRUE(!game::FadeScene::_Fade || game::FadeScene::_Fade->alpha() == 0) << "the board is not left under the white";
    engine::GameObject* back = Find("Failed/Board/Back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->activeInHierarchy());
    TapObject(back);
    EXPECT_TRUE(RunUntilScene("selectgame", 4));
}

// The name function knows two cases only: a third mode would also be called LoadingScreen, and
// googletest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Modes, BrokenTarget, ::testing::Values(LoadType::FadeAsync, LoadType::LoadingCacheStreamFadeAsync),
                         [](const auto& info) { return info.param == LoadType::FadeAsync ? "Fade" : "LoadingScreen"; });

TEST_F(Scenario, TheBackKeyOnTheMenuOpensOneDialogThatFreezesGameTime) {
    Open("selectgame");
    Run(0.5);
    auto* quit = engine::Runtime::Get().activeScene().FindComponent<game::QuitApp>();
    ASSERT_NE(quit, nullptr);
    quit->_BackType = game::BackType::SelectGame;
    runner->PressKey(engine::Key::Escape);
    Run(0.05);
    // Pressed while the first dialog is open, to show that no second one is stacked on it.
    runner->PressKey(engine::Key::Escape);
    Run(0.05);
    std::vector<game::ConfirmView*> dialogs;
    engine::Runtime::Get().activeScene().FindComponents(dialogs);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->_NextLevelName, "selectgame");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const double frozen = engine::Time::time();
    Run(0.5);
    // Exact equality is meant: at a time scale of 0 nothing may be added to the clock. Run still
    // returns, so it does not measure its duration by this clock.
    EXPECT_EQ(engine::Time::time(), frozen) << "game time stands still";
    TapObject(dialogs[0]->closeButton.get());
    Run(0.1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_GT(engine::Time::time(), frozen);
    // The old entry points to the dialog just closed, so it must not remain among the results of
    // the new search.
    dialogs.clear();
    engine::Runtime::Get().activeScene().FindComponents(dialogs);
    EXPECT_TRUE(dialogs.empty());
}

struct HomeCase {
    // Seconds run between the two taps.
    double gap;
    // Whether a load is expected to be under way after the second tap.
    bool leaves;
};

class HomeTaps : public Scenario, public ::testing::WithParamInterface<HomeCase> {};

// The case with a gap of 0.5 s shows two things: the first tap alone does not leave, and a second
// one that early is ignored. With 1.0 s the second tap counts, so the lock must end somewhere
// between the two.
TEST_P(HomeTaps, TwoTapsLeaveOnlyWhenTheSecondComesAfterThePressLock) {
    Open("selectgame");
    Run(0.5);
    // A home button as scenes carry it, placed on the menu for the test.
    engine::GameObject* home = engine::ContentLoader::Instantiate("Prefabs/HomeButton");
    ASSERT_NE(home, nullptr);
    home->transform().SetPosition({0, 5, 0});
    Run(0.1);
    TapObject(home);
    Run(GetParam().gap);
    TapObject(home);
    Run(0.1);
    EXPECT_EQ(App::MgrLevel().m_Loading, GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(Gaps, HomeTaps, ::testing::Values(HomeCase{0.5, false}, HomeCase{1.0, true}));

TEST_F(Scenario, AnalyticsOfARunLandInTheDataFolder) {
    Open("logo");
    ASSERT_TRUE(RunUntilScene("title", 8));
    Run(0.5);
    // Read while the scenario is still open, so the events must reach the file during play and not
    // only at shutdown. If the file is missing, the string stays empty and the checks below fail.
    std::ifstream in(data / "analytics.jsonl");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("Enter_logo"), std::string::npos) << all;
    EXPECT_NE(all.find("Exit_logo"), std::string::npos) << all;
    EXPECT_NE(all.find("Enter_title"), std::string::npos) << all;
}

}  // namespace
