// Help in a box level for a child who is stuck: the idle finger hint taken from the solver, and
// the five progress carts that fill in as questions are answered.
#include <gtest/gtest.h>

#include "BoxScenario.h"
#include "engine/core/Runtime.h"
#include "game/app/GameData.h"
#include "game/boxes/BoxIdleHint.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/QuestionProgress.h"

namespace {

using game::BoxIdleHint;
using game::BoxMove;
using scenario::Vec2;

class BoxHelp : public scenario::BoxScenario {
protected:
    void Enter(int island, int level) {
        Open("boxlevel_" + std::to_string(island), island, level);
        ASSERT_TRUE(RunUntil([this] { return Ctrl() && Ctrl()->boxCanPress; }, 6));
        auto& scene = engine::Runtime::Get().activeScene();
        hint = scene.FindComponent<BoxIdleHint>();
        progress = scene.FindComponent<game::QuestionProgress>();
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(progress, nullptr);
    }
    // Plays one move as a finger would: a slide for a split, a carry held still for a combine
    // or a load. Then waits until the field is at rest and touch is open again.
    void Play(const BoxMove& m) {
        if (m.kind == BoxMove::Kind::Split) {
            Slide(m.from, m.to, 0.15f);
        } else {
            DragTo(m.from, m.to, 12);
            Frames(12);
            Up(m.to);
        }
        const int answered = Ctrl()->answeredQuestions;
        RunUntil([&] { return !Ctrl() || Ctrl()->answeredQuestions != answered || (Ctrl()->boxCanPress && BoxIdleHint::NextMove(*Ctrl())); }, 8);
    }
    static void ExpectSameMove(const BoxMove& a, const BoxMove& b) {
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_TRUE(scenario::Near(a.from, b.from)) << a.Text() << " / " << b.Text();
        EXPECT_TRUE(scenario::Near(a.to, b.to)) << a.Text() << " / " << b.Text();
    }
    BoxIdleHint* hint = nullptr;
    game::QuestionProgress* progress = nullptr;
};

TEST_F(BoxHelp, AWaitingChildIsShownTheSolversMovesAndFollowingThemFinishesTheLevel) {
    Enter(1, 2);
    // What the level checker prints for this question: its first move, from the file.
    game::BoxSolution fromFile = game::SolveBoxQuestion(Ctrl()->level.Question(1), game::BoxField{});
    ASSERT_EQ(fromFile.outcome, game::BoxSolution::Outcome::Solved);
    ASSERT_GE(fromFile.moves.size(), 2u);
    EXPECT_EQ(progress->shownDone(), 0);
    EXPECT_EQ(progress->shownCurrent(), 1);

    Run(19.5);
    EXPECT_EQ(hint->guide(), nullptr) << "no hint before 20 s";
    Run(0.7);
    ASSERT_NE(hint->guide(), nullptr);
    ASSERT_TRUE(hint->shownMove());
    ExpectSameMove(*hint->shownMove(), fromFile.moves[0]);
    EXPECT_EQ(Ctrl()->hintsUsed[0], 1);

    Run(39.5);
    EXPECT_EQ(Ctrl()->hintsUsed[0], 1) << "the second hint waits 40 s more";
    Run(0.7);
    EXPECT_EQ(Ctrl()->hintsUsed[0], 2);
    Run(120);
    EXPECT_EQ(Ctrl()->hintsUsed[0], 2) << "two hints for one stretch of waiting";

    // The child follows the hint: the guide goes, and the next hint is the next move.
    Play(*hint->shownMove());
    EXPECT_EQ(hint->guide(), nullptr);
    Run(20.2);
    ASSERT_TRUE(hint->shownMove());
    ExpectSameMove(*hint->shownMove(), BoxMove{fromFile.moves[1].kind, fromFile.moves[1].from,
                                                fromFile.moves[1].to + Ctrl()->mathBoxCar->boxPileParent->transform().position().xy(), {}});
    EXPECT_EQ(Ctrl()->hintsUsed[0], 3);
    for (size_t i = 1; i < fromFile.moves.size(); ++i) Play(*BoxIdleHint::NextMove(*Ctrl()));
    EXPECT_EQ(Ctrl()->answeredQuestions, 1);
    Frames(2);
    EXPECT_EQ(progress->shownDone(), 1);

    // The rest of the level, by the hints' moves alone, without waiting for them.
    for (int q = 2; q <= game::kBoxLevelQuestions; ++q) {
        ASSERT_TRUE(RunUntil([&] { return Ctrl()->QuestionNumber == q && Ctrl()->boxCanPress && BoxIdleHint::NextMove(*Ctrl()); }, 10))
            << "question " << q;
        EXPECT_EQ(progress->shownCurrent(), q);
        for (int guard = 0; guard < 12 && Ctrl() && Ctrl()->answeredQuestions < q; ++guard) {
            auto move = BoxIdleHint::NextMove(*Ctrl());
            ASSERT_TRUE(move) << "question " << q;
            Play(*move);
        }
        ASSERT_NE(Ctrl(), nullptr);
        EXPECT_EQ(Ctrl()->answeredQuestions, q);
    }
    ASSERT_TRUE(RunUntil([this] { return SceneName() == "machineassemble_1"; }, 10));
    EXPECT_EQ(game::GameData::GetBoxHintsUsed("1-2"), 3) << "the level's hints are kept with its end";
}

}  // namespace
