// The free battles' question board: which kind each row of the difficulty table asks in each
// grade, and 10,000 seeded questions of every row and grade within the kind's ranges and
// results, never the same (A, B) twice in a row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Settings.h"
#include "game/battle/TopicBoard_Freedom.h"

using namespace engine;
using game::Formula;
using game::OperatorSign;
using game::PKGrade;
using game::TopicBoard_Freedom;
using Kind = TopicBoard_Freedom::Kind;

namespace {

// The fixed seed makes each test draw the same questions on every run, so a failure can be
// repeated. It is set again for each test, which keeps the results independent of test order.
class FreedomBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Install(Settings::InMemory());
        Random::Seed(2027);
        board = GameObject::Create("Board")->AddComponent<TopicBoard_Freedom>();
    }
    void TearDown() override {
        Runtime::Get().Reset();
        Settings::Close();
    }
    // The kinds a row and grade ask over many draws (the later rows toss a coin).
    static std::set<Kind> KindsOf(int finished, PKGrade grade) {
        std::set<Kind> out;
        // With 200 draws, a fair coin hides one of its two kinds with a chance of about 1 in
        // 2^199, so the set can be compared exactly.
        for (int i = 0; i < 200; ++i) out.insert(TopicBoard_Freedom::KindFor(finished, grade));
        return out;
    }
    TopicBoard_Freedom* board = nullptr;
};

constexpr Kind AS1 = Kind::AdditionAndSubtraction_1, AS2 = Kind::AdditionAndSubtraction_2,
               AS3 = Kind::AdditionAndSubtraction_3, M1 = Kind::MingleAdditionAndSubtraction_1,
               M2 = Kind::MingleAdditionAndSubtraction_2;

TEST_F(FreedomBoardTest, TheDifficultyTableByFinishedBattlesAndGrade) {
    struct Row {
        int finished;
        // The full set of kinds for each grade. Comparing whole sets makes an extra kind fail just
        // as a missing one does.
        std::set<Kind> low, middle, high;
    };
    // Both ends of every row: the 19th battle (18 finished) is still all easy, the 20th not.
    const Row rows[] = {
        {0, {AS1}, {AS1}, {AS1}},          {18, {AS1}, {AS1}, {AS1}},
        {19, {AS1}, {AS2}, {AS2}},         {36, {AS1}, {AS2}, {AS2}},
        {37, {AS1}, {AS2}, {AS3}},         {54, {AS1}, {AS2}, {AS3}},
        {55, {AS1}, {AS2, AS3}, {M1}},     {95, {AS1}, {AS2, AS3}, {M1}},
        {96, {AS1}, {AS2, AS3}, {M1, M2}}, {5000, {AS1}, {AS2, AS3}, {M1, M2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("finished battles " + std::to_string(r.finished));
        EXPECT_EQ(KindsOf(r.finished, PKGrade::Low), r.low);
        EXPECT_EQ(KindsOf(r.finished, PKGrade::Middle), r.middle);
        EXPECT_EQ(KindsOf(r.finished, PKGrade::High), r.high);
    }
}

TEST_F(FreedomBoardTest, TenThousandQuestionsOfEveryRowAndGradeKeepTheirBounds) {
    // All limits are inclusive. The limits for C are checked only for three-operand kinds, so the
    // two-operand rows leave them at 0.
    struct Bounds {
        int aLo, aHi, bLo, bHi, cLo, cHi, resLo, resHi;
    };
    auto boundsOf = [](Kind k) -> Bounds {
        switch (k) {
            case AS1: return {1, 10, 0, 4, 0, 0, 0, 10};
            case AS2: return {5, 10, 0, 9, 0, 0, 0, 10};
            case AS3: return {10, 20, 0, 10, 0, 0, 0, 20};
            case M1: return {1, 10, 0, 10, 1, 10, 1, 20};
            case M2: return {1, 20, 0, 20, 1, 20, 1, 20};
        }
        // Satisfies the compiler for a value outside the enum; the switch above covers the five
        // kinds used here.
        return {};
    };
    // The first count of each table row: 19, 37, 55 and 96 are where the questions change, as the
    // table test shows.
    for (int finished : {0, 19, 37, 55, 96}) {
        for (PKGrade grade : {PKGrade::Low, PKGrade::Middle, PKGrade::High}) {
            SCOPED_TRACE("finished " + std::to_string(finished) + ", grade " + std::to_string(int(grade)));
            // No operand is ever negative, so -1 lets the first question of a round be anything,
            // whatever the previous round ended with.
            board->tempNumberA = board->tempNumberB = -1;
            std::set<int> results;
            std::set<int> forms;  // sign pairs of the three-operand questions
            int lastA = -1, lastB = -1;
            for (int i = 0; i < 10000; ++i) {
                // Drawn anew for each question, because the later rows mix two kinds and the
                // bounds have to be those of the kind asked.
                const Kind kind = TopicBoard_Freedom::KindFor(finished, grade);
                const Bounds b = boundsOf(kind);
                const Formula q = board->Generate(kind);
                ASSERT_GE(q.numA, b.aLo);
                ASSERT_LE(q.numA, b.aHi);
                ASSERT_GE(q.numB, b.bLo);
                ASSERT_LE(q.numB, b.bHi);
                // The answer is worked out here from left to right, independently of the board,
                // and then compared with its rightNumber. For 7 - 2 + 4 this gives 5, then 9.
                int result = q.operatorSign == OperatorSign::Plus ? q.numA + q.numB : q.numA - q.numB;
                if (TopicBoard_Freedom::IsThreeOperand(kind)) {
                    ASSERT_GE(q.numC, b.cLo);
                    ASSERT_LE(q.numC, b.cHi);
                    if (q.operatorSign == OperatorSign::Minus && q.operatorSign2 == OperatorSign::Plus) {
                        ASSERT_GE(q.numA, q.numB) << "A - B + C never takes away more than A";
                    }
                    result = q.operatorSign2 == OperatorSign::Plus ? result + q.numC : result - q.numC;
                    // Doubling the first sign keeps the four sign pairs apart, provided the two
                    // enum values are neighbouring integers.
                    forms.insert(int(q.operatorSign) * 2 + int(q.operatorSign2));
                }
                ASSERT_EQ(result, board->rightNumber);
                ASSERT_GE(result, b.resLo);
                ASSERT_LE(result, b.resHi);
                // Only A and B are compared, so a three-operand question that changes nothing but
                // C or a sign also counts as a repeat.
                ASSERT_FALSE(q.numA == lastA && q.numB == lastB) << "the same question twice in a row";
                lastA = q.numA, lastB = q.numB;
                results.insert(result);
                ASSERT_EQ(board->updateTopicNum, 0) << "free questions never count the island board's phase";
            }
            // The narrowest kinds allow the results 0 to 10, eleven in all, so nine leaves a
            // little room while still catching a generator stuck on a few answers.
            EXPECT_GE(results.size(), 9u) << "the questions spread over their results";
            // Three-operand kinds are asked only in the high grade from 55 finished battles on;
            // elsewhere forms stays empty.
            if (finished >= 55 && grade == PKGrade::High) {
                EXPECT_EQ(forms.size(), 4u) << "all four forms come up";
            }
        }
    }
}

}  // namespace
