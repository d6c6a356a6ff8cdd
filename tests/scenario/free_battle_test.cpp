// Free battles played through the game: three bouts always, the grade by bouts won, one
// part per bout won, three different enemies and drivers, the summary and its statistics,
// the parts collector and its gift box, and every machine winning and losing a battle
// against a child who always answers right or always wrong.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/FactBook.h"
#include "game/battle/FreedomPKManage.h"
#include "game/battle/MachineCar.h"
#include "game/battle/TopicBoard_Freedom.h"
#include "game/battle/TopicFormula.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/CollectPartsManage.h"
#include "scenario/ScenarioFixture.h"
#include "support/KillAtWrite.h"

using namespace scenario;
using game::FreedomPKManage;
using game::GameData;
using game::PKGrade;
using game::PKState;

namespace {

class FreeBattle : public Scenario {
protected:
    // Opens free-battle arena `arena` with `machine` chosen; `stored` sets stored progress first.
    FreedomPKManage* Enter(int machine, int arena = 1, std::uint64_t seed = 1, const std::function<void()>& stored = {}) {
        OpenSized("battlefield", 1024, 768, false, seed);
        GameData::SetFreedom_PlayerMachineName("machinecar_" + std::to_string(machine));
        if (stored) stored();
        const std::string scene = "pkscenefreedom_" + std::to_string(arena);
        EXPECT_TRUE(game::App::MgrLevel().Load(scene, 0, game::LoadType::LoadingCacheStreamFadeInAsync));
        EXPECT_TRUE(RunUntilScene(scene, 20));
        auto* battle = dynamic_cast<FreedomPKManage*>(game::MachinePKManage::instance());
        EXPECT_NE(battle, nullptr);
        // Until the scene-start sequence has put both machines on.
        for (int i = 0; i < 600 && battle && battle->_Name.empty(); ++i) runner->Step();
        EXPECT_TRUE(battle && !battle->_Name.empty());
        return battle;
    }

    // What the child met in each bout.
    struct Bout {
        std::string enemy;
        const game::DinosaurDriver* driver;
        PKGrade grade;
    };

    // Runs until the bout under way stands ready (both machines on, the state Underway).
    bool UntilBoutReady(FreedomPKManage* b, double limit = 30) {
        const double end = engine::Time::time() + limit;
        while (!(b->pKState == PKState::Underway && !b->betweenBouts() && b->playerMachineCar && b->enemyMachineCar) &&
               engine::Time::time() < end)
            runner->Step();
        return engine::Time::time() < end;
    }

    // Plays the three bouts; in bout i (0, 1, 2) the bot answers right when answers[i] says so,
    // else always wrong; `decided` runs as each bout is decided. Returns the bouts as met.
    std::vector<Bout> Play(FreedomPKManage* b, const std::vector<bool>& answers, double limit = 1200,
                           const std::function<void(int)>& decided = {}) {
        std::vector<Bout> bouts;
        const double end = engine::Time::time() + limit;
        while (!b->ended() && engine::Time::time() < end) {
            if (!UntilBoutReady(b)) break;
            const int bout = b->overPkNumber;
            const double boutStart = engine::Time::time();
            bouts.push_back({b->enemyMachineName, b->enemyDriver.get(), b->pKGrade});
            while (b->overPkNumber == bout && engine::Time::time() < end) {
                game::TopicBoard_Freedom* board = b->topicBoardFreedom.get();
                if (board && board->buttonCanPress)
                    for (int i = 0; i < 3; ++i)
                        if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == answers[size_t(bout)]) {
                            TapObject(&board->topicButtons[size_t(i)]->gameObject());
                            break;
                        }
                for (int f = 0; f < 15; ++f) {
                    runner->Step();
                    if (board && board->buttonCanPress && b->pKState != PKState::Underway) ++answerableOutsideBouts;
                }
                if (engine::Time::time() > boutStart + 240) {
                    auto* p = b->playerMachineCar.get();
                    auto* e = b->enemyMachineCar.get();
                    ADD_FAILURE() << "bout " << bout + 1 << " undecided after 240 s: player " << b->playerMachineName << " life "
                                  << (p ? p->lifeValue : -9) << " at x " << (p ? p->transform().position().x : 0) << " shells "
                                  << (p ? p->shellsInFlight() : -1) << ", enemy " << b->enemyMachineName << " life "
                                  << (e ? e->lifeValue : -9) << " at x " << (e ? e->transform().position().x : 0) << " shells "
                                  << (e ? e->shellsInFlight() : -1) << ", state " << int(b->pKState);
                    return bouts;
                }
            }
            if (decided) decided(bout);
        }
        return bouts;
    }

