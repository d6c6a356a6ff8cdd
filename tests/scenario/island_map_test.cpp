// The island map on the real content: what a visit shows for the stored progress, the light
// ball that opens the next levels, the swipeable strip, the level buttons and the buildings.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/effects/BuildingTween.h"
#include "game/flow/LevelButton.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectLevelManage.h"
#include "game/flow/SelectLevelSlide.h"
#include "game/flow/ThemeIsland.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::GameData;

namespace {

// Drives the island selection map headless, with simulated taps, drags and frames, and checks
// stored progress, button states, strip position and sounds. OpenMap starts the menu scene, lets
// the test write its progress, then loads the map and keeps pointers to the strip, the manager and
// the six islands. The tests act through the runner or call the components directly, let time pass
// with Run, then read the same objects back. Progress has to be written inside the setup callback,
// because the map acts on it while it opens. The pointers belong to that visit's scene and are
// stale after another load.
class MapScenario : public Scenario {
protected:
    // Opens the map from the menu after `setup` has written the stored progress.
    void OpenMap(const std::function<void()>& setup) {
        // Starting from another scene gives the setup a running game to write its progress into
        // before the map exists. The ASSERT macros need a function returning void, and a failure
        // leaves only OpenMap, not the test that called it.
        Open("selectgame");
        setup();
        ASSERT_TRUE(App::MgrLevel().Load("selectlevel", 0, game::LoadType::Default));
        ASSERT_TRUE(RunUntilScene("selectlevel", 3));
        runner->Step();
        slide = engine::Runtime::Get().activeScene().FindComponent<game::SelectLevelSlide>();
        map = game::SelectLevelManage::instance();
        engine::Runtime::Get().activeScene().FindComponents(islands);
        // Sorting by theme makes island n sit at index n - 1, which Button and the tests' direct
        // use of islands[0] or islands[1] rely on, whatever order the scene search returns.
        std::sort(islands.begin(), islands.end(), [](auto* a, auto* b) { return a->sceneTheme < b->sceneTheme; });
        ASSERT_NE(slide, nullptr);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(islands.size(), 6u);
    }
    // Both numbers count from 1, so Button(2, 5) reads islands[1] and levelButtons[4]. Nothing
    // checks the range: the level must lie between 1 and that island's buttonCount().
    game::LevelButton& Button(int island, int level) { return *islands[size_t(island - 1)]->levelButtons[size_t(level - 1)]; }
    float StripX() const { return slide->targetObject->transform().position().x; }
    int SoundCount(const std::string& prefix) const {
        int n = 0;
        const auto report = runner->Report();
        // rfind with position 0 can match only at the start of the clip name, so this is a prefix
        // test, and its true or false adds 1 or 0. The count covers the run so far, so a later
        // check has to include earlier sounds.
        for (auto& s : report["sounds"]) n += s["clip"].get<std::string>().rfind(prefix, 0) == 0;
        return n;
    }
    // A horizontal drag of finger 1 at mid height, `steps` moves one frame apart.
    void Drag(float fromX, float toX, int steps) {
        const float y = 384;
        runner->Down(1, {fromX, y});
        runner->Step();
        // Positions are interpolated from the start, and the last one, i == steps, lands exactly
        // on toX. Press and release take a frame each, so the gesture lasts steps + 2 frames, and
        // fewer steps over the same distance make a faster swipe.
        for (int i = 1; i <= steps; ++i) {
            runner->Move(1, {fromX + (toX - fromX) * float(i) / float(steps), y});
            runner->Step();
        }
        runner->Up(1, {toX, y});
        runner->Step();
    }

