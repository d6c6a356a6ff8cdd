// The solver: known shortest answers of hand-made questions, the cuts of the split gesture it
// relies on, preset boxes on the cart, and questions it proves cannot be answered.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace {

using game::BoxMove;
using game::BoxSolution;
using Kind = game::BoxMove::Kind;

// A pile from its grid cells (column, row): column 0 is x = -8.25, row 0 is y = -6.5.
game::BoxesData Pile(std::vector<std::pair<int, int>> cells) {
    game::BoxesData d;
    game::BoxField f;
    d.boxesPilePosition = {f.ColumnX(cells[0].first), game::BoxField::RowY(cells[0].second)};
    for (auto [c, r] : cells) d.boxesPosition.push_back(engine::Vec2{f.ColumnX(c), game::BoxField::RowY(r)} - d.boxesPilePosition);
    return d;
}

game::BoxQuestionData Question(int right, std::vector<game::BoxesData> piles, std::vector<engine::Vec2> presets = {}) {
    game::BoxQuestionData q;
    q.RightNumber = right;
    q._BoxesDatas = std::move(piles);
    if (!presets.empty()) {
        q._CarBoxesData.carBoxesPilePosition = {0, 0.75f};
        q._CarBoxesData.carBoxesPosition = std::move(presets);
    }
    return q;
}

std::vector<Kind> Kinds(const BoxSolution& s) {
    std::vector<Kind> k;
    for (auto& m : s.moves) k.push_back(m.kind);
    return k;
}

std::string Moves(const BoxSolution& s) {
    std::string t = s.reason;
    for (auto& m : s.moves) t += "\n  " + m.Text();
    return t;
}

TEST(SolveBoxQuestion, FindsTheKnownShortestAnswers) {
    struct Case {
        const char* name;
        game::BoxQuestionData q;
        std::vector<Kind> answer;
        std::vector<std::vector<int>> numbers;
    };
    const Case cases[] = {
        {"a pile that shows the number is loaded at once",
         Question(3, {Pile({{1, 0}, {2, 0}}), Pile({{6, 0}, {6, 1}, {6, 2}})}), {Kind::Load}, {{3}}},
        {"2 and 3 combine to 5", Question(5, {Pile({{1, 0}, {1, 1}}), Pile({{6, 0}, {7, 0}, {6, 1}})}),
         {Kind::Combine, Kind::Load}, {{5}, {5}}},
        {"a column of 5 cut for 3: the lower 2 go, the upper 3 stay",
         Question(3, {Pile({{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}})}), {Kind::Split, Kind::Load}, {{2, 3}, {3}}},
        {"one box piles combine", Question(2, {Pile({{0, 0}}), Pile({{11, 0}})}), {Kind::Combine, Kind::Load}, {{2}, {2}}},
        {"7 and 6 make 9: cut 2 off one, join it to the other",
         Question(9, {Pile({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}),
                      Pile({{7, 0}, {8, 0}, {7, 1}, {8, 1}, {7, 2}, {8, 2}})}),
         {Kind::Split, Kind::Combine, Kind::Load}, {}},
    };
    for (const auto& c : cases) {
        BoxSolution s = game::SolveBoxQuestion(c.q, game::BoxField{});
        ASSERT_EQ(s.outcome, BoxSolution::Outcome::Solved) << c.name << Moves(s);
        EXPECT_EQ(Kinds(s), c.answer) << c.name << Moves(s);
        for (std::size_t i = 0; i < c.numbers.size() && i < s.moves.size(); ++i)
            EXPECT_EQ(s.moves[i].numbers, c.numbers[i]) << c.name << Moves(s);
        EXPECT_EQ(s.moves.back().numbers, std::vector<int>{c.q.NeedBoxNumber()}) << c.name;
    }
}

TEST(SolveBoxQuestion, TheSplitIsASlideFromEmptyGroundAcrossTheFirstBox) {
    // A column of 5 at x = -0.75; for 3 it is cut above the second box: the finger goes down
    // left of that box, 0.35 above its centre, and slides right into it.
    auto s = game::SolveBoxQuestion(Question(3, {Pile({{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}})}), game::BoxField{});
    ASSERT_EQ(Kinds(s), (std::vector<Kind>{Kind::Split, Kind::Load})) << Moves(s);
    const BoxMove& cut = s.moves[0];
    EXPECT_FLOAT_EQ(cut.from.x, -0.75f - 1.2f);
    EXPECT_FLOAT_EQ(cut.from.y, -5.0f + 0.35f);
    EXPECT_FLOAT_EQ(cut.to.y, -5.0f + 0.35f);
    EXPECT_GT(cut.to.x, -0.75f);
    EXPECT_LT(cut.to.x, -0.75f + 0.75f);  // stops inside the column
    // The 3 that stay are loaded by their bottom box.
    EXPECT_EQ(s.moves[1].from, engine::Vec2(-0.75f, -3.5f));
}

