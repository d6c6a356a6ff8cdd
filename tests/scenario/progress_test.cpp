// Progress that belongs together is stored together. Each step that stores some (the teaching
// present, a battle's end, a box level's end with the map's opening) is played in a child that
// is ended at its first durable write, then at its second, and so on: after every one of these
// kills the store holds the progress from before the step or from after it, never half.
// Plus the rules that ride on it: the map stores the whole opening at once, and a battle
// level's statistics add up over its battles.
#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/BasicPKManage.h"
#include "game/flow/LevelButton.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/ThemeIsland.h"
#include "game/teach/TeachManage.h"
#include "scenario/ScenarioFixture.h"
#include "support/KillAtWrite.h"
#include "support/TempAssets.h"

using namespace scenario;
using game::App;
using game::GameData;

namespace {

class Progress : public Scenario {
protected:
    // The stored values of `keys` (absent: "-"), read from the data folder as the next run would.
    std::vector<std::string> Stored(const std::vector<std::string>& keys) const {
        auto store = engine::Settings::OpenFolder(keepData);
        std::vector<std::string> out;
        for (const auto& k : keys) {
            if (!store->HasKey(k)) out.push_back("-");
            else if (store->GetString(k, "\x01") != "\x01") out.push_back(store->GetString(k));
            else out.push_back(std::to_string(store->GetInt(k)));
        }
        return out;
    }
    static std::string Show(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
        return "(" + s + ")";
    }
    // Kills the child at every durable write of `step` in turn; after each kill the stored
    // `keys` must be one of `states`, never an earlier one than after the kill before (a step
    // that stored something and then lost it is as bad as half a step). The step must finish
    // in the last state and must be ended at least once in the first.
    void EveryKillLeavesAWholeState(const std::function<void()>& setup, const std::function<void()>& step,
                                    const std::vector<std::string>& keys, const std::vector<std::vector<std::string>>& states) {
        keepData = testing_support::MakeTempDir("ti-kill");
        size_t reached = 0;
        int killedInFirst = 0;
        const int writes = kill_at_write::RunKilledAtEveryWrite(
            keepData,
            [&] {
                engine::Log::SetEcho(false);
                setup();
            },
            step,
            [&](int, bool killed) {
                const auto now = Stored(keys);
                size_t i = 0;
                while (i < states.size() && states[i] != now) ++i;
                ASSERT_LT(i, states.size()) << "half-stored progress " << Show(now);
                EXPECT_GE(i, reached) << "progress " << Show(states[reached]) << " was stored and then lost: " << Show(now);
                reached = std::max(reached, i);
                killedInFirst += killed && i == 0;
                if (!killed) {
                    EXPECT_EQ(i, states.size() - 1) << "the finished step stores " << Show(now);
                }
            },
            400);
        std::printf("the step makes %d durable writes\n", writes);
        EXPECT_GE(killedInFirst, 1);
        std::error_code ec;
        std::filesystem::remove_all(keepData, ec);
    }

    // The button of `level` on `island` of the map on screen.
    static game::LevelButton* LevelButtonOf(int island, int level) {
        std::vector<game::ThemeIsland*> islands;
        engine::Runtime::Get().activeScene().FindComponents(islands);
        for (auto* i : islands)
            if (i->sceneTheme == island && level <= i->buttonCount()) return i->levelButtons[size_t(level - 1)].get();
        return nullptr;
    }

    // Asks for `scene` once the loader has finished the change before (it stays busy a little
    // after a scene is active).
    bool LoadWhenIdle(const std::string& scene, game::LoadType type) {
        const double end = engine::Time::unscaledTime() + 5;
        while (App::MgrLevel().m_Loading && engine::Time::unscaledTime() < end) runner->Step();
        return App::MgrLevel().Load(scene, 0, type);
    }

