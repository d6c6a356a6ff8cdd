#include "game/flow/LoadingManage.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LoadingManage);

void LoadingManage::Read(engine::Fields& f) {
    f.Ref("runner", runner);
    f.Ref("barFill", barFill);
    f.Ref("backButton", backButton);
    f.Ref("view", view);
    f.Ref("failedView", failedView);
    f.Read("frameTime", frameTime);
}

void LoadingManage::Awake() { BecomeCurrent(); }

void LoadingManage::OnDestroy() {
    StopBeingCurrent();
}

void LoadingManage::Start() {
    // A load that failed before this scene started has already asked for the board.
    if (failedView) failedView->SetActive(failed());
    else if (backButton) backButton->SetActive(failed());
    if (view && failed()) view->SetActive(false);
    if (backButton)
        backClickSub_ = engine::UIEventListener::Get(*backButton).onClick().Subscribe(*this, [this](engine::GameObject&) { GoBack(); });
    if (barFill) barFill->transform().SetLocalScale({0, 1, 1});
}

void LoadingManage::OfferWayBack(const std::string& scene) {
    backScene_ = scene.empty() ? "title" : scene;
    if (view) view->SetActive(false);
    if (failedView) failedView->SetActive(true);
    else if (backButton) backButton->SetActive(true);
}

void LoadingManage::GoBack() {
    if (backScene_.empty() || goingBack_) return;
    // Taken once: a second tap (or the key held down) finds the way already chosen.
    if (!App::MgrLevel().Load(backScene_, 0, LoadType::LoadingCacheStreamFadeAsync)) return;
    goingBack_ = true;
    App::MgrAudio().MultPlay("button_press", 1, 1);
}

void LoadingManage::Update() {
    if (failed() && engine::Input::backKey()) GoBack();
    // The bar never runs backwards, and eases towards the real progress so it looks alive.
    float target = App::MgrLevel().Progress();
    shown_ = std::max(shown_, std::min(1.0f, shown_ + (target - shown_) * std::min(1.0f, float(engine::Time::deltaTime()) * 6)));
    if (barFill) barFill->transform().SetLocalScale({shown_, 1, 1});

    // The runner's frames take turns.
    if (runner && runner->childCount() > 1) {
        frameClock_ += engine::Time::deltaTime();
        if (frameClock_ >= frameTime) {
            frameClock_ = 0;
            frame_ = (frame_ + 1) % runner->childCount();
            for (size_t i = 0; i < runner->childCount(); ++i) runner->child(i)->SetActive(i == frame_);
        }
    }
}

}  // namespace game