    game::SelectLevelSlide* slide = nullptr;
    game::SelectLevelManage* map = nullptr;
    std::vector<game::ThemeIsland*> islands;
};

TEST_F(MapScenario, TheFirstVisitAfterTheTeachingSceneLightsLevelOneEverywhere) {
    OpenMap([] { GameData::SetEnterGameNumber(1); });
    for (auto* island : islands) {
        SCOPED_TRACE("island " + std::to_string(island->sceneTheme));
        ASSERT_TRUE(island->lightEffect);
        EXPECT_TRUE(island->lightEffect->activeSelf()) << "an untouched island shows its highlight";
        // Button counts differ by island: themes 2 and 3 have 15, the other four have 14. The loop
        // below therefore asks the island for its count.
        EXPECT_EQ(island->buttonCount(), island->sceneTheme == 2 || island->sceneTheme == 3 ? 15 : 14);
        for (int level = 1; level <= island->buttonCount(); ++level)
            EXPECT_EQ(Button(island->sceneTheme, level).canClick, level == 1) << "level " << level;
        EXPECT_FALSE(island->haveDinosaur);
    }
    ASSERT_TRUE(map->dinosaurFlagTran);
    EXPECT_EQ(map->dinosaurFlagTran->parent(), &islands[0]->gameObject()) << "the marker stays where the content put it";
    EXPECT_NEAR(map->dinosaurFlagTran->transform().localPosition().x, -9.05f, 1e-4f);
    EXPECT_NEAR(StripX(), 0, 1e-4f) << "island 1 is centred";
}

TEST_F(MapScenario, FinishingBoxLevelFourOfIslandTwoSendsTheBallOnToLevelsFiveAndSix) {
    // Level 4 is the one just played and also the highest open one, and the flag asks for the next
    // opening. One flag opens two levels here, 5 and then 6, so the stored maximum goes from 4 to
    // 6.
    OpenMap([] {
        GameData::SetEnterGameNumber(2);
        GameData::SetBoxSceneTheme(2);
        GameData::SetBoxThemeLevel(4);
        GameData::SetMaxBoxThemeLevel(2, 4);
        GameData::SetBoolAddMaxThemeLevel(2, true);
    });
    EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(2)) << "the flag is consumed";
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 6) << "the whole opening is stored before the ball sets off";
    EXPECT_NEAR(StripX(), -23, 1e-4f) << "island 2 is centred";
    EXPECT_EQ(map->dinosaurFlagTran->parent(), Button(2, 4).buttonBodyGo.get()) << "the marker stands on level 4";
    EXPECT_TRUE(islands[1]->haveDinosaur);
    EXPECT_FALSE(islands[1]->lightEffect->activeSelf());
    engine::GameObject* ball = map->lightBallTran.get();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->parent(), &islands[1]->gameObject());
    // The stored maximum is already 6, yet button 5 stays closed until the ball arrives. Storage
    // and display are deliberately checked apart, before any time has passed.
    EXPECT_FALSE(Button(2, 5).canClick);

    // Compares squared distance, so 0.01 means the ball is within 0.1 units of the button. Both
    // positions are read at each call, which lets the same check follow the ball along its way.
    auto near = [&](int level) {
        return (ball->transform().position() - Button(2, level).transform().position()).SqrLength() < 0.01f;
    };
    Run(2.05);  // 0.5 s wait, 1.5 s on the path
    EXPECT_TRUE(near(5)) << "the ball has reached level 5";
    EXPECT_TRUE(Button(2, 5).canClick);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 6) << "a battle level opened, so the ball goes on at once";
    EXPECT_FALSE(Button(2, 6).canClick);
    // The first leg ended at about 2.0 s, so this second stretch covers the whole trip from level
    // 5 to level 6.
    Run(2.0);
    EXPECT_TRUE(near(6)) << "and on to level 6";
    EXPECT_TRUE(Button(2, 6).canClick);
    EXPECT_FALSE(Button(2, 7).canClick);
    // Extra time past the last arrival shows that the ball stops: the maximum stays 6 and the ball
    // remains at the same button.
    Run(3);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 6);
    EXPECT_TRUE(near(6)) << "nothing moves after level 6";
}

TEST_F(MapScenario, WithoutTheFlagNothingMoves) {
    OpenMap([] {
        GameData::SetEnterGameNumber(2);
        GameData::SetBoxSceneTheme(2);
        GameData::SetBoxThemeLevel(3);
        GameData::SetMaxBoxThemeLevel(2, 7);
    });
    // Copied by value, so the comparison after five seconds is against the old position. It asks
    // for exactly zero movement, without a tolerance.
    const engine::Vec3 ball = map->lightBallTran->transform().position();
    Run(5);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 7);
    EXPECT_EQ(map->lightBallTran->parent(), nullptr) << "the ball stays off the islands";
    EXPECT_EQ((map->lightBallTran->transform().position() - ball).SqrLength(), 0);
    for (int level = 1; level <= 15; ++level) EXPECT_EQ(Button(2, level).canClick, level <= 7) << "level " << level;
}