    // Taps the button that answers the question on the board right (or wrong).
    void Answer(game::TopicBoard_Freedom* board, bool right) {
        for (int i = 0; i < 3; ++i)
            if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                TapObject(&board->topicButtons[size_t(i)]->gameObject());
                return;
            }
    }
    // Runs until the board takes an answer; false when none comes within `limit` seconds.
    bool UntilButtons(game::TopicBoard_Freedom* board, double limit = 10) {
        const double end = engine::Time::time() + limit;
        while (!board->buttonCanPress && engine::Time::time() < end) runner->Step();
        return board->buttonCanPress;
    }

    // Frames of Play in which the buttons took answers while no bout was under way.
    int answerableOutsideBouts = 0;

    // Decides the bout under way at once, won or lost, as a last shell would.
    void Decide(FreedomPKManage* b, bool won) {
        ASSERT_TRUE(UntilBoutReady(b));
        game::MachineCar* loser = won ? b->enemyMachineCar.get() : b->playerMachineCar.get();
        loser->lifeValue = 0;
        loser->BeAttacked(0.5f, true);
        runner->Step();
    }
    // Ends the run and closes the store, keeping the data folder for the next battle.
    void Leave() {
        runner.reset();
        engine::Settings::Close();
    }
    std::vector<Bout> DecideAll(FreedomPKManage* b, const std::vector<bool>& wins) {
        std::vector<Bout> bouts;
        for (bool won : wins) {
            if (!UntilBoutReady(b)) break;
            bouts.push_back({b->enemyMachineName, b->enemyDriver.get(), b->pKGrade});
            Decide(b, won);
        }
        return bouts;
    }
    // Runs until the summary's stars are up and the summary may be left.
    bool UntilSummary(FreedomPKManage* b, double limit = 20) {
        const double end = engine::Time::time() + limit;
        while (!b->canEnd && engine::Time::time() < end) runner->Step();
        return b->canEnd;
    }
    int Events(const std::string& name) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& e : report["analytics"]) n += e["event"] == name;
        return n;
    }
    static int LiveShells() {
        std::vector<game::Shell*> shells;
        engine::Runtime::Get().activeScene().FindComponents(shells);
        return int(std::count_if(shells.begin(), shells.end(), [](game::Shell* s) { return !s->destroyPending(); }));
    }
};

