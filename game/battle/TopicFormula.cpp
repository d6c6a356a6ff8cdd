/*
 * Draws a question as number pictures and runs the answer buttons that go with it. A question
 * enters through one of the FormulaUpdateShow overloads, which fill the slots and leave "?" in the
 * answer slot; EndAnswerShow later writes the result into whichever slot `answer` points to at
 * that moment. A box picture redirects `answer` and the red mark to its own child, and ResetPanel
 * brings both home from what Start remembered. On the button side, a press is judged against the
 * board's rightNumber, shown on the button and then passed to the board; ButtonNumberShow undoes
 * it for the next question.
 */
#include "game/battle/TopicFormula.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIWidget.h"
#include "game/app/App.h"
#include "game/battle/TopicBoard.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TopicFormula);
ENGINE_REGISTER_COMPONENT(TopicButton);

namespace {
// When the key gives no name, `out` keeps the sprite it had.
void ReadSprite(engine::Fields& f, const char* key, engine::SpritePtr& out) {
    std::string name;
    if (f.Read(key, name)) engine::Sprites::Assign(out, name);
}
void ReadSprites(engine::Fields& f, const char* key, std::vector<engine::SpritePtr>& out) {
    std::vector<std::string> names;
    if (!f.Read(key, names)) return;
    // The list gets its full size before any sprite is assigned, so no element moves while the
    // loop runs and each picture keeps the index of its name. NumberSprite relies on that index
    // being the number.
    out.assign(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) engine::Sprites::Assign(out[i], names[i]);
}
}  // namespace

// --- TopicFormula --------------------------------------------------------------------------------

void TopicFormula::Read(engine::Fields& f) {
    f.Ref("answer", answer);
    f.Ref("hintWrong", hintWrong);
    ReadSprite(f, "normalBoard", normalBoard);
    ReadSprite(f, "wrongBoard", wrongBoard);
    ReadSprites(f, "numberSprites", numberSprites);
    ReadSprite(f, "plusSign", plusSign);
    ReadSprite(f, "minusSign", minusSign);
    ReadSprite(f, "querySign", querySign);
    f.Ref("number_1", number_1);
    f.Ref("plusOrMinus_1", plusOrMinus_1);
    f.Ref("number_2", number_2);
    f.Ref("plusOrMinus_2", plusOrMinus_2);
    f.Ref("number_3", number_3);
    f.Ref("equal", equal);
    f.Ref("boxFormulas", boxFormulas);
    f.Read("boxAnswers", boxAnswers);
    // The counts are compared only when the content has the key, so a panel without answers reads
    // without a fault. Three box pictures with two answers fail.
    if (boxAnswers.size() != boxFormulas.size() && f.Has("boxAnswers"))
        f.Fail("boxAnswers", "expected one answer per box picture (" + std::to_string(boxFormulas.size()) + "), found " +
                                 std::to_string(boxAnswers.size()));
}

void TopicFormula::Start() {
    board = gameObject().GetComponent<engine::SpriteRenderer>();
    if (hintWrong) engine::UIRect::SetAlphaOf(*hintWrong, 0);  // shown only after a wrong answer
    // FormulaUpdateShow for a box picture overwrites `answer`, so the panel's own slot is
    // remembered here for ResetPanel.
    answerSlot_ = answer;
    if (hintWrong) {
        hintParent_ = hintWrong->parent();
        hintPosition_ = hintWrong->transform().localPosition();
    }
}

void TopicFormula::ResetPanel() {
    for (auto& p : boxFormulas)
        if (p) p->SetActive(false);
    // This must come before the loop that blanks the slots: it makes the loop clear the panel's
    // own answer slot rather than the child of a box picture. That child needs no clearing, as it
    // gets the "?" again when its picture is next used.
    if (answerSlot_) answer = answerSlot_;
    if (hintWrong && hintParent_) {
        hintWrong->SetParent(hintParent_.get(), false);
        hintWrong->transform().SetLocalPosition(hintPosition_);
    }
    for (auto* slot : {number_1.get(), plusOrMinus_1.get(), number_2.get(), plusOrMinus_2.get(), number_3.get(), answer.get()})
        if (slot) slot->SetSprite(engine::SpritePtr{});
    formulaStyle = FormulaStyle::BoxValue;  // the next question lays the panel out again
}

engine::SpritePtr TopicFormula::NumberSprite(int n) const {
    // The sign is tested before the cast, because a negative number cast to size_t would become a
    // huge index. With pictures 0 to 20, 20 gives the last one and 21 ends in the warning.
    if (n >= 0 && size_t(n) < numberSprites.size()) return numberSprites[size_t(n)];
    App::LogWarning("TopicFormula.numberSprites: no picture of the number " + std::to_string(n));
    return nullptr;
}

