// The facts a child answers: one key per task (5 + 8 is 8 + 5), mastery over days on the
// test's own clock, damaged or newer records kept and named once, and the board's review
// draw: nothing changes with the switch off, at most one question in three with it on, and
// every review question inside the kind's bounds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Settings.h"
#include "game/app/GameData.h"
#include "game/battle/FactBook.h"
#include "game/battle/TopicBoard.h"

using namespace engine;
using game::FactBook;
using game::FactKey;
using game::FactState;
using game::Formula;
using game::GameData;
using game::OperatorSign;
using game::TopicBoard_Basic;
using Kind = TopicBoard_Basic::Kind;

namespace {

constexpr auto P = OperatorSign::Plus;
constexpr auto M = OperatorSign::Minus;

class Facts : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Settings::Install(Settings::InMemory());
        GameData::SetClock([this] { return day; });
    }
    void TearDown() override {
        GameData::SetClock({});
        Runtime::Get().Reset();
    }
    // One battle's answers, stored as the battle end stores them.
    void Battle(std::vector<game::FactAnswer> answers) {
        GameData::Batch batch;
        game::StoreFacts(answers);
        ASSERT_TRUE(batch.Commit());
    }
    int day = 20000;
};

TEST(FactKeys, OrderFreeTasksShareOneKey) {
    struct Case {
        Formula f;
        bool three;
        const char* key;
    } cases[] = {
        {{5, P, 8}, false, "8+5"},   {{8, P, 5}, false, "8+5"},       {{13, M, 5}, false, "13-5"},
        {{5, M, 0}, false, "5-0"},   {{2, P, 7, P, 3}, true, "7+3+2"}, {{7, P, 2, M, 4}, true, "7+2-4"},
        {{2, P, 7, M, 4}, true, "2+7-4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FactKey(c.f, c.three), c.key);
        bool three = false;
        const auto back = game::FactFormula(c.key, &three);
        ASSERT_TRUE(back) << c.key;
        EXPECT_EQ(FactKey(*back, three), c.key) << "a key reads back as itself";
    }
    for (const char* bad : {"", "8+", "+5", "8*5", "8+5+1+1", "123+1", "8 + 5"}) EXPECT_FALSE(game::FactFormula(bad)) << bad;
}

TEST_F(Facts, ThreeRightDaysMasterAFactAndAWrongAnswerTakesItBack) {
    Battle({{"8+5", false}});
    EXPECT_EQ(FactBook::Read().StateOf("8+5"), FactState::Missed);
    EXPECT_EQ(FactBook::Read().StateOf("7+6"), FactState::NotMet);
    Battle({{"8+5", true}, {"8+5", true}});  // twice right on one day: one day of the streak
    EXPECT_EQ(FactBook::Read().Find("8+5")->streak, 1);
    ++day;
    Battle({{"8+5", true}});
    EXPECT_EQ(FactBook::Read().StateOf("8+5"), FactState::Practising);
    day += 5;  // days need not be neighbours
    Battle({{"8+5", true}});
    const FactBook book = FactBook::Read();
    const auto* r = book.Find("8+5");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->State(), FactState::Mastered);
    EXPECT_EQ(r->asked, 5);
    EXPECT_EQ(r->right, 4);
    EXPECT_EQ(r->lastDay, day);
    ++day;
    Battle({{"8+5", false}});
    EXPECT_EQ(FactBook::Read().StateOf("8+5"), FactState::Missed);
}

TEST_F(Facts, DamagedAndNewerRecordsAreLeftOutNamedOnceAndKept) {
    const std::string newer = "v2 8+5 9 9 20000 3 20000 extra";
    const std::vector<std::string> broken = {"v1 7+6 x 1 20000 0 0", "v1 9+4 1 2 20000 0 0", "v1 5+8 1 0 20000 0 0", "garbage"};
    std::string text = "v1 6+6 4 1 19990 0 0\n" + newer + "\n";
    for (auto& b : broken) text += b + "\n";
    GameData::SetFactRecords(text);
    GameData::SetBasic_AllTopicCount(4, 12);

    std::vector<std::string> warnings;
    auto sub = Log::Messages().SubscribeGlobal([&](LogLevel level, const std::string& line, const std::string&) {
        if (level == LogLevel::Warning && line.find("FactRecords") != std::string::npos) warnings.push_back(line);
    });
    const FactBook book = FactBook::Read();
    EXPECT_EQ(book.records().size(), 1u) << "the one good record is read";
    EXPECT_EQ(book.Find("6+6")->asked, 4);
    EXPECT_EQ(book.unreadable(), 5u);
    Battle({{"8+5", false}, {"6+6", true}});  // reads again: no second warning for the same lines
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("5 fact record(s)"), std::string::npos) << warnings[0];
    sub.Reset();

    const std::string after = GameData::GetFactRecords();
    EXPECT_NE(after.find(newer + "\n"), std::string::npos) << "a newer version's record survives as it was";
    for (auto& b : broken) EXPECT_NE(after.find(b + "\n"), std::string::npos) << b;
    const FactBook again = FactBook::Read();
    EXPECT_EQ(again.Find("6+6")->asked, 5);
    EXPECT_EQ(again.Find("8+5")->asked, 1) << "the fact of an unreadable line starts a record of its own";
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(4), 12) << "nothing else changes";
}