// Three bouts whatever the results; the grade of a bout follows the wins before it; one part
// per bout won; the enemies and drivers of a battle all differ, and none is the player's.
TEST_F(FreeBattle, ThreeBoutsTheGradeByWinsOnePartPerWinAndThreeDifferentEnemies) {
    struct Case {
        std::vector<bool> wins;
        PKGrade third;
        PKState end;
        int stars;
    };
    const Case cases[] = {
        {{false, false, false}, PKGrade::Low, PKState::Defeated, 1},
        {{false, false, true}, PKGrade::Low, PKState::Defeated, 1},
        {{true, true, false}, PKGrade::High, PKState::Victory, 2},
        {{false, true, true}, PKGrade::Middle, PKState::Victory, 2},
        {{true, true, true}, PKGrade::High, PKState::Victory, 3},
    };
    std::uint64_t seed = 3;
    for (const Case& c : cases) {
        const int won = int(std::count(c.wins.begin(), c.wins.end(), true));
        SCOPED_TRACE(std::to_string(won) + " bouts won, the first " + (c.wins[0] ? "won" : "lost"));
        FreedomPKManage* b = Enter(7, int(seed % 5) + 1, seed);
        ++seed;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->playerMachineName, "machinecar_7");
        const auto bouts = DecideAll(b, c.wins);
        ASSERT_EQ(bouts.size(), 3u) << "three bouts are always played";
        EXPECT_TRUE(b->ended());
        EXPECT_EQ(b->overPkNumber, 3);
        EXPECT_EQ(b->victoryNumber, won);
        EXPECT_EQ(bouts[0].grade, PKGrade::Low);
        EXPECT_EQ(bouts[2].grade, c.third);
        std::set<std::string> enemies;
        std::set<const game::DinosaurDriver*> drivers;
        for (const Bout& bout : bouts) {
            enemies.insert(bout.enemy);
            drivers.insert(bout.driver);
            EXPECT_NE(bout.enemy, "machinecar_7");
            EXPECT_NE(bout.driver, nullptr);
        }
        EXPECT_EQ(enemies.size(), 3u);
        EXPECT_EQ(drivers.size(), 3u);
        ASSERT_TRUE(UntilSummary(b));
        EXPECT_EQ(b->pKState, c.end);
        int starsOn = 0;
        for (auto& s : b->starsTween) starsOn += s->transform().localScale().x > 0.01f;
        EXPECT_EQ(starsOn, c.stars);
        EXPECT_EQ(b->victoryNumberText->text(), std::to_string(won));
        EXPECT_EQ(GameData::GetMachinePartNumber(16), won) << "one part per bout won";
        EXPECT_EQ(b->collectPartsManage->partNumber, won);
        EXPECT_EQ(GameData::GetFreedom_PKNumber(), 1);
        TearDown();
    }
}

// A bout decided while an answer's wait still runs (a strong hit waits 4 s, longer than the
// 3.25 s to the next bout): what is left of that answer belongs to its own bout. Between
// bouts the buttons stay off and a tap counts for nothing; the next bout asks one question,
// starts its enemy's timer from its own grade and starts without a combo.
TEST_F(FreeBattle, AnAnswerOfOneBoutDoesNothingInTheNext) {
    struct Case {
        const char* what;
        int rightInARow;  // right answers before the bout is decided (3: the third is strong)
        bool wrongLast;   // then one wrong answer
        double decidedAfter;
        bool won;
    };
    const Case cases[] = {
        {"a strong hit, the bout lost at once", 3, false, 0.1, false},
        {"a strong hit, the bout won at once", 3, false, 0.1, true},
        {"a weak hit, the bout lost as the next question rises", 1, false, 2.1, false},
        {"a wrong answer, the bout lost as the next question rises", 0, true, 1.3, false},
    };
    std::uint64_t seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreedomPKManage* b = Enter(7, int(seed % 5) + 1, seed);
        ++seed;
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(UntilBoutReady(b));
        game::TopicBoard_Freedom* board = b->topicBoardFreedom.get();
        const int answers = c.rightInARow + int(c.wrongLast);
        for (int i = 0; i < answers; ++i) {
            ASSERT_TRUE(UntilButtons(board));
            Answer(board, i < c.rightInARow);
            runner->Step(2);
        }
        if (c.rightInARow == 3) {
            ASSERT_EQ(b->playerMachineCar->comboAttackCount, 0) << "the third right answer hit strong";
        }
        Run(c.decidedAfter);
        ASSERT_EQ(b->overPkNumber, 0);
        game::MachineCar* loser = c.won ? b->enemyMachineCar.get() : b->playerMachineCar.get();
        loser->lifeValue = 0;
        loser->BeAttacked(0.5f, true);
        runner->Step();
        ASSERT_EQ(b->overPkNumber, 1);
        const int counted = b->allTopicCount;
        const size_t noted = b->factAnswers.size();
        // Between the bouts: the buttons stay off, and a tap on them counts for nothing.
        int buttonsOn = 0;
        const double guard = engine::Time::time() + 20;
        while (!(b->pKState == PKState::Underway && !b->betweenBouts()) && engine::Time::time() < guard) {
            if (board->buttonCanPress) {
                ++buttonsOn;
                Answer(board, true);
            }
            runner->Step();
        }
        ASSERT_EQ(b->pKState, PKState::Underway);
        EXPECT_EQ(buttonsOn, 0) << "frames with the buttons on between the bouts";
        EXPECT_EQ(b->allTopicCount, counted);
        EXPECT_EQ(b->factAnswers.size(), noted) << "an answer between the bouts is kept as a fact";
        // The next bout: one question, the enemy's timer of this bout's grade, no combo.
        int questions = 0;
        auto last = std::make_pair(board->tempNumberA, board->tempNumberB);
        for (int i = 0; i < 60 * 3; ++i) {
            runner->Step();
            const auto now = std::make_pair(board->tempNumberA, board->tempNumberB);
            questions += now != last;
            last = now;
        }
        EXPECT_EQ(questions, 1) << "questions put up at the start of the next bout";
        EXPECT_EQ(b->e_AverageAttackTime, b->e_DefaultAttackTime) << "the enemy's timer of the next bout";
        EXPECT_FALSE(b->isBeforeRight) << "a combo carried into the next bout";
        TearDown();
    }
}

