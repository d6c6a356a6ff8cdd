// The question board of the "battleboard" scene: every kind of question on the panel, the
// answer buttons (one answer per question, the right and wrong sounds, the red hint), the
// panel's layouts and the button looks.
#include <set>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UIWidget.h"
#include "game/battle/BattleFixtures.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicFormula.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::TopicBoard_Basic;
using game::TopicButton;
using game::TopicFormula;

namespace {

// Runs the "battleboard" scene headless and checks the question board through real taps on its
// buttons and through direct calls on the board and its panel. A test opens a level first, which
// also fetches the two pointers the other helpers read, and then lets game time pass between a
// press and the state it expects. Sounds are checked from the runner's report, looks and positions
// from the live objects.
class Board : public Scenario {
protected:
    void OpenBoard(const std::string& level, bool screenshots = false) {
        Open("battleboard", screenshots);
        Run(0.1);  // the board and its fixture have started
        auto* go = Find("TopicBoard_Basic");
        ASSERT_NE(go, nullptr);
        board = go->GetComponent<TopicBoard_Basic>();
        ASSERT_NE(board, nullptr);
        // The level is set while the board is still coming up, so no new question has to be asked
        // for here. The screenshots test changes level on a board already in play and must start
        // the question itself.
        board->SetLevel(level);
        panel = board->topicFormula.get();
        ASSERT_NE(panel, nullptr);
        Run(2.2);  // shown, panel up, buttons take answers
        ASSERT_TRUE(board->buttonCanPress);
    }
    int Sounds(const std::string& clip) const {
        // Counts over the whole run, not since the last press, so a test with several presses has
        // to allow for the earlier sounds. The report is kept in a local so that it outlives the
        // loop over it.
        int n = 0;
        const auto report = runner->Report();
        for (auto& s : report["sounds"]) n += s["clip"] == clip;
        return n;
    }
    int ButtonWith(bool right) const {
        // Gives the first button that fits: with 4, 7, 5 on the buttons and 7 right, true gives 1
        // and false gives 0. The -1 for no match must not reach Press, where the cast would make
        // it a huge index.
        for (int i = 0; i < 3; ++i)
            if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) return i;
        return -1;
    }
    void Press(int i) { TapObject(&board->topicButtons[size_t(i)]->gameObject()); }

    // Both belong to the open scene and are valid only while its runner lives. The screenshots
    // test fetches the board itself and leaves the panel null.
    TopicBoard_Basic* board = nullptr;
    TopicFormula* panel = nullptr;
};

TEST_F(Board, OnlyTheFirstOfTwoQuickPressesCountsAndEachAnswerHasItsSound) {
    OpenBoard("2-10");
    const int right = ButtonWith(true), wrong = ButtonWith(false);
    ASSERT_GE(right, 0);
    ASSERT_GE(wrong, 0);
    Press(right);
    // No time is run between the two presses, so this one arrives while the first answer is still
    // being handled.
    Press(wrong);
    Run(0.1);
    EXPECT_EQ(Sounds("number_correct"), 1);
    EXPECT_EQ(Sounds("number_error"), 0) << "the second press found the board closed";
    EXPECT_TRUE(board->isAnswerRight);
    EXPECT_EQ(board->topicButtons[size_t(right)]->buttonStyle, TopicButton::ButtonStyle::right);
    EXPECT_EQ(board->topicButtons[size_t(wrong)]->buttonStyle, TopicButton::ButtonStyle::normal);
    EXPECT_EQ(panel->answer->sprite(), panel->NumberSprite(board->rightNumber)) << "the ? shows the result";

    Run(3.0);  // the next question is up
    ASSERT_TRUE(board->buttonCanPress);
    for (auto& b : board->topicButtons) EXPECT_EQ(b->buttonStyle, TopicButton::ButtonStyle::normal) << "all up again";
    Press(ButtonWith(false));
    Run(0.02);
    EXPECT_EQ(Sounds("number_error"), 1);
    EXPECT_FALSE(board->isAnswerRight);
    EXPECT_EQ(panel->answer->sprite(), panel->NumberSprite(board->rightNumber)) << "also after a wrong answer";
    EXPECT_EQ(panel->board->sprite(), panel->wrongBoard);
    // Counted from the wrong press, the checks fall at about 0.52 s (mark still full), 1.07 s
    // (board back after its 1 s) and 1.32 s (mark gone after its 1.2 s). Changing one wait shifts
    // all the later ones.
    Run(0.5);
    EXPECT_NEAR(engine::UIRect::AlphaOf(*panel->hintWrong), 1, 1e-3) << "the red mark stays for a second";
    Run(0.55);
    EXPECT_EQ(panel->board->sprite(), panel->normalBoard) << "the board is back after 1 s";
    Run(0.25);
    EXPECT_NEAR(engine::UIRect::AlphaOf(*panel->hintWrong), 0, 1e-3) << "faded out by 1.2 s";
}

