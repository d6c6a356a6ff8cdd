/*
 * Runs a question that holds the game still until it is answered. Awake records this view in
 * s_open, Start picks the wording and stops time, and either button sets the time scale back to 1
 * and destroys the object. Confirming also loads _NextLevelName before that.
 */
#include "game/flow/ConfirmView.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/Language.h"
#include "game/flow/LocalizedText.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ConfirmView);

void ConfirmView::Read(engine::Fields& f) {
    f.Ref("_Chinese", _Chinese);
    f.Ref("_English", _English);
    f.Ref("_Japanese", _Japanese);
    f.Ref("_Korean", _Korean);
    f.Ref("_ChineseTr", _ChineseTr);
    f.Ref("closeButton", closeButton);
    f.Ref("trueButton", trueButton);
    f.Read("_NextLevelName", _NextLevelName);
}

void ConfirmView::Awake() { s_open = this; }

void ConfirmView::Start() {
    // The index is the language variant, so reordering this list shows the wrong language: a
    // chosen value of 2 shows _Japanese. Unset entries are skipped.
    engine::Ref<engine::GameObject> texts[] = {_Chinese, _ChineseTr, _Japanese, _Korean, _English};
    const int chosen = int(CurrentLanguageVariant());  // same order as LanguageVariant
    // The question names where the confirm button leads ("Back to the map?"). A scene with no
    // words of its own keeps the plain "Leave the game?" (and a warning names the missing key).
    for (int i = 0; i < 5; ++i) {
        if (!texts[i]) continue;
        texts[i]->SetActive(i == chosen);
        // Hidden texts get the key too. The level name doubles as the key's ending, so "Map" asks
        // for "confirm.Map" and the question follows the destination.
        if (auto* text = texts[i]->GetComponent<LocalizedText>()) text->SetKey("confirm." + _NextLevelName);
    }
    engine::Time::SetTimeScale(0);
    if (closeButton) closeSub_ = engine::UIEventListener::Get(*closeButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnClose(); });
    if (trueButton) trueSub_ = engine::UIEventListener::Get(*trueButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnConfirm(); });
}

void ConfirmView::OnDestroy() {
    // A newer view's Awake may have taken s_open over already; clearing it unchecked would lose
    // that one.
    if (s_open.get() == this) s_open.Reset();
}

void ConfirmView::OnClose() {
    App::MgrAudio().MultPlay("button_press", 1, 1);
    engine::Time::SetTimeScale(1);
    engine::GameObject::Destroy(&gameObject());
}

void ConfirmView::OnConfirm() {
    App::MgrAudio().MultPlay("button_press", 1, 1);
    engine::Time::SetTimeScale(1);
    App::MgrLevel().Load(_NextLevelName, 0, LoadType::LoadingCacheStreamFadeAsync);
    engine::GameObject::Destroy(&gameObject());
}

}  // namespace game
