// An island battle played through the game: a bot reads the right number from the board
// and taps its button (or always a wrong one), the battle ends, the island's statistics are
// stored once, and the island map comes back.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Screen.h"
#include "engine/render/TextRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/BasicPKManage.h"
#include "game/battle/MachineCar.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicFormula.h"
#include "game/flow/MgrLevel.h"
#include "game/services/BackgroundMusic.h"
#include "game/services/MgrAudio.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::BasicPKManage;
using game::GameData;
using game::PKState;

namespace {

class IslandBattle : public Scenario {
protected:
    BasicPKManage* Enter(int island, int level, const std::string& machine, std::uint64_t seed = 1) {
        OpenSized("battlefield", 1024, 768, false, seed);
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

// Everything the player's dinosaur says in a battle (its entrance, its cheers, being hit,
// the summary) goes on the voice channel: while it speaks, the battle music steps back.
TEST_F(IslandBattle, ThePlayersDinosaurSpeaksOverTheMusic) {
    const std::vector<std::string> voices = {"player_provoke", "player_happy", "player_happy1", "player_happy2", "player_happy3",
                                             "player_be_hit1", "player_be_hit2", "player_be_hit3", "player_die1", "player_die2",
                                             "player_cry"};
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "a battle won" : "a battle lost");
        BasicPKManage* battle = Enter(1, 5, "machinecar_3");
        ASSERT_NE(battle, nullptr);
        std::map<std::string, int> heard, ducked;  // frames each voice played, and of them ducked
        bool musicDucks = false;
        const double end = engine::Time::time() + 300;
        double summaryAt = -1;
        while (engine::Time::time() < end && (summaryAt < 0 || engine::Time::time() < summaryAt + 4)) {
            game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
            if (!battle->ended() && board && board->buttonCanPress)
                for (int i = 0; i < 3; ++i)
                    if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                        TapObject(&board->topicButtons[size_t(i)]->gameObject());
                        break;
                    }
            runner->Step();
            if (summaryAt < 0 && battle->summarizeUI->activeSelf()) summaryAt = engine::Time::time();
            // Every source of the scene that is saying one of the lines, however it was started.
            std::vector<engine::AudioSource*> sources;
            engine::Runtime::Get().activeScene().FindComponents(sources);
            for (auto* source : sources) {
                if (!source->isPlaying() || !source->clip()) continue;
                const std::string& clip = source->clip()->name();
                if (std::find(voices.begin(), voices.end(), clip) == voices.end()) continue;
                ++heard[clip];
                ducked[clip] += engine::AudioSource::duckGain() < 0.5f && !source->ducks();
            }
            if (auto* music = battle->bgm ? battle->bgm->BgmAudioSource() : nullptr) musicDucks = musicDucks || music->ducks();
        }
        ASSERT_GE(summaryAt, 0) << "the battle reached its summary";
        EXPECT_TRUE(musicDucks) << "the battle music is one of the sounds that step back";
        EXPECT_GT(heard["player_provoke"], 0);
        EXPECT_GT(heard[right ? "player_happy" : "player_cry"], 0) << "the summary's line";
        for (auto& [clip, frames] : heard) {
            // The duck eases in over about a tenth of a second: every voice long enough to be
            // heard is mostly heard over quieter music.
            EXPECT_GT(ducked[clip], frames / 2) << clip << " played " << frames << " frames, ducked in " << ducked[clip];
        }
        TearDown();
    }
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

// A battle opened on a level that is no battle level (by hand, from the command line) still
// asks questions: those of the island's first battle level, with a warning naming both.
TEST_F(IslandBattle, ABattleOnALevelWithoutQuestionsAsksTheIslandsFirstBattleQuestions) {
    BasicPKManage* battle = Enter(4, 2, "machinecar_3");
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->topicBoardBasic);
    Run(1);
    EXPECT_EQ(battle->topicBoardBasic->themeLevelName, "4-5");
    EXPECT_EQ(LogCount("level 4-2 has no battle questions; asking those of level 4-5"), 1);
    const int taps = Play(battle, true, 600);
    EXPECT_TRUE(battle->ended());
    EXPECT_EQ(battle->pKState, PKState::Victory);
    EXPECT_GT(taps, 0);
}

