#pragma once
// The equation panel (TopicFormula) and an answer button (TopicButton) of a question board.
//
// The panel draws the question from number pictures in one of three layouts: a prepared box
// picture, two operands, or three operands, with a "?" in the answer slot; after an answer it
// shows the right result, and after a wrong one a red mark under it and the wrong-state board
// for a second. A button shows one number, goes down when pressed while the board takes an
// answer, and turns to its right or wrong look until the next question.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battle/BattleTypes.h"

namespace game {

class TopicBoard;

class TopicFormula : public engine::Component {
    ENGINE_COMPONENT(TopicFormula)
public:
    using OperatorSign = game::OperatorSign;

    FormulaStyle formulaStyle = FormulaStyle::BoxValue;
    engine::Ref<engine::SpriteRenderer> board;   // the panel's own background
    engine::Ref<engine::SpriteRenderer> answer;  // the answer slot
    engine::Ref<engine::GameObject> hintWrong;   // red mark under the answer after a wrong answer
    engine::SpritePtr normalBoard, wrongBoard;
    std::vector<engine::SpritePtr> numberSprites;  // index = the number, at least 0..20
    engine::SpritePtr plusSign, minusSign, querySign;
    engine::Ref<engine::SpriteRenderer> number_1, plusOrMinus_1, number_2, plusOrMinus_2, number_3, equal;
    std::vector<engine::Ref<engine::GameObject>> boxFormulas;  // the prepared box pictures
    std::vector<int> boxAnswers;                               // their right results

    void Read(engine::Fields& f) override;
    void Start() override;

    // The property `_FormulaStyle`: setting the current value does nothing.
    void SetFormulaStyle(FormulaStyle style);
    const engine::SpritePtr& OperatorSignSprite(OperatorSign sign) const;

    void FormulaUpdateShow(engine::GameObject* boxPicture);
    void FormulaUpdateShow(int num_1, OperatorSign opeSign, int num_2);
    void FormulaUpdateShow(int num_1, OperatorSign opeSign_1, int num_2, OperatorSign opeSign_2, int num_3);
    void EndAnswerShow(int rightNum, bool isRight);

    // Back to an empty panel with its own answer slot (a board that changes its level).
    void ResetPanel();

    // The picture of a number; an empty one (and a warning) outside the panel's pictures.
    engine::SpritePtr NumberSprite(int n) const;

private:
    void Show(engine::SpriteRenderer* slot, const engine::SpritePtr& sprite);
    engine::Ref<engine::SpriteRenderer> answerSlot_;  // the panel's own answer slot
    engine::Ref<engine::GameObject> hintParent_;
    engine::Vec3 hintPosition_{};
};

class TopicButton : public engine::Component {
    ENGINE_COMPONENT(TopicButton)
public:
    enum class ButtonStyle : std::int32_t { normal = 0, right = 1, wrong = 2 };

    engine::Ref<TopicBoard> topicBoard;
    int buttonNumber = 0;
    engine::Ref<engine::SpriteRenderer> numberSprite;
    std::vector<engine::SpritePtr> numberSprites;
    engine::Ref<engine::GameObject> buttonGo;  // the part that moves down when pressed
    engine::Ref<engine::GameObject> normalButton, rightButton, wrongButton;  // the three faces
    engine::Ref<engine::GameObject> buttonBottom;  // the base, coloured by the style
    std::vector<engine::Color> buttonColor;        // base colour for normal, right, wrong
    bool isPress = false;
    ButtonStyle buttonStyle = ButtonStyle::normal;

    void Read(engine::Fields& f) override;
    void Start() override;

    // The property `_ButtonStyle`: setting the current value does nothing.
    void SetButtonStyle(ButtonStyle style);
    void ButtonNumberShow(int number);
    // The press handler: `down` is true when the finger goes down on the button.
    void OnButtonPress(bool down);

private:
    engine::Subscription pressSub_;
};

}  // namespace game