TEST_F(Facts, ABattleUncommittedStoresNoFact) {
    {
        GameData::Batch batch;
        game::StoreFacts({{"8+5", false}});
    }  // the battle's batch was never committed (the game was killed before its end)
    EXPECT_EQ(GameData::GetFactRecords(), "");
}

// --- the board's review draw ----------------------------------------------------------------------

class Review : public Facts {
protected:
    void SetUp() override {
        Facts::SetUp();
        board = GameObject::Create("Board")->AddComponent<TopicBoard_Basic>();
        Runtime::Get().Frame(1.0 / 60.0);  // the board has started (no panel)
    }
    // The first `n` questions of level `key` as the board draws them after seed `seed`, the
    // child answering each as `right` says.
    std::vector<std::string> Draw(const std::string& key, int n, std::uint64_t seed, bool (*right)(const std::string&)) {
        board->tempNumberA = board->tempNumberB = -1;
        board->isAnswerRight = false;
        board->updateTopicNum = 0;
        board->SetLevel(key);
        Random::Seed(seed);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            board->StartSequence(board->TopicFormulaUpdate());
            for (int k = 0; k < 3; ++k) Runtime::Get().Frame(1.0 / 60.0);
            out.push_back(board->currentFact + "=" + std::to_string(board->rightNumber));
            board->isAnswerRight = right(board->currentFact);
        }
        return out;
    }
    TopicBoard_Basic* board = nullptr;
};

bool MissesEightPlusFive(const std::string& fact) { return fact != "8+5"; }

TEST_F(Review, WithTheSwitchOffMissedFactsChangeNoQuestion) {
    const auto fresh = Draw("4-5", 40, 7, MissesEightPlusFive);
    Battle({{"8+5", false}, {"8+5", false}, {"9+4", false}, {"3+2", false}});
    GameData::SetPractiseMissed(false);
    EXPECT_EQ(Draw("4-5", 40, 7, MissesEightPlusFive), fresh);
}

TEST_F(Review, MissedFactsComeBackAtMostOneInThreeAndWithinTheKindsBounds) {
    Battle({{"8+5", false}, {"8+5", false}, {"9+4", false}, {"3+2", false}});
    GameData::SetPractiseMissed(true);
    const auto questions = Draw("4-5", 60, 7, MissesEightPlusFive);
    EXPECT_GT(board->review().reviewed(), 0);
    EXPECT_LE(board->review().reviewed() * 3, board->review().asked());
    int eightPlusFive = 0;
    for (size_t i = 0; i < questions.size(); ++i) {
        eightPlusFive += questions[i] == "8+5=13";
        // 3+2 is a fact of another kind (its result is below 10): never asked here.
        EXPECT_NE(questions[i], "3+2=5") << "question " << i + 1;
    }
    EXPECT_GE(eightPlusFive, 3) << "the fact missed most comes back again and again";

    // Every question still obeys the kind's bounds: the kind's own tests check the draws; the
    // review questions pass the same rules, so a board that asked 8 + 5 in the easy phase
    // (where 8 is out of range) would fail here.
    board->updateTopicNum = 0;
    board->tempNumberA = board->tempNumberB = -1;
    EXPECT_FALSE(board->Fits(Kind::AdvancedAddition_1, Formula{8, P, 5}));
    board->updateTopicNum = 4;
    EXPECT_TRUE(board->Fits(Kind::AdvancedAddition_1, Formula{8, P, 5}));
    EXPECT_TRUE(board->Fits(Kind::AdvancedAddition_1, Formula{5, P, 8}));
    EXPECT_FALSE(board->Fits(Kind::AdvancedAddition_1, Formula{8, M, 5}));
    board->tempNumberA = 8, board->tempNumberB = 5;
    EXPECT_FALSE(board->Fits(Kind::AdvancedAddition_1, Formula{8, P, 5})) << "no repeat of the question just before";
}

TEST_F(Review, AMasteredFactLeavesTheReview) {
    Battle({{"8+5", false}});
    for (int d = 0; d < 3; ++d, ++day) Battle({{"8+5", true}});
    GameData::SetPractiseMissed(true);
    Draw("4-5", 30, 7, MissesEightPlusFive);
    EXPECT_EQ(board->review().reviewed(), 0);
}

}  // namespace