TEST_F(MapScenario, TheLastButtonOfAnIslandIsNeverPassed) {
    OpenMap([] {
        GameData::SetMaxBoxThemeLevel(1, 14);  // island 1 has 14 buttons
        // The flag asks for one more level although the maximum already equals the button count.
        // It is cleared all the same, the maximum stays 14, and the ball is never attached to an
        // island.
        GameData::SetBoolAddMaxThemeLevel(1, true);
    });
    EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(1));
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(1), 14);
    Run(3);
    EXPECT_EQ(map->lightBallTran->parent(), nullptr);
}

// One release of the strip: its x position, how far it lags behind the finger (negative for a
// swipe to the left), and the expected panel as an index from 0, so panel 2 is island 3.
struct ChoiceCase {
    const char* what;
    float stripX;
    float delayX;
    int panel;
};

TEST_F(MapScenario, AReleaseCentresTheNearestPanelAndAFastSwipeOneFurther) {
    OpenMap([] {});
    // Islands are centred 23 units apart, at 0, -23, -46 and so on to -115. At -40 the strip is 6
    // units from island 3 and 17 from island 2, so index 2 is nearest; a lag of -3.5 moves that on
    // to 3 and +3.5 back to 1, while -3 changes nothing. The half way point between -23 and -46 is
    // -34.5. The last two rows show that a fast swipe cannot go beyond either end.
    const ChoiceCase cases[] = {
        {"between 2 and 3, closer to 3", -40, 0, 2},
        {"between 2 and 3, closer to 2", -29, 0, 1},
        {"exactly half way: the later panel", -34.5f, 0, 2},
        {"closer to 3, fast to the left", -40, -3.5f, 3},
        {"closer to 3, fast to the right", -40, 3.5f, 1},
        {"just under the fast speed", -40, -3, 2},
        {"island 6, fast to the left", -115, -8, 5},
        {"island 1, fast to the right", 0, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Position and lag are written straight into the strip and ChoosePanel is called with no
        // frame in between, so no movement can alter the inputs.
        slide->targetObject->transform().SetPosition({c.stripX, 0, 0});
        slide->delayDirection = {c.delayX, 0, 0};
        EXPECT_EQ(slide->ChoosePanel(), c.panel);
    }
}

TEST_F(MapScenario, ASlowDragPastHalfWayCentresTheNextIslandWithAWhoosh) {
    OpenMap([] {});
    Run(0.5);
    // Half way to island 2 is 11.5 units, so 13.7 is past it and the nearest panel wins without
    // any speed. That leaves about 9.3 units for the centring, enough for the whoosh.
    Drag(900, 200, 60);  // 700 px = 13.7 units, slowly
    Run(0.7);
    EXPECT_NEAR(StripX(), -23, 1e-3f);
    EXPECT_EQ(slide->targetLevelPanel.get(), islands[1]);
    EXPECT_EQ(SoundCount("slide_whoosh_left"), 1) << "the centring went more than 5 units to the left";
    // A tap on island 1's edge (its collider is on again) brings it back, with a whoosh.
    EXPECT_TRUE(islands[0]->gameObject().GetComponent<engine::Collider2D>()->enabled());
    // The centred island has its collider off while its neighbour's is on, so the collider states
    // swap as the centre moves.
    EXPECT_FALSE(islands[1]->gameObject().GetComponent<engine::Collider2D>()->enabled());
    // Calls the centring directly with an index from 0, so 0 is island 1. The 23 units back to the
    // right also pass the whoosh distance.
    slide->ToTargetLevelPanel(0);
    Run(1);
    EXPECT_NEAR(StripX(), 0, 1e-3f);
    EXPECT_EQ(SoundCount("slide_whoosh_right"), 1);
}

TEST_F(MapScenario, AShortFastFlickGoesToTheNextIsland) {
    OpenMap([] {});
    Run(0.5);
    // 7.8 units is short of the 11.5 needed to pass half way, so by position alone the strip would
    // return to island 1. Only the lag built up over three quick frames carries it on.
    Drag(700, 300, 3);  // 400 px in three frames: the strip lags far behind the finger
    Run(0.7);
    EXPECT_NEAR(StripX(), -23, 1e-3f) << "only 7.8 units dragged, but fast";
}

TEST_F(MapScenario, TheStripNeverLeavesItsLimits) {
    // Island 6 rests at -115, five steps of 23, and the limit lies 5 units further on. The drag of
    // 40 moves at 60 px, about 47 units, is far more than that, so the strip must be held at the
    // limit.
    OpenMap([] { GameData::SetBoxSceneTheme(6); });
    EXPECT_NEAR(StripX(), -115, 1e-4f);
    float lowest = 0;
    runner->Down(1, {900, 384});
    for (int i = 1; i <= 40; ++i) {
        runner->Move(1, {900.0f - 60.0f * float(i), 384});
        runner->Step();
        // Sampled after every frame, because the release lets the strip spring back and a check at
        // the end would miss an overshoot.
        lowest = std::min(lowest, StripX());
    }
    EXPECT_GE(lowest, -120.0f);
    EXPECT_NEAR(lowest, -120.0f, 1e-3f) << "it does reach the limit";
    runner->Up(1, {-1500, 384});
    Run(1);
    EXPECT_NEAR(StripX(), -115, 1e-3f) << "and springs back to island 6";

    slide->ToTargetLevelPanel(0);
    Run(1.2);
    // Starts below any position the strip can take, so the first sample replaces it. Starting at 0
    // would hide a strip that never moved past island 1.
    float highest = -200;
    runner->Down(1, {100, 384});
    for (int i = 1; i <= 40; ++i) {
        runner->Move(1, {100.0f + 60.0f * float(i), 384});
        runner->Step();
        highest = std::max(highest, StripX());
    }
    EXPECT_LE(highest, 5.0f);
    EXPECT_NEAR(highest, 5.0f, 1e-3f);
    runner->Up(1, {2500, 384});
    Run(1);
    EXPECT_NEAR(StripX(), 0, 1e-3f);
}

TEST_F(MapScenario, ALevelWhoseSceneIsMissingAnswersGentlyAndStaysOnTheMap) {
    OpenMap([] { GameData::SetMaxBoxThemeLevel(1, 5); });
    Run(0.6);
    game::LevelButton& battle = Button(1, 5);
    // The level itself is open, so the refusal tested below can come only from the absent scene.
    ASSERT_TRUE(battle.canClick);
    // Every island's battle scene exists now: the button is pointed at an island that has none.
    battle.boxLevelTheme = 9;
    ASSERT_FALSE(game::LevelButton::SceneAvailable("pkscene_9"));
    // The lock state is worked out anew here, after the theme was changed; the mark and the tap's
    // answer depend on it.
    battle.ButtonRevive(0);
    EXPECT_TRUE(battle.locked());
    EXPECT_TRUE(battle.lockedMark->activeSelf());
    TapObject(&battle.gameObject());
    Run(0.1);
    EXPECT_EQ(SoundCount(game::LevelButton::kLockedSound), 1);
    EXPECT_FALSE(App::MgrLevel().m_Loading) << "no dead end: nothing is loaded";
    EXPECT_TRUE(slide->canSlide) << "the map still takes swipes";
    // The setup left this number unset, so 0 shows that the refused tap did not count as entering
    // a level.
    EXPECT_EQ(GameData::GetEnterGameNumber(), 0) << "nothing was recorded";
}

TEST_F(MapScenario, ALevelButtonRecordsTheChoiceAndLoadsItsScene) {
    OpenMap([] {
        GameData::SetEnterGameNumber(1);
        GameData::SetMaxBoxThemeLevel(2, 3);
        GameData::SetBoxSceneTheme(2);
    });
    Run(0.6);
    game::LevelButton& level3 = Button(2, 3);
    if (!game::LevelButton::SceneAvailable("boxlevel_2")) GTEST_SKIP() << "no box level scene in this build";
    // Declared ahead of the subscription because the callback writes to it by reference; locals
    // are destroyed in reverse order, so it outlives the subscription object.
    std::vector<std::string> requested;
    auto sub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) { requested.push_back(n); });
    TapObject(&level3.gameObject());
    TapObject(&level3.gameObject());  // a second tap finds nothing to do
    Run(0.2);
    // Comparing the whole list checks both the scene name and that the two taps asked for just one
    // load.
    EXPECT_EQ(requested, (std::vector<std::string>{"boxlevel_2"}));
    EXPECT_EQ(GameData::GetEnterGameNumber(), 2);
    EXPECT_EQ(GameData::GetBoxSceneTheme(), 2);
    EXPECT_EQ(GameData::GetBoxThemeLevel(), 3);
    EXPECT_FALSE(slide->canSlide);
    EXPECT_EQ(SoundCount("button_level"), 1);
}