TEST(SolveBoxQuestion, AUShapeCutAcrossItsArmsGivesTwoPiles) {
    // A U of 7 (bottom row of 3, arms 2 high, open at the top). A cut across the arms leaves
    // two piles, one arm and the other 5 boxes, never three: one slide gives 5.
    auto u = Pile({{3, 0}, {4, 0}, {5, 0}, {3, 1}, {3, 2}, {5, 1}, {5, 2}});
    auto s = game::SolveBoxQuestion(Question(5, {u}), game::BoxField{});
    ASSERT_EQ(Kinds(s), (std::vector<Kind>{Kind::Split, Kind::Load})) << Moves(s);
    int a = s.moves[0].numbers[0], b = s.moves[0].numbers[1];
    EXPECT_EQ(a + b, 7);
    EXPECT_TRUE((a == 2 && b == 5) || (a == 5 && b == 2)) << Moves(s);
}

TEST(SolveBoxQuestion, PresetBoxesRaiseTheirSlot) {
    // RightNumber 8 with three preset boxes asks for 5. Two presets stand on the slot at
    // -2.25: the pile is carried 1.25 above the top of that column (3.0 high) when it lands there.
    auto q = Question(8, {Pile({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})},
                      {{-2.25f, 0}, {-2.25f, 1.5f}, {0.75f, 0}});
    ASSERT_EQ(q.NeedBoxNumber(), 5);
    auto s = game::SolveBoxQuestion(q, game::BoxField{});
    ASSERT_EQ(Kinds(s), std::vector<Kind>{Kind::Load}) << Moves(s);
    const BoxMove& load = s.moves[0];
    // A row meets the highest column first, so it lands on the raised slot.
    EXPECT_FLOAT_EQ(load.to.x, -2.25f);
    EXPECT_FLOAT_EQ(load.to.y, 3.0f + 1.25f);
}

TEST(SolveBoxQuestion, ProvesImpossibleQuestionsImpossible) {
    // Too few boxes: no search needed.
    auto few = game::SolveBoxQuestion(Question(3, {Pile({{0, 0}}), Pile({{5, 0}})}), game::BoxField{});
    EXPECT_EQ(few.outcome, BoxSolution::Outcome::Impossible);
    EXPECT_NE(few.reason.find("only 2 boxes"), std::string::npos) << few.reason;

    // A cart without slots takes nothing: every arrangement of the boxes is tried, none loads.
    game::BoxField noSlots;
    noSlots.cartSlotX.clear();
    auto none = game::SolveBoxQuestion(Question(2, {Pile({{0, 0}, {0, 1}}), Pile({{5, 0}})}), noSlots);
    EXPECT_EQ(none.outcome, BoxSolution::Outcome::Impossible);
    EXPECT_NE(none.reason.find("reachable arrangements was tried"), std::string::npos) << none.reason;
    EXPECT_GT(none.states, 3);
}

TEST(SolveBoxQuestion, TwelveSinglesCombinedIntoTwelve) {
    // Combines only, in any order: far more orders than the search may look at one by one.
    std::vector<game::BoxesData> singles;
    for (int c = 0; c < 12; ++c) singles.push_back(Pile({{c, 0}}));
    auto s = game::SolveBoxQuestion(Question(12, singles), game::BoxField{});
    ASSERT_EQ(s.outcome, BoxSolution::Outcome::Solved) << Moves(s);
    std::vector<Kind> expect(11, Kind::Combine);
    expect.push_back(Kind::Load);
    EXPECT_EQ(Kinds(s), expect) << Moves(s);
    EXPECT_EQ(s.moves.back().numbers, std::vector<int>{12});
}

TEST(SolveBoxQuestion, StopsAtTheStateLimit) {
    // 9 from piles that need several moves, with room for one state only.
    auto q = Question(9, {Pile({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}),
                          Pile({{7, 0}, {8, 0}, {7, 1}, {8, 1}, {7, 2}, {8, 2}})});
    auto s = game::SolveBoxQuestion(q, game::BoxField{}, 1);
    EXPECT_EQ(s.outcome, BoxSolution::Outcome::SearchLimit);
}

}  // namespace