// The analytics of a battle: the entry and each bout once; the exit only when the summary is
// left by a touch (left by itself after 4 s, it sends none).
TEST_F(FreeBattle, AnalyticsOfTheBoutsAndTheExitByATouchOnly) {
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "left by a touch" : "left by itself");
        FreedomPKManage* b = Enter(3, 2);
        ASSERT_NE(b, nullptr);
        DecideAll(b, {false, false, false});
        ASSERT_TRUE(UntilSummary(b));
        for (const char* e : {"进入_pkscenefreedom_2", "pkscenefreedom_2对战_1", "pkscenefreedom_2对战_2", "pkscenefreedom_2对战_3"})
            EXPECT_EQ(Events(e), 1) << e;
        EXPECT_EQ(Events("pkscenefreedom_2对战_4"), 0);
        if (touch) runner->Tap({512, 384});
        EXPECT_TRUE(RunUntilScene("selectmachine", touch ? 3 : 8));
        EXPECT_EQ(Events("退出_pkscenefreedom_2"), touch ? 1 : 0);
        TearDown();
    }
}

// The all-time accuracy adds up over battles: 7 of 10 and then 10 of 10 make 85 %.
TEST_F(FreeBattle, TheAllTimeAccuracyAddsUpOverBattles) {
    keepData = testing_support::MakeTempDir("ti-free");
    const std::pair<int, int> battles[] = {{10, 7}, {10, 10}};
    const int expectAll[] = {70, 85};
    for (int i = 0; i < 2; ++i) {
        FreedomPKManage* b = Enter(5, 4, std::uint64_t(10 + i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->topicBoardFreedom->pkNumber, i) << "the board reads the battles finished before";
        DecideAll(b, {true, false, false});
        b->allTopicCount = battles[i].first;
        b->rightTopicCount = battles[i].second;
        ASSERT_TRUE(UntilSummary(b));
        EXPECT_EQ(b->allAccuracyText->text(), std::to_string(expectAll[i]) + "%");
        EXPECT_EQ(b->accuracyText->text(), std::to_string(battles[i].second * 10) + "%");
        EXPECT_EQ(GameData::GetFreedom_AllAccuracy(), expectAll[i]);
        EXPECT_EQ(GameData::GetFreedom_PKNumber(), i + 1);
        EXPECT_EQ(GameData::GetFreedom_OnceAccuracy(i + 1), battles[i].second * 10);
        Leave();
    }
    EXPECT_EQ(GameData::GetFreedom_AllTopicCount(), 20);
    EXPECT_EQ(GameData::GetFreedom_RightTopicCount(), 17);
    std::error_code ec;
    std::filesystem::remove_all(keepData, ec);
}

// Every answer of a free battle is kept by its fact, with the battle's statistics.
TEST_F(FreeBattle, EveryAnswerIsKeptByItsFact) {
    keepData = testing_support::MakeTempDir("ti-free");
    FreedomPKManage* b = Enter(5, 4, 21);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(UntilBoutReady(b));
    std::map<std::string, std::pair<int, int>> given;  // fact: asked, right
    const bool rightAnswers[] = {true, false, true, true, false};
    for (bool right : rightAnswers) {
        game::TopicBoard_Freedom* board = b->topicBoardFreedom.get();
        const double end = engine::Time::time() + 20;
        while (!board->buttonCanPress && engine::Time::time() < end) runner->Step();
        ASSERT_TRUE(board->buttonCanPress);
        const std::string fact = board->currentFact;
        ASSERT_FALSE(fact.empty()) << "a free question names its fact";
        ASSERT_TRUE(game::FactFormula(fact).has_value()) << fact;
        for (int i = 0; i < 3; ++i)
            if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                TapObject(&board->topicButtons[size_t(i)]->gameObject());
                break;
            }
        ++given[fact].first;
        given[fact].second += right;
        Run(0.3);
        if (b->overPkNumber > 0) break;
    }
    EXPECT_TRUE(game::FactBook::Read().records().empty()) << "nothing is kept before the battle ends";
    DecideAll(b, {true, true, true});
    ASSERT_TRUE(UntilSummary(b));
    const auto book = game::FactBook::Read();
    EXPECT_EQ(book.records().size(), given.size());
    for (const auto& [fact, counts] : given) {
        const game::FactRecord* r = book.Find(fact);
        ASSERT_NE(r, nullptr) << fact;
        EXPECT_EQ(r->asked, counts.first) << fact;
        EXPECT_EQ(r->right, counts.second) << fact;
    }
    Leave();
    std::error_code ec;
    std::filesystem::remove_all(keepData, ec);
}