// The summary ignores touches while its stars come up; a touch after the last star leaves at
// once, and without one it leaves by itself 4 s after the last star.
TEST_F(IslandBattle, TheSummaryIsLeftByATouchOnlyAfterTheLastStar) {
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "no touch");
        BasicPKManage* battle = Enter(1, 5, "machinecar_2");
        ASSERT_NE(battle, nullptr);
        Run(3);
        battle->allTopicCount = battle->rightTopicCount = 8;
        battle->enemyMachineCar->lifeValue = 0;
        battle->enemyMachineCar->BeAttacked(0.5f, true);
        const engine::Vec2 middle{float(engine::Screen::width()) / 2, float(engine::Screen::height()) / 2};
        const double end = engine::Time::time() + 10;
        while (!battle->summarizeUI->activeSelf() && engine::Time::time() < end) Run(0.05);
        ASSERT_TRUE(battle->summarizeUI->activeSelf());
        // Touches from the moment the summary shows until the last star has come up.
        int touchesBefore = 0;
        auto& lastStar = *battle->starsTween[2];  // enabling its tween shows the star
        ASSERT_FALSE(lastStar.enabled());
        while (!lastStar.enabled() && engine::Time::time() < end) {
            runner->Tap(middle);
            ++touchesBefore;
            Run(0.1);
            ASSERT_EQ(Events("退出岛屿_1_对战关卡_5"), 0) << "a touch before the last star does nothing";
        }
        ASSERT_TRUE(lastStar.enabled());
        EXPECT_GE(touchesBefore, 18) << "1.5 s of waiting and three stars 0.3 s apart";
        while (!battle->canEnd && engine::Time::time() < end) runner->Step();
        ASSERT_TRUE(battle->canEnd);
        EXPECT_EQ(SceneName(), "pkscene_1");
        if (touch) {
            runner->Tap(middle);
            Run(0.1);
            EXPECT_EQ(Events("退出岛屿_1_对战关卡_5"), 1);
        } else {
            Run(3.85);
            EXPECT_EQ(Events("退出岛屿_1_对战关卡_5"), 0);
            Run(0.2);
            EXPECT_EQ(Events("退出岛屿_1_对战关卡_5"), 1);
        }
        EXPECT_TRUE(RunUntilScene("selectlevel", 10));
        Run(5);
        EXPECT_EQ(Events("退出岛屿_1_对战关卡_5"), 1) << "the scheduled leave does not come again after a touch";
        runner.reset();
    }
}

