/*
 * Polls the level's controller in Update and redraws the row of carts only when the answered count
 * or the current question differs from the pair last shown. Show stores that pair after drawing,
 * so the comparison stays true to what is on screen.
 */
#include "game/boxes/QuestionProgress.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(QuestionProgress);

void QuestionProgress::Read(engine::Fields& f) {
    f.Ref("carts", carts);
    f.Read("todoSprite", todoSprite);
    f.Read("doneSprite", doneSprite);
    f.Read("currentScale", currentScale);
}

void QuestionProgress::Start() { Show(0, 0); }

void QuestionProgress::Update() {
    const BoxLevelManage* level = BoxLevelManage::instance();
    if (!level) return;
    const int done = level->answeredQuestions;
    // The question being asked: the next one once the cart has its pile.
    const int current = level->QuestionNumber > done ? level->QuestionNumber : 0;
    if (done != done_ || current != current_) Show(done, current);
}

void QuestionProgress::Show(int done, int current) {
    // done_ is still -1 on the call from Start, so drawing the first row shakes no cart.
    const bool newlyDone = done_ >= 0 && done > done_;
    for (int i = 0; i < int(carts.size()); ++i) {
        engine::GameObject* cart = carts[size_t(i)].get();
        if (!cart) continue;
        if (auto* sprite = cart->GetComponent<engine::SpriteRenderer>()) sprite->SetSprite(i < done ? doneSprite : todoSprite);
        const float scale = i + 1 == current ? currentScale : 1.0f;
        MyTween::ScalePlay(cart, 0.25f, scale, scale, 1, MyTween::Method::EaseOut, MyTween::Style::Once);
        // Questions count from 1 and carts from 0: going from 2 to 3 answered shakes carts[2], the
        // one just filled.
        if (newlyDone && i == done - 1) App::MgrTool().TweenShake(cart, 0);
    }
    done_ = done;
    current_ = current;
}

}  // namespace game
