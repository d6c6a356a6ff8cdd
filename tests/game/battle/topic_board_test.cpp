// The question board of the island battles: every arithmetic kind over 100,000 seeded
// questions (ranges of both phases, accepted results, the repetition rule, the late phase
// change), the wrong answers and where the right one goes, and the box questions of "1-5".
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Settings.h"
#include "game/battle/TopicBoard.h"

using namespace engine;
using game::Formula;
using game::OperatorSign;
using game::TopicBoard;
using game::TopicBoard_Basic;
using Kind = TopicBoard_Basic::Kind;

namespace {

// Draws seeded questions from the board in bulk and compares those seen with the set that a small
// model in the test allows, so a forbidden question fails and so does one that is not drawn. The
// board carries state from draw to draw: the last two operands, whether the last answer was right,
// and the count of right answers that turns the easy phase into the hard one. The tests play the
// child by setting isAnswerRight after a draw, and the next draw takes it into account. The box
// test goes through the board's own sequence instead, which needs frames to run before its result
// can be read.
struct Range {
    int lo, hi;  // hi below lo: "up to A - 1" (written {lo, -1})
};

// The island-battle kinds as the design table gives them.
struct Expect {
    const char* key;
    Kind kind;
    // Both ends of these ranges are included. The easy pair applies while the count of right
    // answers is at most 3, the hard pair from 4 on.
    Range aEasy, bEasy, aHard, bHard;
    // True when the operands may also appear swapped, so that both 1 + 4 and 4 + 1 are expected.
    bool randomOrder;
    OperatorSign sign;
    // Smallest and largest accepted result, both included. Operand pairs outside this span are
    // dropped.
    int accMin, accMax;
};

// Stand for "no limit": operands in the table go up to 20, so no sum or difference comes near
// these values.
constexpr int kLow = -1000, kHigh = 1000;
// The row for "2-5" has to stay first, because a later test takes it by index 0.
const Expect kKinds[] = {
    {"2-5", Kind::WithinFiveAddition, {1, 3}, {0, 3}, {2, 5}, {2, 5}, false, OperatorSign::Plus, 1, 5},
    {"2-10", Kind::WithinTenAddition, {1, 2}, {1, 4}, {2, 5}, {2, 9}, true, OperatorSign::Plus, kLow, 10},
    {"2-15", Kind::WithinTwentyAddition, {10, 19}, {1, 5}, {12, 19}, {5, 10}, true, OperatorSign::Plus, kLow, 20},
    {"3-5", Kind::WithinFiveSubtraction, {1, 3}, {0, -1}, {2, 5}, {0, -1}, false, OperatorSign::Minus, kLow, kHigh},
    {"3-10", Kind::WithinTenSubtraction, {6, 8}, {1, -1}, {7, 10}, {1, -1}, false, OperatorSign::Minus, kLow, kHigh},
    {"3-15", Kind::WithinTwentySubtraction, {11, 16}, {1, 4}, {14, 20}, {1, 9}, false, OperatorSign::Minus, 10, kHigh},
    {"4-5", Kind::AdvancedAddition_1, {5, 7}, {1, 7}, {7, 10}, {1, 10}, true, OperatorSign::Plus, 10, 15},
    {"4-10", Kind::AdvancedAddition_2, {5, 10}, {5, 8}, {5, 10}, {5, 10}, true, OperatorSign::Plus, 15, 20},
    {"5-5", Kind::AdvancedSubtraction_1, {11, 20}, {1, 4}, {15, 20}, {1, 10}, false, OperatorSign::Minus, kLow, 10},
    {"5-10", Kind::AdvancedSubtraction_2, {11, 16}, {1, -1}, {14, 20}, {1, -1}, false, OperatorSign::Minus, 5, 10},
};

using Pair = std::pair<int, int>;

// Every (A, B) the table allows in one phase.
std::set<Pair> Allowed(const Expect& e, bool easy) {
    const Range ra = easy ? e.aEasy : e.aHard, rb = easy ? e.bEasy : e.bHard;
    std::set<Pair> out;
    for (int p = ra.lo; p <= ra.hi; ++p) {
        // The open range follows A. For the easy phase of "3-5", A runs from 1 to 3 and B from 0
        // to A - 1, which gives six pairs: (1,0), (2,0), (2,1), (3,0), (3,1) and (3,2).
        const int bHi = rb.hi < rb.lo ? p - 1 : rb.hi;
        for (int q = rb.lo; q <= bHi; ++q) {
            const int r = e.sign == OperatorSign::Plus ? p + q : p - q;
            // In the easy phase of "4-5", 5 + 1 = 6 is below 10 and is left out, while 5 + 5 = 10
            // stays.
            if (r < e.accMin || r > e.accMax) continue;
            out.insert({p, q});
            // The swapped pair needs no second result check, since the kinds with random order are
            // additions. Equal operands fall together in the set.
            if (e.randomOrder) out.insert({q, p});
        }
    }
    return out;
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Settings::Install(Settings::InMemory());
        Random::Seed(2026);
        board = GameObject::Create("Board")->AddComponent<TopicBoard_Basic>();
    }
    void TearDown() override {
        Runtime::Get().Reset();
        Settings::Close();
    }
    // A new battle: the board as the scene creates it.
    void NewBattle() {
        // -1 is no operand of these kinds, so the repetition rule cannot bar the first question of
        // a battle.
        board->tempNumberA = board->tempNumberB = -1;
        board->isAnswerRight = false;
        board->updateTopicNum = 0;
    }
    TopicBoard_Basic* board = nullptr;
};

