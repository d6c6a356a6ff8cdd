// Help in a box level for a child who is stuck: the idle finger hint taken from the solver, and
// the five progress carts that fill in as questions are answered.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoxScenario.h"
#include "engine/core/Runtime.h"
#include "game/app/GameData.h"
#include "game/boxes/BoxIdleHint.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/QuestionProgress.h"
#include "engine/storage/Settings.h"

namespace {

// A store that remembers every durable step it was asked for: one entry per single write, one
// per batch, each with the integers it held.
struct StoreSteps {
    std::vector<std::map<std::string, int>> steps;
    // The step that wrote `key`, or -1.
    int StepOf(const std::string& key) const {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].count(key)) return int(i);
        return -1;
    }
};

class RecordingBackend : public engine::SettingsBackend {
public:
    explicit RecordingBackend(std::shared_ptr<StoreSteps> log) : log_(std::move(log)) {}
    bool Put(const std::string& key, const engine::SettingValue& value) override {
        log_->steps.push_back({{key, Int(value)}});
        return true;
    }
    bool Erase(const std::string& key) override {
        log_->steps.push_back({{key, 0}});
        return true;
    }
    bool Apply(const engine::SettingsBatch::Changes& changes) override {
        std::map<std::string, int> step;
        for (const auto& [key, value] : changes) step[key] = value ? Int(*value) : 0;
        log_->steps.push_back(std::move(step));
        return true;
    }
    std::string Describe() const override { return "the recording store"; }

private:
    static int Int(const engine::SettingValue& v) { return std::holds_alternative<std::int32_t>(v) ? std::get<std::int32_t>(v) : -1; }
    std::shared_ptr<StoreSteps> log_;
};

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
    // Runs until question q is on the field, at rest, with touch open.
    void WaitForQuestion(int q) {
        ASSERT_TRUE(RunUntil([&] { return Ctrl()->QuestionNumber == q && Ctrl()->boxCanPress && BoxIdleHint::NextMove(*Ctrl()); }, 10))
            << "question " << q;
    }
    // Plays the question on the field to its end by the solver's moves.
    void FinishQuestion() {
        const int q = Ctrl()->QuestionNumber;
        for (int guard = 0; guard < 12 && Ctrl() && Ctrl()->answeredQuestions < q; ++guard) {
            auto move = BoxIdleHint::NextMove(*Ctrl());
            ASSERT_TRUE(move) << "question " << q;
            Play(*move);
        }
        ASSERT_NE(Ctrl(), nullptr);
        ASSERT_EQ(Ctrl()->answeredQuestions, q);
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
        WaitForQuestion(q);
        EXPECT_EQ(progress->shownCurrent(), q);
        FinishQuestion();
    }
    ASSERT_TRUE(RunUntil([this] { return SceneName() == "machineassemble_1"; }, 10));
    EXPECT_EQ(game::GameData::GetBoxHintsUsed("1-2"), 3) << "the level's hints are kept";
    EXPECT_EQ(game::GameData::GetBoxQuestionHints("1-2", 1), 3);
    for (int q = 2; q <= game::kBoxLevelQuestions; ++q) EXPECT_EQ(game::GameData::GetBoxQuestionHints("1-2", q), 0) << q;
    EXPECT_EQ(game::GameData::GetBoxAnsweredCount(1), 5);
    EXPECT_EQ(game::GameData::GetBoxHelpedCount(1), 1) << "one of the five questions needed help";
}

TEST_F(BoxHelp, AQuestionsHintsAreStoredWithItsAnswerInOneStep) {
    Enter(1, 3);
    auto log = std::make_shared<StoreSteps>();
    engine::Settings::Install(std::make_unique<engine::Settings>(std::make_unique<RecordingBackend>(log)));
    Run(20.2);
    ASSERT_EQ(Ctrl()->hintsUsed[0], 1);
    FinishQuestion();
    // The answer of question 1, its hint and the island's counts: one durable step, written
    // when the pile goes onto the cart, not when the level ends.
    const int step = log->StepOf("BoxQuestionHints1-3-1");
    ASSERT_GE(step, 0) << "question 1's hints are stored with its answer";
    const auto& first = log->steps[size_t(step)];
    EXPECT_EQ(first.at("BoxQuestionHints1-3-1"), 1);
    EXPECT_EQ(first.count("BoxHintsUsed1-3"), 1u);
    EXPECT_EQ(first.count("BoxAnsweredCount1"), 1u);
    EXPECT_EQ(first.count("BoxHelpedCount1"), 1u);
    EXPECT_EQ(first.at("BoxAnsweredCount1"), 1);
    EXPECT_EQ(first.at("BoxHelpedCount1"), 1);

    // Question 2 answered at once: counted as answered, not as helped.
    WaitForQuestion(2);
    FinishQuestion();
    const int second = log->StepOf("BoxQuestionHints1-3-2");
    ASSERT_GT(second, step);
    EXPECT_EQ(log->steps[size_t(second)].at("BoxQuestionHints1-3-2"), 0);
    EXPECT_EQ(log->steps[size_t(second)].at("BoxAnsweredCount1"), 2);
    EXPECT_EQ(log->steps[size_t(second)].count("BoxHelpedCount1"), 0u);
    EXPECT_EQ(log->steps[size_t(second)].at("BoxHintsUsed1-3"), 1) << "the level's hints so far";
}

TEST_F(BoxHelp, TheFirstQuestionWithBoxesOnTheCartIsShownMoveByMoveOnce) {
    // The first level that asks how many more the cart needs.
    Enter(3, 2);
    ASSERT_TRUE(Ctrl()->QuestionHasCartBoxes());
    ASSERT_FALSE(game::GameData::GetMissingAddendGuideSeen());
    const game::BoxSolution fromFile = game::SolveBoxQuestion(Ctrl()->level.Question(1), game::BoxField{});
    ASSERT_EQ(fromFile.outcome, game::BoxSolution::Outcome::Solved);
    ASSERT_GE(fromFile.moves.size(), 2u);
    Run(0.7);
    ASSERT_TRUE(hint->guiding());
    ASSERT_TRUE(hint->shownMove()) << "the guide shows the first move at once";
    ExpectSameMove(*hint->shownMove(), fromFile.moves[0]);
    // Each move followed brings the next one straight away, until the pile is on the cart.
    size_t shown = 1;
    for (int guard = 0; guard < 8 && Ctrl()->answeredQuestions < 1; ++guard) {
        ASSERT_TRUE(hint->shownMove()) << "after " << shown << " moves";
        Play(*hint->shownMove());
        if (Ctrl()->answeredQuestions >= 1) break;
        Run(0.7);
        ++shown;
    }
    EXPECT_EQ(Ctrl()->answeredQuestions, 1);
    EXPECT_EQ(shown, fromFile.moves.size());
    EXPECT_EQ(Ctrl()->hintsUsed[0], 0) << "a lesson is no hint";
    EXPECT_TRUE(game::GameData::GetMissingAddendGuideSeen()) << "stored with the answer";

    // The next question has boxes on the cart too: now only the usual hint, after 20 s.
    WaitForQuestion(2);
    ASSERT_TRUE(Ctrl()->QuestionHasCartBoxes());
    Run(19);
    EXPECT_FALSE(hint->guiding());
    EXPECT_EQ(hint->guide(), nullptr);
    Run(1.5);
    EXPECT_NE(hint->guide(), nullptr);
    EXPECT_EQ(Ctrl()->hintsUsed[1], 1);
}

}  // namespace