TEST_F(MapScenario, ABuildingSquashesOncePerPressWithOneSound) {
    OpenMap([] {});
    Run(1.5);  // the opening squash of the centred island is over
    auto* building = islands[0]->buildingTweens[0].get();
    ASSERT_NE(building, nullptr);
    engine::GameObject* art = building->ConstructionGo.get();
    // Aims one unit above the building's origin, and the tap converts that world point to screen
    // pixels through the main camera.
    const engine::Vec3 p = building->transform().position() + engine::Vec3{0, 1.0f, 0};
    auto tap = [&] { runner->Tap(engine::Camera::main()->WorldToScreen(p)); };
    tap();
    runner->Step();
    EXPECT_FALSE(building->canPress);
    EXPECT_EQ(SoundCount("building_squash"), 1);
    Run(0.1);
    EXPECT_NE(art->transform().localScale().x, 1.0f) << "it squashes";
    tap();  // during the squash: nothing
    building->ClickTween();  // nor does the map's own squash
    // About 0.2 s of the 0.45 s squash has passed here, so the first one is still running and a
    // second sequence would show up in the count.
    Run(0.1);
    EXPECT_EQ(SoundCount("building_squash"), 1);
    EXPECT_EQ(building->RunningSequenceCount(), 1) << "one squash at a time";
    Run(0.4);  // 0.45 s of squash in all
    EXPECT_TRUE(building->canPress);
    EXPECT_NEAR(art->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(art->transform().localScale().y, 1.0f, 1e-4f);
    tap();
    runner->Step();
    EXPECT_EQ(SoundCount("building_squash"), 2) << "a press right after the squash starts a new one";
}

}  // namespace