TEST_F(Board, LayoutsMoveTheSlotsAndShowOrHideTheThirdOperand) {
    OpenBoard("6-5");  // three operands
    EXPECT_EQ(panel->formulaStyle, game::FormulaStyle::ThreeValue);
    EXPECT_TRUE(panel->number_3->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(panel->number_1->transform().localPosition().x, -4.5f);
    EXPECT_FLOAT_EQ(panel->answer->transform().localPosition().x, 4.5f);
    // Two operands are passed where the level had three, so the panel must change its layout by
    // itself and hide both the third number and the second sign.
    panel->FormulaUpdateShow(3, game::OperatorSign::Minus, 1);
    EXPECT_EQ(panel->formulaStyle, game::FormulaStyle::TwoValue);
    EXPECT_FALSE(panel->number_3->gameObject().activeSelf());
    EXPECT_FALSE(panel->plusOrMinus_2->gameObject().activeSelf());
    // Five slots 1.7 apart, centred on 0, in reading order: number, sign, number, equals, answer.
    const float xs[] = {-3.4f, -1.7f, 0, 1.7f, 3.4f};
    const engine::SpriteRenderer* slots[] = {panel->number_1.get(), panel->plusOrMinus_1.get(), panel->number_2.get(),
                                             panel->equal.get(), panel->answer.get()};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(slots[i]->transform().localPosition().x, xs[i]) << i;
    EXPECT_EQ(panel->plusOrMinus_1->sprite(), panel->minusSign);
    // The same layout again moves nothing (a slot put aside stays aside).
    panel->number_1->transform().SetLocalPosition({-9, 0, 0});
    // The -9 is a place neither layout uses: had the layout been applied again, the slot would be
    // back at -3.4.
    panel->SetFormulaStyle(game::FormulaStyle::TwoValue);
    EXPECT_FLOAT_EQ(panel->number_1->transform().localPosition().x, -9);

    // The same look twice runs no new fade.
    TopicButton* b = board->topicButtons[0].get();
    b->SetButtonStyle(TopicButton::ButtonStyle::right);
    Run(0.05);
    auto* fade = b->rightButton->GetComponent<engine::TweenAlpha>();
    ASSERT_NE(fade, nullptr);
    const float part = fade->tweenFactor();
    // The fade must be under way here, or the comparison below could not tell a restarted fade
    // from one left alone.
    EXPECT_GT(part, 0);
    b->SetButtonStyle(TopicButton::ButtonStyle::right);
    EXPECT_FLOAT_EQ(fade->tweenFactor(), part);
}

TEST_F(Board, BoxLevelShowsItsPicturesAndTheirAnswers) {
    OpenBoard("1-5");
    EXPECT_EQ(board->boxTopicFormulas.size(), 10u);
    int shown = 0;
    for (auto& p : panel->boxFormulas) shown += p->activeSelf();
    EXPECT_EQ(shown, 1) << "one picture at a time";
    // Checked before use, since the number indexes the pictures and their answers alike: entry i
    // of one list belongs to entry i of the other.
    ASSERT_GE(board->tempNumberB, 0);
    EXPECT_TRUE(board->boxTopicFormulas[size_t(board->tempNumberB)]->activeSelf());
    EXPECT_LT(board->tempNumberB, 3) << "only the first three pictures while the phase is easy";
    EXPECT_EQ(board->rightNumber, board->boxTopicAnswers[size_t(board->tempNumberB)]);
    EXPECT_EQ(panel->answer->gameObject().name(), "?");
    EXPECT_EQ(panel->hintWrong->parent(), &panel->answer->gameObject()) << "the red mark sits under the picture's ?";
}

// Every kind of question on the board, at 4:3 and 16:9, for people to look at; each one shows
// three different numbers on its buttons, the right one among them.
TEST_F(Board, ScreenshotsOfEveryKindOfQuestion) {
    const char* levels[] = {"1-5", "1-10", "2-5", "2-10", "2-15", "3-5", "3-10", "3-15", "4-5", "4-10", "5-5", "5-10", "6-5", "6-10"};
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // An ASSERT inside a helper leaves only that helper, so this wrapper is what ends the test
        // when the game fails to open. The fixed seed repeats the same random draws on each run.
        ASSERT_NO_FATAL_FAILURE(OpenSized("battleboard", w, h, true, 7));
        Run(2.4);  // the board is up with its first question
        board = Find("TopicBoard_Basic")->GetComponent<TopicBoard_Basic>();
        ASSERT_NE(board, nullptr);
        auto dir = testing_support::BuiltAssets().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        for (const char* level : levels) {
            SCOPED_TRACE(level);
            board->SetLevel(level);
            board->StartSequence(board->TopicFormulaUpdate());
            Run(0.1);
            // A set drops duplicates, so 4, 4, 6 would leave two entries and fail the count of
            // three.
            std::set<int> numbers(board->buttonNumbers.begin(), board->buttonNumbers.end());
            EXPECT_EQ(numbers.size(), 3u);
            EXPECT_TRUE(numbers.count(board->rightNumber));
            std::string name = level;
            // Level "1-5" at the first size becomes board_1_5_1024x768.png, so the 14 levels at
            // two sizes give 28 separate files.
            std::replace(name.begin(), name.end(), '-', '_');
            auto file = dir / ("board_" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
            ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
            runner->Step();
            EXPECT_TRUE(std::filesystem::exists(file));
        }
        // The old game is closed before the next size opens; otherwise the new runner would be
        // built while the old one still existed. The board pointer is dead from here until it is
        // looked up again.
        runner.reset();
    }
}

}  // namespace