constexpr int kQuestions = 100000;
// With two answers in three right, 14 questions bring about nine right ones, so a battle usually
// spends several questions in each phase.
constexpr int kBattle = 14;  // questions per simulated battle

TEST_F(BoardTest, TwoOperandKindsKeepTheirRangesResultsAndRules) {
    for (const Expect& e : kKinds) {
        SCOPED_TRACE(e.key);
        Kind k;
        // Stops here if the key is unknown, because k would then have no value to compare.
        ASSERT_TRUE(TopicBoard_Basic::KindOf(e.key, k));
        ASSERT_EQ(k, e.kind);
        std::set<Pair> seen[2];  // [easy, hard]
        NewBattle();
        for (int i = 0; i < kQuestions; ++i) {
            if (i % kBattle == 0) NewBattle();
            // These three are read before the draw, which may raise the count and which stores the
            // new operands over the old ones.
            const int before = board->updateTopicNum;
            const bool answeredRight = board->isAnswerRight;
            const Pair previous{board->tempNumberA, board->tempNumberB};
            const Formula f = board->Generate(e.kind);
            // The phase depends on the count before this draw. With a count of 3 and a right
            // answer waiting, the count becomes 4 but the question still comes from the easy
            // ranges.
            const bool easy = before <= 3;
            ASSERT_EQ(board->updateTopicNum, before + (answeredRight ? 1 : 0)) << "raised one question late, on a right answer";
            ASSERT_EQ(f.operatorSign, e.sign);
            const int result = e.sign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
            ASSERT_EQ(board->rightNumber, result);
            // The general span 0 to 20 also holds, so a row without a limit is still checked: for
            // "2-15" the lower bound -1000 becomes 0.
            ASSERT_GE(result, std::max(e.accMin, 0));
            ASSERT_LE(result, std::min(e.accMax, 20));
            // The rule looks at the ordered pair, so 3 + 2 may follow 2 + 3.
            ASSERT_NE(Pair(f.numA, f.numB), previous) << "question " << i;
            ASSERT_EQ(Pair(board->tempNumberA, board->tempNumberB), Pair(f.numA, f.numB));
            seen[easy ? 0 : 1].insert({f.numA, f.numB});
            // The child answers about two in three right.
            board->isAnswerRight = Random::Range(0, 3) != 0;
        }
        // Equal sets: every allowed question comes up (random-order kinds in both orders) and
        // nothing else does.
        EXPECT_EQ(seen[0], Allowed(e, true)) << "easy phase";
        EXPECT_EQ(seen[1], Allowed(e, false)) << "hard phase";
    }
}

TEST_F(BoardTest, HardWithinFiveAdditionIsOnlyTwoPlusTwoTwoPlusThreeThreePlusTwo) {
    const Expect& e = kKinds[0];
    // Both operands start at 2 and the sum may not pass 5, so 2 + 4 and 3 + 3 already fall out.
    // Three pairs still leave two to choose from after the last one is barred.
    EXPECT_EQ(Allowed(e, false), (std::set<Pair>{{2, 2}, {2, 3}, {3, 2}}));
}

TEST_F(BoardTest, ThePhaseTurnsHardOnlyAfterTheFourthRightAnswerHasBeenCounted) {
    // Right, right, wrong, right, right: the count reaches 4 while the sixth question is
    // drawn, so that one is still easy and the seventh is the first hard one.
    const bool answers[] = {true, true, false, true, true, false, false, false};
    NewBattle();
    std::vector<int> counts;
    for (bool right : answers) {
        counts.push_back(board->updateTopicNum);
        // The draw counts the answer given in the round before. The right answer of round one is
        // therefore added in round two and first shows as 1 in the third entry.
        board->WithinTwentySubtraction();
        board->isAnswerRight = right;
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 2, 2, 3, 4, 4})) << "read before drawing, raised after it";
}