namespace {

TEST_F(MapScenario, FinishedLevelsWearAStarAndABattleOnlyOnceFought) {
    OpenMap([] {
        GameData::SetEnterGameNumber(2);
        // The open level, 7, is not finished yet, so only those below it can wear a star. Level 5
        // is below it too but is a battle, which needs a recorded fight as well.
        GameData::SetMaxBoxThemeLevel(1, 7);  // levels 1-4 and 6 finished, the battle at 5 opened but never fought
        GameData::SetMaxBoxThemeLevel(2, 11);
        // A non-zero topic count marks the battle as fought. Island 2 thus has level 5 done, while
        // level 10, also below its maximum of 11, has no count and stays without a star.
        GameData::SetBasic_DetailAllTopicCount(GameData::ThemeLevel(2, 5), 9);
    });
    Run(0.5);
    for (int level : {1, 2, 3, 4, 6}) EXPECT_TRUE(Button(1, level).done()) << "island 1 level " << level;
    for (int level : {5, 7, 8}) EXPECT_FALSE(Button(1, level).done()) << "island 1 level " << level;
    EXPECT_TRUE(Button(2, 5).done());
    EXPECT_FALSE(Button(2, 10).done());
    EXPECT_FALSE(Button(3, 1).done());
}

TEST_F(MapScenario, TheSwipeCueShowsUntilTheChildTakesTheStripOnce) {
    OpenMap([] { GameData::SetEnterGameNumber(2); });
    Run(2);
    ASSERT_NE(map->swipeCue(), nullptr);
    Run(5);
    EXPECT_NE(map->swipeCue(), nullptr) << "it stays while the child only looks";
    Drag(700, 200, 12);
    Run(1);
    EXPECT_EQ(map->swipeCue(), nullptr);
    EXPECT_TRUE(GameData::GetMapSwipeSeen());
    ASSERT_TRUE(App::MgrLevel().Load("selectlevel", 0, game::LoadType::Default));
    // The scene's name is the same before and after this load, so waiting for the name alone could
    // be satisfied by the first visit. Letting a second pass first gives the new visit time to
    // replace it.
    Run(1);
    ASSERT_TRUE(RunUntilScene("selectlevel", 3));
    Run(1);
    // The manager is fetched again because map still points to the one from the first visit.
    ASSERT_NE(game::SelectLevelManage::instance(), nullptr);
    EXPECT_EQ(game::SelectLevelManage::instance()->swipeCue(), nullptr) << "a later visit shows no cue";
}

}  // namespace