const engine::SpritePtr& TopicFormula::OperatorSignSprite(OperatorSign sign) const {
    return sign == OperatorSign::Minus ? minusSign : plusSign;
}

// A missing slot is skipped, but an empty sprite is still set, so a number without a picture
// blanks its slot instead of leaving the old number there.
void TopicFormula::Show(engine::SpriteRenderer* slot, const engine::SpritePtr& sprite) {
    if (slot) slot->SetSprite(sprite);
}

void TopicFormula::SetFormulaStyle(FormulaStyle style) {
    // Slots move only on a change of style. BoxValue, the style at the start and after ResetPanel,
    // differs from both operand layouts, so the first operand question after either places the
    // slots.
    if (style == formulaStyle) return;
    struct Place {
        engine::Ref<engine::SpriteRenderer>* slot;
        float two, three;
    };
    if (style == FormulaStyle::TwoValue || style == FormulaStyle::ThreeValue) {
        const bool three = style == FormulaStyle::ThreeValue;
        // Both rows are centred on x = 0. Two operands use five slots 1.7 apart, from -3.4 to 3.4;
        // three operands use seven slots 1.5 apart, from -4.5 to 4.5. The zeros in the `two`
        // column of plusOrMinus_2 and number_3 have no visible effect, since those slots are
        // switched off below.
        const Place places[] = {{&number_1, -3.4f, -4.5f}, {&plusOrMinus_1, -1.7f, -3}, {&number_2, 0, -1.5f},
                                {&plusOrMinus_2, 0, 0},      {&number_3, 0, 1.5f},      {&equal, 1.7f, 3},
                                {&answer, 3.4f, 4.5f}};
        for (const Place& p : places)
            if (*p.slot) (*p.slot)->transform().SetLocalPosition({three ? p.three : p.two, 0, 0});
        // In the two-operand row these two would otherwise stand on top of number_2 at x = 0.
        if (plusOrMinus_2) plusOrMinus_2->gameObject().SetActive(three);
        if (number_3) number_3->gameObject().SetActive(three);
    }
    formulaStyle = style;
}

// Makes the "?" child of the box picture the answer slot, so EndAnswerShow needs no case for this
// layout. Neither formulaStyle nor the picture's active state changes here. Call ResetPanel before
// an operand question follows, or `answer` still points into the box picture.
void TopicFormula::FormulaUpdateShow(engine::GameObject* boxPicture) {
    if (!boxPicture) return;
    engine::GameObject* slot = boxPicture->Find("?");
    auto* renderer = slot ? slot->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!renderer) {
        App::LogError("TopicFormula.boxFormulas: the box picture " + boxPicture->Path() +
                      " has no child \"?\" with a sprite renderer");
        return;
    }
    // Reached only when the child has a renderer, so a faulty picture leaves the former answer
    // slot in use.
    answer = renderer;
    answer->SetSprite(querySign);
    if (hintWrong) {
        // As a child of the slot the mark stands 0.9 below it wherever the box picture puts its
        // "?".
        hintWrong->SetParent(slot, false);
        hintWrong->transform().SetLocalPosition({0, -0.9f, 0});
    }
}

void TopicFormula::FormulaUpdateShow(int num_1, OperatorSign opeSign, int num_2) {
    Show(number_1.get(), NumberSprite(num_1));
    Show(plusOrMinus_1.get(), OperatorSignSprite(opeSign));
    Show(number_2.get(), NumberSprite(num_2));
    Show(answer.get(), querySign);
    SetFormulaStyle(FormulaStyle::TwoValue);
}

void TopicFormula::FormulaUpdateShow(int num_1, OperatorSign opeSign_1, int num_2, OperatorSign opeSign_2, int num_3) {
    Show(number_1.get(), NumberSprite(num_1));
    Show(plusOrMinus_1.get(), OperatorSignSprite(opeSign_1));
    Show(number_2.get(), NumberSprite(num_2));
    Show(plusOrMinus_2.get(), OperatorSignSprite(opeSign_2));
    Show(number_3.get(), NumberSprite(num_3));
    Show(answer.get(), querySign);
    SetFormulaStyle(FormulaStyle::ThreeValue);
}

