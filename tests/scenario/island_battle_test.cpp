// An island battle played through the game: a bot reads the right number from the board
// and taps its button (or always a wrong one), the battle ends, the island's statistics are
// stored once, and the island map comes back.
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/TextRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/BasicPKManage.h"
#include "game/battle/MachineCar.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicFormula.h"
#include "game/flow/MgrLevel.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::BasicPKManage;
using game::GameData;
using game::PKState;

namespace {

class IslandBattle : public Scenario {
protected:
    BasicPKManage* Enter(int island, int level, const std::string& machine) {
        Open("battlefield");
        GameData::SetBoxSceneTheme(island);
        GameData::SetBoxThemeLevel(level);
        GameData::PlayerMachineName = machine;
        EXPECT_TRUE(game::App::MgrLevel().Load("pkscene_" + std::to_string(island), 0, game::LoadType::LoadingCacheStreamFadeInAsync));
        EXPECT_TRUE(RunUntilScene("pkscene_" + std::to_string(island), 20));
        return dynamic_cast<BasicPKManage*>(game::MachinePKManage::instance());
    }
    // Answers every question the board puts up, right or wrong, until the battle is over.
    int Play(BasicPKManage* battle, bool right, double limit) {
        int taps = 0;
        const double end = engine::Time::time() + limit;
        while (!battle->ended() && engine::Time::time() < end) {
            game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
            if (board && board->buttonCanPress) {
                for (int i = 0; i < 3; ++i)
                    if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                        TapObject(&board->topicButtons[size_t(i)]->gameObject());
                        ++taps;
                        break;
                    }
            }
            Run(0.25);
        }
        return taps;
    }
    int Events(const std::string& name) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& e : report["analytics"]) n += e["event"] == name;
        return n;
    }
};

TEST_F(IslandBattle, ABotThatAnswersRightWinsAndTheIslandMapComesBack) {
    BasicPKManage* battle = Enter(2, 5, "machinecar_3");
    ASSERT_NE(battle, nullptr);
    Run(3);
    EXPECT_EQ(battle->topicBoardBasic->themeLevelName, "2-5");
    EXPECT_EQ(battle->playerMachineName, "machinecar_3");
    EXPECT_NE(battle->enemyMachineName, "machinecar_3");
    const int taps = Play(battle, true, 300);
    ASSERT_TRUE(battle->ended());
    EXPECT_EQ(battle->pKState, PKState::Victory);
    EXPECT_EQ(battle->allTopicCount, taps);
    EXPECT_EQ(battle->rightTopicCount, taps);
    EXPECT_GE(taps, 6) << "ten life points, one or two per right answer";
    Run(5);  // the summary with its stars
    EXPECT_TRUE(battle->summarizeUI->activeSelf());
    EXPECT_EQ(battle->scoreText->text(), "100");
    EXPECT_EQ(battle->accuracyText->text(), "100%");
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(2), taps);
    EXPECT_EQ(GameData::GetBasic_RightTopicCount(2), taps);
    EXPECT_EQ(GameData::GetBasic_DetailAllTopicCount("2-5"), taps);
    EXPECT_TRUE(GameData::GetBasicBool_IsPlay(2));
    EXPECT_EQ(Events("进入岛屿_2_对战关卡_5"), 1);
    EXPECT_TRUE(RunUntilScene("selectlevel", 15));
    EXPECT_EQ(Events("退出岛屿_2_对战关卡_5"), 1);
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(2), taps) << "written once";
}

TEST_F(IslandBattle, ABotThatAlwaysAnswersWrongStillEndsTheBattle) {
    BasicPKManage* battle = Enter(3, 10, "machinecar_7");
    ASSERT_NE(battle, nullptr);
    Run(3);
    const int taps = Play(battle, false, 600);
    ASSERT_TRUE(battle->ended()) << "the enemy's timer beats the player's machine";
    EXPECT_EQ(battle->pKState, PKState::Defeated);
    EXPECT_GT(taps, 0);
    Run(5);
    EXPECT_EQ(battle->accuracyText->text(), "0%");
    EXPECT_EQ(battle->scoreText->text(), "50");
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(3), taps);
    EXPECT_EQ(GameData::GetBasic_RightTopicCount(3), 0);
    EXPECT_EQ(GameData::Accuracy(GameData::GetBasic_RightTopicCount(3), GameData::GetBasic_AllTopicCount(3)), 0);
}

