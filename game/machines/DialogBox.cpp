/*
 * Writes the bubble's parts count once, at Start, and on a tap loads the scene that partsKey calls
 * for. The chosen_ flag lets a single successful load through, after which the bubble ignores
 * taps. Showing and hiding only scale the bubble.
 */
#include "game/machines/DialogBox.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/MachineCatalogue.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DialogBox);

void DialogBox::Read(engine::Fields& f) {
    f.Read("partsKey", partsKey);
    f.Read("needPartsNumber", needPartsNumber);
    f.Ref("textMesh", textMesh);
}

void DialogBox::Start() {
    // Machines above 15 are collected part by part in free battles: the bubble counts them.
    if (partsKey > 15 && textMesh)
        textMesh->SetText(std::to_string(MachineCatalogue::PartsCollected(partsKey)) + "/" + std::to_string(needPartsNumber));
}

void DialogBox::OnClick() {
    if (chosen_) return;
    bool loading = false;
    if (partsKey < 15)
        loading = App::MgrLevel().Load("selectlevel", 1, LoadType::LoadingCacheStreamFadeAsync);
    else
        loading = App::MgrLevel().Load("pkscenefreedom_" + std::to_string(engine::Random::Range(1, 6)), 1,
                                       LoadType::LoadingCacheStreamFadeInAsync);
    if (!loading) return;  // the loader is busy: nothing was chosen
    // Set only once the loader has accepted, so a tap refused by a busy loader can be repeated.
    // The shake and the switching off of the main camera's UICamera likewise follow only a load
    // that has begun.
    chosen_ = true;
    App::MgrTool().TweenShake(&gameObject(), 0);
    if (auto* cam = engine::Camera::main())
        if (auto* ui = cam->gameObject().GetComponent<engine::UICamera>()) ui->SetEnabled(false);
}

void DialogBox::DialogBoxShow() {
    MyTween::ScalePlay(&gameObject(), 0.2f, 1, 1, 1, engine::TweenMethod::EaseOut, engine::TweenStyle::Once);
}

// The width goes to 0, so nothing is seen although the height stops at 0.3. The object stays
// active, and DialogBoxShow scales it back to 1.
void DialogBox::DialogBoxHide() {
    MyTween::ScalePlay(&gameObject(), 0.2f, 0, 0.3f, 0, engine::TweenMethod::EaseIn, engine::TweenStyle::Once);
}

}  // namespace game
