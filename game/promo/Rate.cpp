/*
 * Decides at Start, from a visit count kept in GameData, whether one of two rating prompts is
 * shown. A tap goes through OpenOutsideAddress with the address from RatePage, and Answered ends
 * the prompt: it stores a negative count, drops the tap subscriptions and takes the prompt away.
 * Until then the count keeps growing, so an unanswered prompt comes back on the next visit. Rate
 * adds the current visit before it compares and CenterRate compares first, so their thresholds are
 * not read alike.
 */
#include "game/promo/Rate.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/app/Language.h"
#include "game/promo/StoreLink.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Rate);
ENGINE_REGISTER_COMPONENT(CenterRate);

// ---- Rate -------------------------------------------------------------------------------

void Rate::Read(engine::Fields& f) {
    f.Ref("OK", OK);
    f.Ref("Chinese", Chinese);
    f.Ref("English", English);
}

void Rate::Start() {
    // 1. One more visit.
    const int visits = GameData::GetRateInterval() + 1;
    // Stored before the early return, so visits without a prompt count too. A stored 1 becomes 2
    // and everything stays hidden; a stored 2 becomes 3, reaches kFirstVisit and shows the prompt.
    GameData::SetRateInterval(visits);
    if (Chinese) Chinese->SetActive(false);
    if (English) English->SetActive(false);
    if (OK) OK->SetActive(false);
    // 2. Not yet.
    if (visits < kFirstVisit) return;
    // 3. The prompt in the device's language.
    shown_ = true;
    if (OK) OK->SetActive(true);
    const bool chinese = CurrentLanguageVariant() == LanguageVariant::Chinese;
    engine::Ref<engine::GameObject> variant = chinese ? Chinese : English;
    if (variant) {
        variant->SetActive(true);
        m_SkeletonAni = variant->GetComponentInChildren<engine::SkeletonAnimation>();
    }
    if (m_SkeletonAni) {
        m_SkeletonAni->SetAnimation("chuxian", false);
        m_SkeletonAni->QueueAnimation("xipaizi", true);
    }
    engine::Ref<Rate> self(this);
    App::MgrTool().RandomMethod(&gameObject(), [self] {
        if (self) self->Fidget();
    }, 2, 5);
    if (OK) tapSub_ = engine::UIEventListener::Get(*OK).onClick().Subscribe(*this, [this](engine::GameObject&) { OnTap(); });
}

// Once Answered has cleared shown_, a late callback from RandomMethod ends here and leaves the
// hidden skeleton alone.
void Rate::Fidget() {
    if (!m_SkeletonAni || !shown_) return;
    static const char* kFidgets[] = {"xipaizizayan", "yaotouhuangnao", "yaotouhuangnaozayan"};
    // The 3 is the number of names in kFidgets, so the two must change together.
    m_SkeletonAni->SetAnimation(kFidgets[engine::Random::Range(0, 3)], false);
    m_SkeletonAni->QueueAnimation("xipaizi", true);
}

void Rate::OnTap() {
    if (!shown_) return;
    App::MgrAudio().MultPlay("button_press", 1, 1);
    // The visit count starts again only once a grown-up has gone through to the page: a child
    // who taps the dinosaur and is turned back by the gate leaves it in place.
    OpenOutsideAddress(*this, RatePage(), [self = engine::Ref<Rate>(this)] {
        if (self) self->Answered();
    });
}

// With -3 stored, the next visits count -2, -1, 0, 1, 2 and 3, and the sixth reaches kFirstVisit
// again. Clearing shown_ also turns off OnTap and Fidget.
void Rate::Answered() {
    GameData::SetRateInterval(kAfterAnswer);
    shown_ = false;
    tapSub_.Reset();
    if (OK) engine::GameObject::Destroy(OK.get());
    if (Chinese) Chinese->SetActive(false);
    if (English) English->SetActive(false);
}

// ---- CenterRate -------------------------------------------------------------------------

void CenterRate::Read(engine::Fields& f) {
    f.Ref("All", All);
    f.Ref("OK", OK);
    f.Ref("Late", Late);
    f.Ref("Platforms", Platforms);
    f.Ref("Chinese", Chinese);
    f.Ref("ChineseTr", ChineseTr);
    f.Ref("English", English);
    f.Read("Num", Num);
}

void CenterRate::Start() {
    // 1. Hidden; the badge of the build's store.
    if (All) All->SetActive(false);
    const PromoStore store = BuildStore();
    // The PromoStore value is the index into Platforms, so the list must keep the enum's order. On
    // an Apple build the loop is skipped and the badges stay as the template set them.
    if (store != PromoStore::Apple)
        for (size_t i = 0; i < Platforms.size(); ++i)
            if (Platforms[i]) Platforms[i]->SetActive(int(i) == int(store));
    // 2. Shown once enough visits have passed.
    const int visits = GameData::GetCenterRateInterval();
    // The count is compared before this visit is added: with Num = 2 a stored 2 stays hidden and a
    // stored 3 shows the dialog.
    if (visits > Num) {
        shown_ = true;
        if (All) All->SetActive(true);
        const LanguageVariant v = CurrentLanguageVariantAmong({LanguageVariant::Chinese, LanguageVariant::ChineseTr, LanguageVariant::English});
        for (auto& go : Chinese)
            if (go) go->SetActive(v == LanguageVariant::Chinese);
        for (auto& go : ChineseTr)
            if (go) go->SetActive(v == LanguageVariant::ChineseTr);
        for (auto& go : English)
            if (go) go->SetActive(v == LanguageVariant::English);
        // The buttons wake after a second: a tap that was meant for the menu is not an answer.
        App::MgrTool().YieldMethod(*this, 1, [this] {
            // The click handlers are made only here, so no answer can arrive before Start has
            // stored visits + 1, which would otherwise overwrite the count set by Answered.
            live_ = true;
            if (OK) okSub_ = engine::UIEventListener::Get(*OK).onClick().Subscribe(*this, [this](engine::GameObject&) { OnOk(); });
            if (Late) lateSub_ = engine::UIEventListener::Get(*Late).onClick().Subscribe(*this, [this](engine::GameObject&) { OnLate(); });
        });
    }
    // 3. Every visit counts.
    GameData::SetCenterRateInterval(visits + 1);
}

void CenterRate::OnOk() {
    App::MgrAudio().MultPlay("button_press", 1, 1);
    OpenOutsideAddress(*this, RatePage(), [self = engine::Ref<CenterRate>(this)] {
        if (self) self->Answered();
    });
}

// Putting it off needs no parent gate, as nothing leaves the game, and it resets the count just as
// a completed OK does.
void CenterRate::OnLate() {
    App::MgrAudio().MultPlay("button_press", 1, 1);
    Answered();
}

void CenterRate::Answered() {
    // The next visit reads -7 and the eleventh reads 3, the first value above a Num of 2.
    GameData::SetCenterRateInterval(kAfterAnswer);
    shown_ = live_ = false;
    okSub_.Reset();
    lateSub_.Reset();
    // Without an All object the component's own object goes instead. This stays the last step,
    // since it may destroy the object that holds this component.
    engine::GameObject::Destroy(All ? All.get() : &gameObject());
}

}  // namespace game