TEST_F(IslandBattle, ResultsAndDurations) {
    struct Case {
        PKState state;
        int right, all, stars, score;
    } cases[] = {{PKState::Victory, 8, 8, 3, 100}, {PKState::Victory, 0, 0, 2, 60}, {PKState::Defeated, 0, 0, 1, 50},
                 {PKState::Defeated, 2, 3, 2, 50 + 27}, {PKState::Victory, 1, 8, 2, 60 + 5}};
    for (const Case& c : cases) {
        const int accuracy = GameData::Accuracy(c.right, c.all);
        const auto r = BasicPKManage::ResultOf(c.state, accuracy);
        EXPECT_EQ(r.stars, c.stars) << c.right << "/" << c.all;
        EXPECT_EQ(r.score, c.score) << c.right << "/" << c.all;
    }
    EXPECT_EQ(GameData::Accuracy(2, 3), 67);
    EXPECT_EQ(GameData::Accuracy(1, 8), 12);
    EXPECT_EQ(BasicPKManage::DurationText(125.7), "2m5s");
    EXPECT_EQ(BasicPKManage::DurationText(59.99), "0m59s");
    // A child who answers right every 3 s brings the enemy's interval down to 5 s.
    float interval = 20;
    for (int i = 0; i < 8; ++i) interval = game::MachinePKManage::NextAttackInterval(interval, 3, {5, 30});
    EXPECT_FLOAT_EQ(interval, 5);
    EXPECT_FLOAT_EQ(game::MachinePKManage::NextAttackInterval(20, 60, {5, 30}), 30);
}

TEST_F(IslandBattle, TheEnemyIsNeverThePlayersMachineAndEveryOtherIsEquallyLikely) {
    engine::Random::Seed(17);
    std::map<std::string, int> seen;
    const int draws = 190000;
    for (int i = 0; i < draws; ++i) ++seen[game::MachinePKManage::EnemyMachineName("machinecar_7")];
    EXPECT_EQ(seen.count("machinecar_7"), 0u);
    EXPECT_EQ(seen.size(), 19u);
    double chi = 0;
    const double expected = draws / 19.0;
    for (auto& [name, n] : seen) chi += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi, 34.81) << "chi-square, 18 degrees of freedom, 1 %";
}

// Mid-battle (a shell in flight, a hit, the laser barrier) and the summary with three stars,
// in English and in Simplified Chinese, at 16:9 and 4:3, for people to look at.
TEST_F(IslandBattle, ScreenshotsOfABattleAndItsSummary) {
    struct Look {
        const char* lang;
        int w, h;
    } looks[] = {{"en", 1280, 720}, {"zh-Hans", 1024, 768}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.lang);
        engine::CommandLine::Set("lang", look.lang);
        engine::Settings::Close();
        data = testing_support::MakeTempDir("ti-data");
        engine::RunOptions o;
        o.headless = true;
        o.assets = testing_support::BuiltAssets();
        o.dataDir = data;
        o.scene = "battlefield";
        o.wantScreenshots = true;
        o.seed = 4;
        o.width = look.w;
        o.height = look.h;
        runner = std::make_unique<engine::Runner>(o);
        ASSERT_TRUE(runner->Open(StartScene()));
        runner->Step();
        GameData::SetBoxSceneTheme(6);
        GameData::SetBoxThemeLevel(5);
        GameData::PlayerMachineName = "machinecar_18";
        ASSERT_TRUE(game::App::MgrLevel().Load("pkscene_6", 0, game::LoadType::LoadingCacheStreamFadeInAsync));
        ASSERT_TRUE(RunUntilScene("pkscene_6", 20));
        auto* battle = dynamic_cast<BasicPKManage*>(game::MachinePKManage::instance());
        ASSERT_NE(battle, nullptr);
        Run(3);
        auto dir = testing_support::BuiltAssets().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        auto shot = [&](const std::string& name) {
            auto file = dir / ("pk_" + name + "_" + look.lang + ".png");
            ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
            runner->Step();
            EXPECT_TRUE(std::filesystem::exists(file));
        };
        battle->playerMachineCar->MachineAttacking(false);
        Run(0.45);
        shot("shell");
        Run(0.35);
        shot("hit");
        // Eight right answers of eight, and the enemy's last point goes.
        battle->allTopicCount = battle->rightTopicCount = 8;
        battle->enemyMachineCar->lifeValue = 0;
        battle->enemyMachineCar->BeAttacked(0.5f, true);
        Run(5);
        shot("summary");
        EXPECT_EQ(battle->scoreText->text(), "100");
        runner.reset();
    }
    engine::CommandLine::Clear();
}

}  // namespace