TEST_F(BoardTest, ThreeOperandKindsKeepTheirFormsRangesAndResults) {
    struct Three {
        const char* key;
        Kind kind;
        int aLo, aHi, accMin, accMax;
    } kinds[] = {{"6-5", Kind::MingleAdditionAndSubtraction_1, 1, 10, 0, 10},
                 {"6-10", Kind::MingleAdditionAndSubtraction_2, 10, 20, 10, 20}};
    for (const Three& t : kinds) {
        SCOPED_TRACE(t.key);
        using Q = std::tuple<int, int, int, int>;  // A, B, C, form
        // Forms are 0 for a + b + c, 1 for a - b - c, 2 for a + b - c and 3 for a - b + c. The
        // easy phase allows 0 to 2, the hard phase 1 to 3.
        std::set<Q> seen[2], allowed[2];
        for (int phase = 0; phase < 2; ++phase)
            for (int a = t.aLo; a <= t.aHi; ++a)
                for (int b = 0; b <= 10; ++b)
                    for (int c = 1; c <= 10; ++c)
                        for (int f = phase == 0 ? 0 : 1; f <= (phase == 0 ? 2 : 3); ++f) {
                            // Keeps the running value from going below zero: 3 - 5 + 4 = 2 is in
                            // range but passes through -2. Form 1 needs no such line, because with
                            // a < b its result is negative and falls below accMin.
                            if (f == 3 && a < b) continue;
                            const int r = f == 0 ? a + b + c : f == 1 ? a - b - c : f == 2 ? a + b - c : a - b + c;
                            if (r >= t.accMin && r <= t.accMax) allowed[phase].insert({a, b, c, f});
                        }
        NewBattle();
        int zero = 0;
        for (int i = 0; i < kQuestions; ++i) {
            if (i % kBattle == 0) NewBattle();
            const bool easy = board->updateTopicNum <= 3;
            const Pair previous{board->tempNumberA, board->tempNumberB};
            const Formula q = board->Generate(t.kind);
            // Turns the two signs back into the form numbers used for the allowed sets.
            const int form = q.operatorSign == OperatorSign::Plus ? (q.operatorSign2 == OperatorSign::Plus ? 0 : 2)
                                                                  : (q.operatorSign2 == OperatorSign::Minus ? 1 : 3);
            const int r = form == 0 ? q.numA + q.numB + q.numC : form == 1 ? q.numA - q.numB - q.numC
                          : form == 2 ? q.numA + q.numB - q.numC : q.numA - q.numB + q.numC;
            ASSERT_EQ(board->rightNumber, r);
            // The rule covers the first two operands alone, so the same A and B may not return
            // even with another C or other signs.
            ASSERT_NE(Pair(q.numA, q.numB), previous);
            seen[easy ? 0 : 1].insert({q.numA, q.numB, q.numC, form});
            zero += r == 0;
            board->isAnswerRight = Random::Range(0, 3) != 0;
        }
        EXPECT_EQ(seen[0], allowed[0]) << "easy phase";
        EXPECT_EQ(seen[1], allowed[1]) << "hard phase";
        if (t.kind == Kind::MingleAdditionAndSubtraction_1) {
            EXPECT_GT(zero, 0) << "0 can be the right answer";
        }
    }
}

TEST_F(BoardTest, WrongAnswersAreNearClampedAndDistinctAndEveryButtonIsEquallyLikely) {
    std::array<int, 3> rightAt{};
    std::map<int, std::set<int>> wrongFor;  // right answer -> wrong answers seen
    for (int i = 0; i < kQuestions; ++i) {
        // The upper end is left out, so right answers run from 0 to 20.
        const int right = Random::Range(0, 21);
        board->rightNumber = right;
        // The returned index tells which of the three buttons holds the right answer.
        const int r = board->AnswersAndPlacement();
        const auto& b = board->buttonNumbers;
        ASSERT_EQ(b[size_t(r)], right);
        ASSERT_TRUE(b[0] != b[1] && b[1] != b[2] && b[0] != b[2]) << b[0] << " " << b[1] << " " << b[2];
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(b[size_t(k)], 0);
            ASSERT_LE(b[size_t(k)], 20);
            ASSERT_LE(std::abs(b[size_t(k)] - right), 5);
            if (k != r) wrongFor[right].insert(b[size_t(k)]);
        }
        ++rightAt[size_t(r)];
    }
    // Near the ends the span of 5 is cut off at 0 and 20, so 0 has wrong answers on one side only.
    // Each right answer comes up about 4,760 times, enough for its whole set to appear.
    EXPECT_EQ(wrongFor[0], (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(wrongFor[20], (std::set<int>{15, 16, 17, 18, 19}));
    EXPECT_EQ(wrongFor[10], (std::set<int>{5, 6, 7, 8, 9, 11, 12, 13, 14, 15}));
    // Chi-square of the right button's position against even odds, 2 degrees of freedom:
    // 9.21 is the 1 % point.
    const double expected = kQuestions / 3.0;
    double chi = 0;
    // Counts of 33,533, 33,334 and 33,133 give about 2.4 and pass. Twice that drift gives about
    // 9.6 and fails.
    for (int n : rightAt) chi += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi, 9.21) << rightAt[0] << " " << rightAt[1] << " " << rightAt[2];
}