// Missed facts come back in free battles too: with the report's switch on, a fact the child
// missed and the battle's kind can ask returns, at most one question in three and always
// within the kind's bounds; one the kind cannot ask (8 + 5 has a result past 10) never does.
// With the switch off, stored misses change no question of a seed.
TEST_F(FreeBattle, MissedFactsComeBackWithTheSwitchOnAndChangeNothingWithItOff) {
    struct Played {
        std::vector<std::string> facts;
        int asked = 0, reviewed = 0, outOfBounds = 0;
    };
    const auto play = [this](bool practise, const std::string& records) {
        Played out;
        FreedomPKManage* b = Enter(8, 3, 17, [&] {
            GameData::SetFactRecords(records);
            GameData::SetPractiseMissed(practise);
        });
        if (!b) return out;
        game::TopicBoard_Freedom* board = b->topicBoardFreedom.get();
        const double end = engine::Time::time() + 400;
        while (!b->ended() && engine::Time::time() < end) {
            if (board->buttonCanPress) {
                out.facts.push_back(board->currentFact);
                // The first battles ask A 1..10, B 0..4 and results 0..10 only.
                out.outOfBounds += board->tempNumberA < 1 || board->tempNumberA > 10 || board->tempNumberB < 0 ||
                                   board->tempNumberB > 4 || board->rightNumber < 0 || board->rightNumber > 10;
                Answer(board, true);
            }
            Run(0.25);
        }
        EXPECT_TRUE(b->ended());
        out.asked = board->review().asked();
        out.reviewed = board->review().reviewed();
        TearDown();
        return out;
    };
    const std::string misses = "v1 7+3 6 0 0 0 0\nv1 8+5 9 0 0 0 0\n";
    const Played fresh = play(false, "");
    const Played off = play(false, misses);
    const Played on = play(true, misses);
    ASSERT_GE(fresh.facts.size(), 9u);
    EXPECT_EQ(off.facts, fresh.facts) << "the switch off: the same questions as with no record";
    EXPECT_EQ(off.reviewed, 0);
    EXPECT_GT(on.reviewed, 0);
    EXPECT_LE(on.reviewed * 3, on.asked) << "at most one question in three";
    EXPECT_GE(std::count(on.facts.begin(), on.facts.end(), "7+3"), on.reviewed) << "the missed fact came back";
    EXPECT_EQ(std::count(on.facts.begin(), on.facts.end(), "8+5"), 0) << "a fact this kind cannot ask";
    EXPECT_EQ(on.outOfBounds + off.outOfBounds + fresh.outOfBounds, 0);
}

