/*
 * Runs the mode menu: it places the report button, starts the airship on its path, and turns one
 * tap on a button into a scene load. Start subscribes the buttons that exist to OnButton, which
 * picks the animation and the scene by comparing the tapped object with the references. canClick
 * is the latch that lets a single tap through.
 */
#include "game/flow/SelectGameManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/effects/MyPathMove.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SelectGameManage);

void SelectGameManage::Read(engine::Fields& f) {
    f.Ref("reportButton", reportButton);
    f.Ref("boxPkButton", boxPkButton);
    f.Ref("freedomPKButton", freedomPKButton);
    f.Ref("carportButton", carportButton);
    f.Read("canClick", canClick);
    f.Ref("airship", airship);
    f.Ref("myPathMove", myPathMove);
}

void SelectGameManage::Awake() {
    // The report button keeps its place from the screen's right edge, whatever the width.
    if (!reportButton) return;
    // Stands in when there is no main camera; the button then lands at x = 10 - 1.5 = 8.5.
    float right = 10;
    if (auto* cam = engine::Camera::main())
        right = cam->ScreenToWorldPoint({float(engine::Screen::width()), 0, 10}).x;
    reportButton->transform().SetPosition({right - 1.5f, 6.5f, 0});
}

void SelectGameManage::Start() {
    if (myPathMove && airship) myPathMove->PathMove(*airship);
    for (auto* b : {reportButton.get(), boxPkButton.get(), freedomPKButton.get(), carportButton.get()})
        if (b) buttonSubs_.push_back(engine::UIEventListener::Get(*b).onClick().Subscribe(*this, [this](engine::GameObject& go) { OnButton(go); }));
}

void SelectGameManage::OnButton(engine::GameObject& button) {
    if (!canClick) return;
    // Cleared before anything else happens, and not set again here, so a second tap on any button
    // is ignored.
    canClick = false;
    const char* scene = nullptr;
    if (&button == reportButton.get()) {
        App::MgrTool().TweenPress(&button, 0.2f, 1.2f);
        scene = "report";
    } else {
        App::MgrTool().TweenShake(&button, 0);
        // Only four buttons are subscribed, so what is neither report, boxPk nor freedomPK is the
        // carport button.
        scene = &button == boxPkButton.get() ? "selectlevel" : &button == freedomPKButton.get() ? "selectmachine" : "carport";
    }
    App::MgrLevel().Load(scene, 1, LoadType::LoadingCacheStreamFadeAsync);
    App::MgrAudio().MultPlay("car_click", 1, 1);
}

}  // namespace game