// The right result is drawn after a wrong answer too; the red mark and the wrong board come on top
// of it.
void TopicFormula::EndAnswerShow(int rightNum, bool isRight) {
    Show(answer.get(), NumberSprite(rightNum));
    if (isRight) return;
    if (hintWrong) {
        engine::UIRect::SetAlphaOf(*hintWrong, 1);
        if (auto* sr = hintWrong->GetComponent<engine::SpriteRenderer>()) sr->SetColor({1, 0, 0, 1});
        MyTween::AlphaPlay(hintWrong.get(), 0.2f, 0, 1);
    }
    if (board) board->SetSprite(wrongBoard);
    App::MgrTool().YieldMethod(*this, 1, [this] {
        // The board is tested again because this runs later, when the reference may have become
        // empty.
        if (board) board->SetSprite(normalBoard);
    });
}

// --- TopicButton ---------------------------------------------------------------------------------

void TopicButton::Read(engine::Fields& f) {
    f.Ref("topicBoard", topicBoard);
    f.Ref("numberSprite", numberSprite);
    ReadSprites(f, "numberSprites", numberSprites);
    f.Ref("buttonGo", buttonGo);
    f.Ref("normalButton", normalButton);
    f.Ref("rightButton", rightButton);
    f.Ref("wrongButton", wrongButton);
    f.Ref("buttonBottom", buttonBottom);
    f.Read("buttonColor", buttonColor);
    if (f.Has("buttonColor") && buttonColor.size() != 3)
        f.Fail("buttonColor", "expected three colours (normal, right, wrong), found " + std::to_string(buttonColor.size()));
}

void TopicButton::Start() {
    // The normal face shows; the right and wrong faces wait faded out.
    if (normalButton) engine::UIRect::SetAlphaOf(*normalButton, 1);
    if (rightButton) engine::UIRect::SetAlphaOf(*rightButton, 0);
    if (wrongButton) engine::UIRect::SetAlphaOf(*wrongButton, 0);
    pressSub_ = engine::UIEventListener::Get(gameObject()).onPress().Subscribe(
        *this, [this](engine::GameObject&, bool down) { OnButtonPress(down); });
}

// Only the downward press counts; on release the button stays down until ButtonNumberShow raises
// it. The board's buttonCanPress is read here but not changed.
void TopicButton::OnButtonPress(bool down) {
    if (!down || !topicBoard || !topicBoard->buttonCanPress) return;
    isPress = true;
    MyTween::PositionPlay(buttonGo.get(), 0.1f, 0, -0.16f, 0, MyTween::Method::EaseInOut, MyTween::Style::Once);
    // With rightNumber 2, the button showing 2 is right and those showing 1 and 3 are wrong. The
    // verdict is taken once, before the board is told, so look, board and sound agree even if the
    // board moves on to another question.
    const bool right = buttonNumber == topicBoard->rightNumber;
    SetButtonStyle(right ? ButtonStyle::right : ButtonStyle::wrong);
    topicBoard->TopicAnswer(right);
    App::MgrAudio().MultPlay(right ? "number_correct" : "number_error", 1, 1);
}

void TopicButton::ButtonNumberShow(int number) {
    buttonNumber = number;
    if (numberSprite) {
        if (number >= 0 && size_t(number) < numberSprites.size())
            numberSprite->SetSprite(numberSprites[size_t(number)]);
        else
            App::LogWarning("TopicButton.numberSprites: no picture of the number " + std::to_string(number));
    }
    SetButtonStyle(ButtonStyle::normal);
    // Only a button that was pressed has to travel back up from -0.16 to 0.
    if (isPress) {
        MyTween::PositionPlay(buttonGo.get(), 0.1f, 0, 0, 0, MyTween::Method::EaseInOut, MyTween::Style::Once);
        isPress = false;
    }
}

void TopicButton::SetButtonStyle(ButtonStyle style) {
    if (style == buttonStyle) return;
    buttonStyle = style;
    const int i = int(style);
    if (i < 0 || i > 2) return;
    // Rows are styles and columns are the faces normal, right, wrong. Style right takes {0, 1, 0}:
    // the right face fades in and the other two fade out.
    const float alphas[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    engine::GameObject* faces[3] = {normalButton.get(), rightButton.get(), wrongButton.get()};
    for (int k = 0; k < 3; ++k)
        MyTween::AlphaPlay(faces[k], 0.1f, alphas[i][k], MyTween::Method::EaseInOut, MyTween::Style::Once);
    // Without a colour for this style the base keeps its present colour, while the faces still
    // change.
    if (size_t(i) < buttonColor.size()) {
        const engine::Color& c = buttonColor[size_t(i)];
        MyTween::ColorPlay(buttonBottom.get(), 0.1f, c.r, c.g, c.b, c.a, MyTween::Method::EaseInOut, MyTween::Style::Once);
    }
}

}  // namespace game