// The collector at the start of a battle, from the stored machines and parts.
TEST_F(FreeBattle, TheCollectorWorksOnTheLowestLockedMachine) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> locks, parts;
        int key, need, have;
        bool blinking;
    };
    const Case cases[] = {
        {"a fresh install", {}, {}, 16, 10, 0, false},
        {"16 presented in the garage", {{16, 2}}, {{16, 10}}, 17, 10, 0, false},
        {"16 new, 17 half", {{16, 1}}, {{17, 5}}, 17, 10, 5, false},
        {"18 complete but not opened", {{16, 2}, {17, 2}}, {{18, 20}}, 18, 20, 20, true},
        {"a damaged count", {{16, 2}, {17, 2}, {18, 2}}, {{19, 400}}, 19, 25, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreedomPKManage* b = Enter(2, 3, 1, [&] {
            for (auto [k, v] : c.locks) GameData::SetMachineLock(k, v);
            for (auto [k, v] : c.parts) GameData::SetMachinePartNumber(k, v);
        });
        ASSERT_NE(b, nullptr);
        Run(0.5);
        game::CollectPartsManage& cp = *b->collectPartsManage;
        EXPECT_TRUE(cp.gameObject().activeSelf());
        EXPECT_EQ(cp.machineKey, c.key);
        EXPECT_EQ(cp.needPartNumber, c.need);
        EXPECT_EQ(cp.partNumber, c.have);
        EXPECT_EQ(cp.unlockMachine, c.blinking);
        EXPECT_EQ(cp.progressTween->enabled(), c.blinking);
        EXPECT_FLOAT_EQ(cp.progress->transform().localScale().x, float(c.have > c.need ? 0 : c.have) / float(c.need));
        EXPECT_EQ(cp.partFlag->spriteName(), "machine/m" + std::to_string(c.key) + "/body");
        EXPECT_EQ(cp.machinePart.get(), cp.machineParts[size_t(c.key - 16)].get());
        for (auto& r : cp.partSprites) EXPECT_EQ(r->alpha(), 0) << "the part is hidden until it flies";
        TearDown();
    }
}