TEST_F(BoardTest, LevelTableNamesFourteenKindsAndNothingElse) {
    const char* keys[] = {"1-5", "1-10", "2-5", "2-10", "2-15", "3-5", "3-10", "3-15", "4-5", "4-10", "5-5", "5-10", "6-5", "6-10"};
    std::set<Kind> kinds;
    for (const char* key : keys) {
        Kind k;
        ASSERT_TRUE(TopicBoard_Basic::KindOf(key, k)) << key;
        kinds.insert(k);
    }
    // Fourteen different values show that no two keys share a kind.
    EXPECT_EQ(kinds.size(), 14u);
    Kind k;
    for (const char* key : {"1-15", "6-15", "2-1", "", "7-5"}) EXPECT_FALSE(TopicBoard_Basic::KindOf(key, k)) << key;
}

// Box level "1-5", played through the board's own sequence: ten pictures with the answers
// 0..9 (so an answer names its picture), many battles of random answers.
TEST_F(BoardTest, BoxQuestionsFollowTheRightAndWrongAnswerRules) {
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    };
    frames(1);  // the board has started (no panel: no pictures of its own)
    for (int battle = 0; battle < 300; ++battle) {
        NewBattle();
        board->themeLevelName = "1-5";
        // The formulas can stay blank, because this test reads just the answers and the length of
        // the list. Both lists need the same number of entries.
        board->boxTopicFormulas.assign(10, {});
        board->boxTopicAnswers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::set<int> answered;
        int previous = -1, rights = 0;
        bool previousRight = false;
        // About half the answers are right, so ten right ones take around 20 questions. The limit
        // of 40 ends an unlucky battle.
        for (int q = 0; q < 40 && rights < 10; ++q) {
            board->StartSequence(board->TopicFormulaUpdate());
            // The sequence does its work over frames, so rightNumber is read only after these have
            // run.
            frames(3);
            const int shown = board->rightNumber;
            ASSERT_EQ(answered.count(shown), 0u) << "a picture answered right never comes back";
            // After a wrong answer another picture must come, unless just one is left and has to
            // be asked again.
            if (!previousRight && previous >= 0 && board->boxTopicFormulas.size() > 1) {
                ASSERT_NE(shown, previous);
            }
            // The last right answer is taken off because the draw read the count before adding it.
            // Right after the fourth one this gives 4 - 1 = 3, so the limit to three pictures
            // still holds.
            if (rights - (previousRight ? 1 : 0) <= 3) {
                // Only the first three pictures still in the list are asked.
                std::vector<int> left = board->boxTopicAnswers;
                // At most four pictures have gone by now, so six or more remain. An answer missing
                // from the list would give a position of at least 6 and fail too.
                ASSERT_LT(std::find(left.begin(), left.end(), shown) - left.begin(), 3);
            }
            const bool right = Random::Range(0, 2) == 0;
            board->isAnswerRight = right;
            if (right) answered.insert(shown), ++rights;
            previous = shown;
            previousRight = right;
        }
        if (rights < 10) continue;
        // Every picture answered: the next question finds the lists empty and keeps the last.
        const int last = board->rightNumber;
        // The tenth right answer is still waiting when this draw starts, and both lists must be
        // empty once it has run. The second draw below starts with empty lists and must also leave
        // the number alone.
        board->StartSequence(board->TopicFormulaUpdate());
        frames(3);
        EXPECT_TRUE(board->boxTopicFormulas.empty());
        EXPECT_TRUE(board->boxTopicAnswers.empty());
        EXPECT_EQ(board->rightNumber, last);
        board->StartSequence(board->TopicFormulaUpdate());
        frames(3);
        EXPECT_EQ(board->rightNumber, last);
    }
}

}  // namespace
