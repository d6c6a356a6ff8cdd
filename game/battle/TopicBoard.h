#pragma once
// The question board at the bottom of a battle: an equation with a "?" on the panel and three
// answer buttons. TopicBoard holds what every board shares (the answer, the two wrong answers
// and their buttons, the show, next and hide sequences); TopicBoard_Basic draws the questions
// of the island battles, one kind per battle level.
//
// Calling order in a battle: the controller starts TopicBoardShow once the machines stand
// ready, NextTopicFormula after each answer while the battle goes on, TopicBoardHide at the
// end. All of them run on the board (board.StartSequence(board.TopicBoardShow())).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/ui/TweenPosition.h"
#include "game/battle/BattleTypes.h"
#include "game/battle/FactBook.h"

namespace game {

class MachinePKManage;
class TopicFormula;
class TopicButton;

class TopicBoard : public engine::Component {
public:
    engine::Ref<MachinePKManage> machinePKManage;   // scene: whose AfterAnswerPKProcess runs
    engine::Ref<engine::TweenPosition> topicBoardTween;  // the board's own slide tween
    bool buttonCanPress = false;
    engine::Ref<engine::GameObject> m_TopicFormula;  // the equation panel
    engine::Ref<TopicFormula> topicFormula;
    std::vector<engine::Ref<TopicButton>> topicButtons;  // scene: the three answer buttons
    int rightNumber = 0;
    int answer1 = 0, answer2 = 0, answer3 = 0;
    int tempNumberA = -1, tempNumberB = -1;
    bool isAnswerRight = false;
    int updateTopicNum = 0;
    // The numbers the three buttons show, left to right (also without buttons to show them).
    std::array<int, 3> buttonNumbers{};
    // The fact of the question on the panel ("8+5"); empty for a box picture, whose operands
    // the board does not know. The controller records the answer under it.
    std::string currentFact;

    void Read(engine::Fields& f) override;
    void Start() override { ParentStart(); }
    void ParentStart();

    // A button was pressed (TopicButton): takes one answer per question.
    void TopicAnswer(bool isRight);

    // clamp(number + r, 0, 20) with r uniform in [min, max), drawn again until it is not except.
    static int RandomRangExcept(int number, int min, int max, int except);
    static int RandomRangExcepts(int number, int min, int max, const std::vector<int>& excepts);

    // Steps 3 and 4 of putting a question up: the right answer and two wrong ones around
    // rightNumber, and which button shows which. Returns the index of the right button.
    int AnswersAndPlacement();

    virtual engine::Seq TopicFormulaUpdate() = 0;
    engine::Seq TopicBoardShow();
    engine::Seq NextTopicFormula();
    engine::Seq TopicBoardHide();
    // The battle takes no answers for now (a free battle's bout is decided): the buttons go
    // off, and a question still on its way up leaves them off. The next question shown turns
    // them on again.
    void WithdrawButtons();

protected:
    void ReadBoard(engine::Fields& f);

private:
    // A question that was on its way up when the board was hidden (the battle ended) must not
    // turn the buttons back on: each hide starts a new showing, and only a question of the
    // showing still open gives the buttons back.
    int showing_ = 0;
    bool hidden_ = false;
};

class TopicBoard_Basic : public TopicBoard {
    ENGINE_COMPONENT(TopicBoard_Basic)
public:
    // The fourteen kinds of the island battles, by level key.
    enum class Kind {
        BoxFirst, BoxSecond,
        WithinFiveAddition, WithinTenAddition, WithinTwentyAddition,
        WithinFiveSubtraction, WithinTenSubtraction, WithinTwentySubtraction,
        AdvancedAddition_1, AdvancedAddition_2, AdvancedSubtraction_1, AdvancedSubtraction_2,
        MingleAdditionAndSubtraction_1, MingleAdditionAndSubtraction_2,
    };
    // The level table ("1-5" … "6-10"), built once and shared; false for a key not in it.
    static bool KindOf(const std::string& levelKey, Kind& out);

    std::string themeLevelName;
    std::vector<engine::Ref<engine::GameObject>> boxTopicFormulas;
    std::vector<int> boxTopicAnswers;

    TopicBoard_Basic();
    void Read(engine::Fields& f) override;
    void Start() override;
    // Reads the level key and fills the box lists from the panel (also used by tests that
    // choose the level after the scene has started).
    void SetLevel(const std::string& levelKey);

    engine::Seq TopicFormulaUpdate() override;

    int BoxFormulaAddition();
    Formula WithinFiveAddition();
    Formula WithinTenAddition();
    Formula WithinTwentyAddition();
    Formula WithinFiveSubtraction();
    Formula WithinTenSubtraction();
    Formula WithinTwentySubtraction();
    Formula AdvancedAddition_1();
    Formula AdvancedAddition_2();
    Formula AdvancedSubtraction_1();
    Formula AdvancedSubtraction_2();
    Formula MingleAdditionAndSubtraction_1();
    Formula MingleAdditionAndSubtraction_2();
    // The generator of an arithmetic kind (box kinds: none).
    Formula Generate(Kind kind);
    // Whether `f`, in this order, is a question the kind could ask now: the operand ranges of
    // the present phase (easy or hard), the accepted results, and no repeat of the question
    // just before.
    bool Fits(Kind kind, const Formula& f) const;
    // The same without the repeat rule, for the easy or the hard phase.
    static bool FitsRanges(Kind kind, const Formula& f, bool easy);
    // Every two-operand fact some island battle can ask ("8+5", "13-5"), in either phase.
    static const std::vector<std::string>& AskedFacts();
    static bool IsThreeOperand(Kind kind) {
        return kind == Kind::MingleAdditionAndSubtraction_1 || kind == Kind::MingleAdditionAndSubtraction_2;
    }
    // Which questions come back from the facts the child missed (the report's switch).
    const FactReview& review() const { return review_; }

private:
    struct TwoOperand;
    static const TwoOperand* TwoSpec(Kind kind);
    // A review question taken in place of a draw: the same book-keeping as a drawn one.
    Formula Accept(const Formula& f, bool three);
    FactReview review_;
    Formula DrawTwo(const TwoOperand& k);
    Formula DrawThree(int aMin, int aMax, int accMin, int accMax);
    engine::Seq BoxQuestion();

    // The picture of the last box question, kept on the panel when no box question is left.
    engine::Ref<engine::GameObject> lastBoxPicture_;
};

}  // namespace game