// A complete set still flies a part in and pulses the icon, but the count stays at the need.
TEST_F(FreeBattle, APartBeyondTheNeedAddsNothing) {
    FreedomPKManage* b = Enter(4, 5, 1, [] { GameData::SetMachinePartNumber(16, 10); });
    ASSERT_NE(b, nullptr);
    game::CollectPartsManage& cp = *b->collectPartsManage;
    Decide(b, true);
    bool flew = false;
    for (int i = 0; i < 60 * 4; ++i) {
        runner->Step();
        flew = flew || cp.machinePart->activeSelf();
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(cp.partNumber, 10);
    EXPECT_EQ(GameData::GetMachinePartNumber(16), 10);
    EXPECT_TRUE(cp.progressTween->enabled()) << "the bar keeps blinking";
}

// The last machine: 29 of 30 parts and one bout won fill the set; the box comes at the end,
// opens at a tap, stores machine 20 as new, and the selection follows. The next battle has
// no collector, and a won bout there flies nothing.
TEST_F(FreeBattle, TheLastPartOfMachine20OpensTheGiftBoxAndTheSelectionFollows) {
    keepData = testing_support::MakeTempDir("ti-free");
    FreedomPKManage* b = Enter(9, 1, 4, [] {
        for (int k = 16; k <= 19; ++k) GameData::SetMachineLock(k, 2);
        GameData::SetMachinePartNumber(20, 29);
    });
    ASSERT_NE(b, nullptr);
    game::CollectPartsManage& cp = *b->collectPartsManage;
    EXPECT_EQ(cp.machineKey, 20);
    EXPECT_FALSE(cp.unlockMachine);
    DecideAll(b, {false, true, false});
    ASSERT_TRUE(UntilSummary(b));
    EXPECT_EQ(cp.partNumber, 30);
    EXPECT_TRUE(cp.unlockMachine);
    EXPECT_TRUE(cp.progressTween->enabled());
    EXPECT_EQ(GameData::GetMachinePartNumber(20), 30);
    EXPECT_EQ(GameData::GetMachineLock(20), 0) << "locked until the box is opened";
    runner->Tap({512, 384});  // leaves the summary: the box instead of the selection
    Run(0.6);
    EXPECT_TRUE(cp.present->activeSelf());
    EXPECT_FALSE(b->summarizeUI->activeSelf()) << "the box is not drawn over the summary's texts";
    EXPECT_FALSE(cp.canClickBox) << "the box waits 1.2 s before it can be tapped";
    Run(1);
    ASSERT_TRUE(cp.canClickBox);
    EXPECT_EQ(SceneName(), "pkscenefreedom_1");
    runner->Tap({100, 700});  // anywhere on the screen
    Run(1);
    EXPECT_EQ(GameData::GetMachineLock(20), 1);
    EXPECT_TRUE(cp.machineCar->activeSelf());
    EXPECT_EQ(cp.machineCar.get(), cp.machineCars[4].get());
    EXPECT_TRUE(RunUntilScene("selectmachine", 8));
    Leave();

    b = Enter(9, 2, 5);
    ASSERT_NE(b, nullptr);
    Run(0.2);
    EXPECT_FALSE(b->collectPartsManage->gameObject().activeSelf());
    DecideAll(b, {true, true, true});
    ASSERT_TRUE(UntilSummary(b));
    EXPECT_FALSE(b->collectPartsManage->unlockMachine);
    EXPECT_EQ(GameData::GetMachinePartNumber(20), 30);
    runner->Tap({512, 384});
    EXPECT_TRUE(RunUntilScene("selectmachine", 3)) << "no box: straight to the selection";
    Leave();
    std::error_code ec;
    std::filesystem::remove_all(keepData, ec);
}

// A battle's end stores its statistics and the last bout's part together: a kill at any
// write leaves the store as before the end or as after it.
TEST_F(FreeBattle, ABattlesEndIsStoredWholeOrNotAtAll) {
    keepData = testing_support::MakeTempDir("ti-free-kill");
    const std::vector<std::string> keys = {"FreedomAllTopicCount", "FreedomRightTopicCount", "FreedomAllAccuracy",
                                           "FreedomPKNumber", "FreedomOnceAccuracy1", "MachinePartNumber16"};
    const std::vector<int> before = {0, 0, 0, 0, 0, 4}, after = {10, 8, 80, 1, 80, 5};
    FreedomPKManage* b = nullptr;
    int killedBefore = 0;
    bool finished = false;
    kill_at_write::RunKilledAtEveryWrite(
        keepData,
        [&] {
            engine::Log::SetEcho(false);
            b = Enter(6, 3, 1, [] { GameData::SetMachinePartNumber(16, 4); });
            ASSERT_NE(b, nullptr);
            DecideAll(b, {false, false});
            ASSERT_TRUE(UntilBoutReady(b));
        },
        [&] {
            b->allTopicCount = 10;
            b->rightTopicCount = 8;
            Decide(b, true);
            Run(5);
        },
        [&](int, bool killed) {
            auto store = engine::Settings::OpenFolder(keepData);
            std::vector<int> now;
            for (const auto& k : keys) now.push_back(store->GetInt(k));
            EXPECT_TRUE(now == before || now == after) << "half-stored: parts " << now[5] << ", battles " << now[3];
            killedBefore += killed && now == before;
            finished = finished || (!killed && now == after);
        },
        60);
    EXPECT_GE(killedBefore, 1);
    EXPECT_TRUE(finished);
}

// Should every machine name be used, the choice of the next enemy still ends.
TEST_F(FreeBattle, AnEnemyIsFoundEvenWithEveryMachineUsed) {
    Open("battlefield");
    std::vector<std::string> all;
    for (int k = 1; k <= 20; ++k) all.push_back("machinecar_" + std::to_string(k));
    const std::string name = FreedomPKManage::EnemyMachineName(all);
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    EXPECT_EQ(LogCount("all 20 machines are used"), 1);
    all.erase(all.begin() + 11);
    EXPECT_EQ(FreedomPKManage::EnemyMachineName(all), "machinecar_12") << "the one machine left";
}

// Every machine as the player's wins a battle against a child who always answers right and
// loses one against a child who always answers wrong; as an enemy, each machine meets the
// machine after it in a won battle. Every battle ends with no shell in flight, every volley
// lands, and the buttons never take an answer between bouts. A lost battle is three bouts of the enemy's
// 20 s timer: some 330 s of game time per machine, a few seconds of the processor.
class EveryMachine : public FreeBattle, public ::testing::WithParamInterface<int> {};

TEST_P(EveryMachine, WinsAndLosesAFreeBattle) {
    const int player = GetParam();
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "always right" : "always wrong");
        FreedomPKManage* b = Enter(player, (player + int(right)) % 5 + 1, std::uint64_t(player * 2 + right));
        ASSERT_NE(b, nullptr);
        // This battle's enemies after the first: steer the next bout towards one machine by
        // marking all others as used (the choice itself stays the battle's own).
        const int wanted = player % 20 + 1;
        const std::string wantedName = "machinecar_" + std::to_string(wanted);
        std::vector<std::string> really;  // the names used before the others were marked
        const auto bouts = Play(b, {right, right, right}, 1200, [&](int bout) {
            auto& used = b->enemyMachineNameList;
            if (bout == 0 && std::find(used.begin(), used.end(), wantedName) == used.end()) {
                really = used;
                for (int k = 1; k <= 20; ++k)
                    if (k != wanted) used.push_back("machinecar_" + std::to_string(k));
            } else if (bout == 1 && !really.empty()) {
                // The marks go again, or the third bout would find no machine left.
                really.push_back(used.back());
                used = really;
            }
        });
        ASSERT_TRUE(b->ended()) << "the battle ended within the guard";
        ASSERT_EQ(bouts.size(), 3u);
        EXPECT_EQ(b->victoryNumber, right ? 3 : 0);
        if (right) {
            bool met = false;
            for (auto& bout : bouts) met = met || bout.enemy == wantedName;
            EXPECT_TRUE(met) << "machine " << wanted << " was an enemy";
        }
        EXPECT_EQ(b->rightTopicCount, right ? b->allTopicCount : 0);
        EXPECT_EQ(answerableOutsideBouts, 0) << "frames with the buttons on between bouts";
        EXPECT_EQ(LogCount("did not land"), 0) << "every volley landed its last shell";
        ASSERT_TRUE(UntilSummary(b));
        EXPECT_EQ(LiveShells(), 0) << "no shell is left in flight at the end";
        EXPECT_EQ(GameData::GetFreedom_AllTopicCount(), b->allTopicCount);
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, EveryMachine, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "machine_" + std::to_string(info.param); });

}  // namespace