// The enemy's interval inside a live battle: a bot that answers right as soon as each question
// takes a touch (3.5 s after the bout's start, then about 4.4 s after the enemy's timer restarts:
// the next question slides in first) brings it down to 5 s in five answers; one that never
// answers leaves it at 20 s. Either way the enemy then attacks on its own at that interval.
TEST_F(IslandBattle, TheEnemysIntervalFollowsTheChildsPace) {
    struct Case {
        int answers;
        float interval;
    } cases[] = {{5, 5}, {0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        BasicPKManage* battle = Enter(2, 10, "machinecar_5");
        ASSERT_NE(battle, nullptr);
        game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
        ASSERT_NE(board, nullptr);
        // The bout starts once both machines exist.
        for (int i = 0; i < 600 && !battle->enemyMachineCar; ++i) runner->Step();
        runner->Step();
        ASSERT_TRUE(battle->enemyMachineCar);
        float previous = battle->e_AverageAttackTime;
        EXPECT_FLOAT_EQ(previous, 20);
        for (int answered = 0; answered < c.answers; ++answered) {
            const double limit = engine::Time::time() + 10;
            while (!board->buttonCanPress && engine::Time::time() < limit) runner->Step();
            ASSERT_TRUE(board->buttonCanPress);
            const double question = battle->e_StartAttackTime;
            EXPECT_LT(engine::Time::time() - question, 4.5) << "answer " << answered + 1;
            for (int i = 0; i < 3; ++i)
                if (board->buttonNumbers[size_t(i)] == board->rightNumber) {
                    TapObject(&board->topicButtons[size_t(i)]->gameObject());
                    break;
                }
            // Wait for the attack and the next question.
            const double next = engine::Time::time() + 10;
            while (battle->e_StartAttackTime == question && engine::Time::time() < next) runner->Step();
            ASSERT_NE(battle->e_StartAttackTime, question) << "answer " << answered + 1 << " was not taken";
            // Half way towards the time the answer took, never below 5 s.
            const float expected = std::max(5.0f, (previous + 4.5f) / 2);
            EXPECT_LE(battle->e_AverageAttackTime, expected + 1e-3f) << "answer " << answered + 1;
            EXPECT_GE(battle->e_AverageAttackTime, 5.0f);
            previous = battle->e_AverageAttackTime;
        }
        EXPECT_FLOAT_EQ(battle->e_AverageAttackTime, c.interval);
        // No more answers: the enemy's own attacks come at the interval, counted from the last
        // question; a hit-back after the player's last shell is not one of them.
        const double from = battle->e_StartAttackTime;
        std::vector<double> attacks;
        int count = battle->enemyMachineCar->attackCount;
        while (engine::Time::time() < from + 3 * c.interval + 1 && !battle->ended()) {
            runner->Step();
            if (battle->enemyMachineCar->attackCount != count) {
                count = battle->enemyMachineCar->attackCount;
                if (engine::Time::time() > from + 4) attacks.push_back(engine::Time::time() - from);
            }
        }
        ASSERT_FALSE(battle->ended());
        ASSERT_EQ(attacks.size(), 3u);
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(attacks[k], c.interval * float(k + 1), 0.05) << k;
        EXPECT_FLOAT_EQ(battle->e_AverageAttackTime, c.interval) << "unanswered time does not move it";
        runner.reset();
    }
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
    EXPECT_EQ(BasicPKManage::DurationText(36.4, game::LanguageVariant::Japanese), "0分36秒");
    EXPECT_EQ(BasicPKManage::DurationText(36.4, game::LanguageVariant::ChineseTr), "0分36秒");
    EXPECT_EQ(BasicPKManage::DurationText(125.7, game::LanguageVariant::Korean), "2분 5초");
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

// Each island battle stands on its own island's backdrop, and the backdrop reaches past
// everything the camera can show: the landscape and the ground over the whole travel of the
// camera (the field from x = -27 to 27, and the shake), the ground down to the screen's bottom
// edge, the sky (which rides with the camera) over a 2.4:1 screen.
TEST_F(IslandBattle, EachIslandHasItsOwnBackdropCoveringAllTheCameraShows) {
    for (int island = 1; island <= 6; ++island) {
        SCOPED_TRACE("island " + std::to_string(island));
        BasicPKManage* battle = Enter(island, 5, "machinecar_3");
        ASSERT_NE(battle, nullptr);
        Run(1);
        EXPECT_EQ(LogCount("rror"), 0);
        const std::string n = std::to_string(island);
        struct Piece {
            const char* path;
            std::string sprite;
        } pieces[] = {{"Main Camera/Sky", "battlebg/sky_" + n}, {"Landscape", "battlebg/far_" + n}, {"Ground", "battlebg/ground_" + n}};
        engine::Rect r[3];
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* go = Find(pieces[i].path);
            ASSERT_NE(go, nullptr) << pieces[i].path;
            auto* sr = go->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(sr, nullptr) << pieces[i].path;
            EXPECT_EQ(sr->spriteName(), pieces[i].sprite);
            ASSERT_TRUE(sr->WorldBounds(r[i])) << pieces[i].path;
        }
        const engine::Vec3 cam = engine::Camera::main()->transform().position();
        // The sky, relative to the camera.
        EXPECT_LE(r[0].xMin - cam.x, -7.5f * 2.4f);
        EXPECT_GE(r[0].xMax - cam.x, 7.5f * 2.4f);
        EXPECT_LE(r[0].yMin - cam.y, -7.5f);
        EXPECT_GE(r[0].yMax - cam.y, 7.5f);
        // The landscape stands behind the track, the ground's top edge is the track.
        for (int i : {1, 2}) {
            EXPECT_LE(r[i].xMin, -27.5f) << pieces[i].path;
            EXPECT_GE(r[i].xMax, 27.5f) << pieces[i].path;
        }
        EXPECT_LT(r[1].yMin, 0.25f);
        EXPECT_NEAR(r[2].yMax, 0.25f, 1e-3f);
        EXPECT_LE(r[2].yMin, -7.5f - 0.5f);
    }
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
        ASSERT_NO_FATAL_FAILURE(OpenSized("battlefield", look.w, look.h, true, 4));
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

// Island battles can be won and lost whoever the enemy is: a child who answers every question
// right wins, one who never answers is beaten by the enemy's timer; and every shell fired
// explodes on a machine. The seeds bring enemies whose volleys once flew over their target.
struct Outcome {
    int island, level;
    std::uint64_t seed;
    bool answersRight;
    double thinks = 0;  // seconds the child looks at each question before answering
};
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.island << "-" << o.level << " seed " << o.seed << (o.answersRight ? ", answered right" : ", never answered");
    if (o.thinks > 0) *os << " after " << o.thinks << " s";
}

class IslandOutcome : public IslandBattle, public ::testing::WithParamInterface<Outcome> {};

TEST_P(IslandOutcome, TheBattleIsDecidedAndEveryShellLands) {
    const Outcome c = GetParam();
    GameData::PlayerMachineName.clear();  // the machine the island's box levels assembled
    BasicPKManage* battle = Enter(c.island, c.level, "", c.seed);
    ASSERT_NE(battle, nullptr);
    for (int i = 0; i < 600 && !battle->enemyMachineCar; ++i) runner->Step();
    ASSERT_TRUE(battle->enemyMachineCar);
    SCOPED_TRACE(battle->playerMachineName + " against " + battle->enemyMachineName);
    RecordProperty("machines", battle->playerMachineName + " against " + battle->enemyMachineName);
    if (c.answersRight && c.thinks == 0) {
        Run(2);
        EXPECT_GT(Play(battle, true, 300), 0);
    } else if (c.answersRight) {
        // A steady pace: by the time each answer comes, both machines stand at their places.
        game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
        ASSERT_NE(board, nullptr);
        double shownAt = -1;
        const double end = engine::Time::time() + 400;
        while (!battle->ended() && engine::Time::time() < end) {
            if (!board->buttonCanPress) {
                shownAt = -1;
            } else if (shownAt < 0) {
                shownAt = engine::Time::time();
            } else if (engine::Time::time() - shownAt >= c.thinks) {
                for (int i = 0; i < 3; ++i)
                    if (board->buttonNumbers[size_t(i)] == board->rightNumber) {
                        TapObject(&board->topicButtons[size_t(i)]->gameObject());
                        break;
                    }
                shownAt = -1;
            }
            Run(0.1);
        }
    } else {
        const double end = engine::Time::time() + 400;  // eight attacks, 20 s apart
        while (!battle->ended() && engine::Time::time() < end) Run(0.5);
    }
    ASSERT_TRUE(battle->ended());
    EXPECT_EQ(battle->pKState, c.answersRight ? PKState::Victory : PKState::Defeated);
    game::MachineCar* beaten = c.answersRight ? battle->enemyMachineCar.get() : battle->playerMachineCar.get();
    EXPECT_EQ(beaten->lifeValue, 0);
    EXPECT_EQ(beaten->gridLifeValue, 0) << "the life display shows the end";
    Run(3);  // shells still in the air land after the end too
    int launched = 0, exploded = 0;
    const auto report = runner->Report();
    for (auto& s : report["sounds"]) {
        const std::string clip = s["clip"];
        launched += clip.rfind("shell_launch", 0) == 0;
        exploded += clip.rfind("shell_explode", 0) == 0;
    }
    EXPECT_GT(launched, 0);
    EXPECT_EQ(exploded, launched) << "every shell fired exploded on the other machine";
}

INSTANTIATE_TEST_SUITE_P(WonAndLost, IslandOutcome,
                         ::testing::Values(Outcome{5, 10, 1, true}, Outcome{5, 10, 1, false}, Outcome{5, 10, 3, true},
                                           Outcome{5, 10, 3, false}, Outcome{6, 10, 1, true}, Outcome{6, 10, 1, false},
                                           Outcome{6, 10, 2, true}, Outcome{6, 10, 2, false}, Outcome{2, 5, 6, false},
                                           Outcome{2, 5, 6, true}, Outcome{5, 10, 1, true, 3}, Outcome{6, 10, 1, true, 3}),
                         [](const ::testing::TestParamInfo<Outcome>& info) {
                             const Outcome& o = info.param;
                             return "island_" + std::to_string(o.island) + "_level_" + std::to_string(o.level) + "_seed_" +
                                    std::to_string(o.seed) + (o.answersRight ? "_answered_right" : "_never_answered") +
                                    (o.thinks > 0 ? "_after_" + std::to_string(int(o.thinks)) + "_s" : "");
                         });

// An answer that comes after the end (the next question was on its way up when the battle
// was decided) is not taken: no button answers, nothing is counted or stored, and the beaten
// machine does not attack.
TEST_F(IslandBattle, NoButtonAnswersOnceTheBattleHasEnded) {
    BasicPKManage* battle = Enter(2, 10, "machinecar_3");
    ASSERT_NE(battle, nullptr);
    game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
    ASSERT_NE(board, nullptr);
    const double limit = engine::Time::time() + 20;
    while (!board->buttonCanPress && engine::Time::time() < limit) runner->Step();
    ASSERT_TRUE(board->buttonCanPress);
    auto tapButton = [&](bool right) {
        for (int i = 0; i < 3; ++i)
            if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                TapObject(&board->topicButtons[size_t(i)]->gameObject());
                return;
            }
    };
    tapButton(false);
    // 1.2 s after a wrong answer the next question starts coming up; the player's machine is
    // beaten while it does.
    Run(1.4);
    ASSERT_EQ(battle->allTopicCount, 1);
    ASSERT_FALSE(board->buttonCanPress);
    game::MachineCar* me = battle->playerMachineCar.get();
    me->lifeValue = 0;
    me->BeAttacked(-0.5f, true);
    ASSERT_TRUE(battle->ended());
    const int attacks = me->attackCount;
    for (int i = 0; i < 12; ++i) {
        Run(0.1);
        EXPECT_FALSE(board->buttonCanPress) << "after " << (i + 1) * 0.1 << " s";
        tapButton(true);
    }
    Run(3);
    EXPECT_EQ(battle->allTopicCount, 1);
    EXPECT_EQ(battle->rightTopicCount, 0);
    EXPECT_EQ(me->attackCount, attacks) << "the beaten machine does not attack";
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(2), 1);
    EXPECT_EQ(GameData::GetBasic_RightTopicCount(2), 0);
}

}  // namespace