    // An island battle on the real scene, ended as if the child had answered `all`
    // questions, `right` of them right.
    void BattleEnds(int island, int level, int all, int right) {
        GameData::SetBoxSceneTheme(island);
        GameData::SetBoxThemeLevel(level);
        GameData::PlayerMachineName = "machinecar_3";
        const std::string scene = "pkscene_" + std::to_string(island);
        ASSERT_TRUE(LoadWhenIdle(scene, game::LoadType::LoadingCacheStreamFadeInAsync));
        ASSERT_TRUE(RunUntilScene(scene, 30));
        Run(0.5);
        auto* battle = dynamic_cast<game::BasicPKManage*>(game::MachinePKManage::instance());
        ASSERT_NE(battle, nullptr);
        battle->allTopicCount = all;
        battle->rightTopicCount = right;
        battle->GamePKEnd(game::PKState::Victory);
        Run(1);  // the statistics are stored 0.5 s after the end
        ASSERT_TRUE(LoadWhenIdle("selectgame", game::LoadType::Default));
        ASSERT_TRUE(RunUntilScene("selectgame", 5));
    }
};

// The teaching present: the child who is never sent to the teaching scene again has machine 15
// and drives it in free battles.
TEST_F(Progress, ThePresentIsStoredWholeOrNotAtAll) {
    game::TeachManage* teach = nullptr;
    EveryKillLeavesAWholeState(
        [&] {
            Open("rendertest");
            Run(0.2);
            auto* root = engine::GameObject::Create("Teach");
            teach = root->AddComponent<game::TeachManage>();
            auto* present = engine::GameObject::Create("Present", root);
            teach->boxAnim = present->AddComponent<engine::SkeletonAnimation>();
            ASSERT_TRUE(teach->boxAnim->SetSkeleton("present"));
            present->SetActive(false);
            teach->present = present;
            teach->StartPresentMachineUnlock();
            Run(4.5);
            ASSERT_TRUE(teach->canClickBox);
        },
        [&] {
            runner->Tap({512, 384});
            Run(0.2);
        },
        {"EnterGameNum", "MachineLock15", "FreedomPlayerMachineName"},
        {{"-", "-", "-"}, {"1", "1", "machinecar_15"}});
}

// A battle's end: the island's and the level's counts and the report's "new" mark.
TEST_F(Progress, ABattlesStatisticsAreStoredWholeOrNotAtAll) {
    game::BasicPKManage* battle = nullptr;
    EveryKillLeavesAWholeState(
        [&] {
            Open("battlefield");
            GameData::SetBasic_AllTopicCount(2, 10);
            GameData::SetBasic_RightTopicCount(2, 8);
            GameData::SetBasic_DetailAllTopicCount("2-5", 4);
            GameData::SetBasic_DetailRightTopicCount("2-5", 3);
            GameData::SetBoxSceneTheme(2);
            GameData::SetBoxThemeLevel(5);
            GameData::PlayerMachineName = "machinecar_3";
            ASSERT_TRUE(App::MgrLevel().Load("pkscene_2", 0, game::LoadType::LoadingCacheStreamFadeInAsync));
            ASSERT_TRUE(RunUntilScene("pkscene_2", 30));
            Run(0.5);
            battle = dynamic_cast<game::BasicPKManage*>(game::MachinePKManage::instance());
            ASSERT_NE(battle, nullptr);
        },
        [&] {
            battle->allTopicCount = 7;
            battle->rightTopicCount = 5;
            battle->GamePKEnd(game::PKState::Victory);
            Run(1);
        },
        {"BasicAllTopicCount2", "BasicRightTopicCount2", "BasicDetailAllTopicCount2-5", "BasicDetailRightTopicCount2-5",
         "BasicBoolIsPlay2"},
        {{"10", "8", "4", "3", "-"}, {"17", "13", "11", "8", "1"}});
}

// A box level's end as the next run finds it: the assembly marks the island's newest level
// finished, and the map takes the mark and opens the next levels (past the battle level 5 to
// level 6) in the same step. Nothing in between may lose the finished level.
TEST_F(Progress, FinishingABoxLevelOpensTheNextLevelsWholeOrNotAtAll) {
    EveryKillLeavesAWholeState(
        [&] {
            Open("selectgame");
            GameData::SetEnterGameNumber(2);
            GameData::SetBoxSceneTheme(2);
            GameData::SetBoxThemeLevel(4);
            GameData::SetMaxBoxThemeLevel(2, 4);
            for (auto& shape : GameData::MathBoxesLocalPosition) shape = {{0, 0}, {1.5f, 0}};
        },
        [&] {
            ASSERT_TRUE(App::MgrLevel().Load("machineassemble_2", 0, game::LoadType::StreamFadeAsync));
            ASSERT_TRUE(RunUntilScene("selectlevel", 30));
            Run(0.3);
        },
        {"AddMaxThemeLevel2", "MaxBoxThemeLevel2"},
        {{"-", "4"}, {"1", "4"}, {"0", "6"}});
}

// A level button's choice: the island and the level are read as a pair (the map's marker, the
// assembly's part), so they are kept as one.
TEST_F(Progress, ALevelChoiceIsStoredWholeOrNotAtAll) {
    game::LevelButton* level3 = nullptr;
    EveryKillLeavesAWholeState(
        [&] {
            Open("selectgame");
            GameData::SetEnterGameNumber(1);
            GameData::SetBoxSceneTheme(1);
            GameData::SetBoxThemeLevel(1);
            GameData::SetMaxBoxThemeLevel(2, 4);
            ASSERT_TRUE(App::MgrLevel().Load("selectlevel", 0, game::LoadType::Default));
            ASSERT_TRUE(RunUntilScene("selectlevel", 5));
            Run(0.3);
            level3 = LevelButtonOf(2, 3);
            ASSERT_NE(level3, nullptr);
        },
        [&] {
            level3->OnClick();
            Run(0.1);
        },
        {"EnterGameNum", "BoxSceneTheme", "BoxThemeLevel"}, {{"1", "1", "1"}, {"2", "2", "3"}});
}

// What finishing an island's newest level opens: the next level, and the one after it when
// the next is a battle level with a level behind it; never past the island's last button.
TEST(MapOpening, TheNextLevelAndPastABattleLevel) {
    struct Case {
        int highest, count, opened;
    };
    const Case cases[] = {{1, 15, 2}, {3, 15, 4}, {4, 15, 6}, {9, 15, 11}, {9, 14, 11},
                          {13, 14, 14}, {14, 15, 15}, {14, 14, 14}, {15, 15, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(game::ThemeIsland::OpenedBy(c.highest, c.count), c.opened) << c.highest << " of " << c.count;
}

// The child leaves the map (a tap on another level) right after the ball set off: the level
// after the battle is open all the same, and stays open.
TEST_F(Progress, LeavingTheMapWhileTheBallTravelsKeepsEveryLevelItOpens) {
    Open("selectgame");
    GameData::SetEnterGameNumber(2);
    GameData::SetBoxSceneTheme(2);
    GameData::SetBoxThemeLevel(4);
    GameData::SetMaxBoxThemeLevel(2, 4);
    GameData::SetBoolAddMaxThemeLevel(2, true);
    ASSERT_TRUE(App::MgrLevel().Load("selectlevel", 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene("selectlevel", 5));
    Run(0.3);
    game::LevelButton* level2 = LevelButtonOf(2, 2);
    ASSERT_NE(level2, nullptr);
    ASSERT_TRUE(level2->canClick);
    TapObject(&level2->gameObject());
    ASSERT_TRUE(RunUntilScene("boxlevel_2", 20)) << "the tap leaves the map while the ball is on its way";
    EXPECT_EQ(GameData::GetBoxThemeLevel(), 2);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 6) << "level 6, after the battle level 5, is open";
    EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(2));
}

// The per-level totals are summed over every battle of the level, like the island's; a
// report of them never shows more right answers than answers.
TEST_F(Progress, ABattleLevelsStatisticsAddUpOverItsBattles) {
    Open("selectgame");
    for (const auto& [island, level, all, right] : {std::array{2, 5, 7, 5}, {2, 5, 4, 4}, {2, 10, 3, 1}, {3, 5, 6, 6}}) {
        ASSERT_NO_FATAL_FAILURE(BattleEnds(island, level, all, right));
    }
    struct Expect {
        const char* level;
        int all, right;
    };
    for (const Expect& e : {Expect{"2-5", 11, 9}, Expect{"2-10", 3, 1}, Expect{"3-5", 6, 6}, Expect{"1-5", 0, 0}}) {
        SCOPED_TRACE(e.level);
        EXPECT_EQ(GameData::GetBasic_DetailAllTopicCount(e.level), e.all);
        EXPECT_EQ(GameData::GetBasic_DetailRightTopicCount(e.level), e.right);
    }
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(2), 14);
    EXPECT_EQ(GameData::GetBasic_RightTopicCount(2), 10);
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(3), 6);
    EXPECT_EQ(GameData::Accuracy(GameData::GetBasic_DetailRightTopicCount("2-5"), GameData::GetBasic_DetailAllTopicCount("2-5")), 82);
}

}  // namespace
