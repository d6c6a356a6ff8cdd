/*
 * Runs the scenes between launch and the menus, plus a two-tap button. SplashScreen and AppConnect
 * each finish by loading "logo", Logo loads "title", and TitleManage loads "teach" or "selectgame"
 * once its button is tapped. Read binds the scene's references, Start sets the timers, sequences
 * or subscriptions going, and each component hands over through App::MgrLevel().Load. Home stands
 * outside that chain: one click unlocks it, and an accepted click while it is unlocked loads
 * _NextLevel.
 */
#include "game/flow/StartupScenes.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenPosition.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/app/Language.h"
#include "game/flow/MgrLevel.h"
#include "game/services/AnimationNames.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SplashScreen);
ENGINE_REGISTER_COMPONENT(AppConnect);
ENGINE_REGISTER_COMPONENT(Logo);
ENGINE_REGISTER_COMPONENT(TitleManage);
ENGINE_REGISTER_COMPONENT(Home);

using engine::Wait;

// --- Brand splash --------------------------------------------------------------------------------

void SplashScreen::Read(engine::Fields& f) { f.Ref("logo", logo); }

void SplashScreen::Start() { StartSequence(Play()); }

// The pace comes from the table's waits, not from the length of the clips: 0.7 + 0.6 + 0.5 + 1.5 +
// 0.3 = 3.6 s of sounds, then 0.5 s for the slide, so "logo" is requested about 4.1 s after Start.
engine::Seq SplashScreen::Play() {
    static constexpr struct {
        const char* clip;
        double wait;
    } kSteps[] = {
        {"korvelin_idea", 0.7}, {"korvelin_aha", 0.6}, {"korvelin_water", 0.5}, {"korvelin_new_brand", 1.5}, {"korvelin_end", 0.3},
    };
    for (auto& step : kSteps) {
        App::MgrAudio().Play(step.clip, false, 1, 1);
        co_await Wait(step.wait);
    }
    if (logo) {
        // The world position is the target of a local-position tween: the logo sits at the
        // top of the scene, where the two are the same.
        engine::Vec3 p = logo->transform().position();
        engine::TweenPosition::Begin(*logo, 0.5f, {p.x, p.y - 15, p.z});
    }
    // Lasts as long as the 0.5 s slide, so the scene change is requested only when the logo has
    // come to rest.
    co_await Wait(0.5);
    App::MgrLevel().Load("logo", 0, LoadType::StreamFadeAsync);
}

// --- Connect screen ------------------------------------------------------------------------------

void AppConnect::Read(engine::Fields& f) {
    // Binds one language's two objects under dotted names: "_Chinese" gives "_Chinese._Connecting"
    // and "_Chinese._ConnectSuccessful". The member names are part of the field names, so renaming
    // them in only one place breaks the binding.
    auto pair = [&f](const char* name, Connect& c) {
        std::string a = std::string(name) + "._Connecting", b = std::string(name) + "._ConnectSuccessful";
        f.Ref(a.c_str(), c._Connecting);
        f.Ref(b.c_str(), c._ConnectSuccessful);
    };
    pair("_Chinese", _Chinese);
    pair("_ChineseTr", _ChineseTr);
    pair("_Japan", _Japan);
    pair("_English", _English);
    pair("_Korean", _Korean);
}

// Both states of the screen are driven by timers. `temp` points at one of this component's own
// Connect members and is set before the timers that dereference it; the default case falls back to
// English, so it is never null in the callbacks.
void AppConnect::Start() {
    switch (CurrentLanguageVariant()) {
        case LanguageVariant::Chinese: temp = &_Chinese; break;
        case LanguageVariant::ChineseTr: temp = &_ChineseTr; break;
        case LanguageVariant::Japanese: temp = &_Japan; break;
        case LanguageVariant::Korean: temp = &_Korean; break;
        default: temp = &_English; break;
    }
    if (temp->_Connecting) temp->_Connecting->SetActive(true);
    if (temp->_ConnectSuccessful) temp->_ConnectSuccessful->SetActive(false);
    Invoke("Connected", 0.5, [this] {
        if (temp->_Connecting) temp->_Connecting->SetActive(false);
        if (temp->_ConnectSuccessful) temp->_ConnectSuccessful->SetActive(true);
        // Tells the 5 s callback that the way to "logo" has already been taken, so it does not
        // request the scene a second time.
        isTimeOut = true;
        App::MgrLevel().Load("logo", 0.5f, LoadType::StreamFadeAsync);
    });
    // A fallback for the 0.5 s timer: when that one has run, the flag is set and this returns at
    // once.
    Invoke("TimeOut", 5, [this] {
        if (isTimeOut) return;
        isTimeOut = true;
        App::MgrLevel().Load("logo", 1, LoadType::StreamFadeAsync);
    });
}

// --- Logo ----------------------------------------------------------------------------------------

void Logo::Read(engine::Fields& f) { f.Read("delay", delay); }

void Logo::Start() {
    App::MgrAudio().Play("loading_animation", false, 1, 1);
    // The name given here is the one OnGUI cancels by, so the two strings must stay the same.
    Invoke("ToTitle", delay, [this] { ToTitle(); });
    Invoke("CanClick", 0.3, [this] { canClick = true; });
}

void Logo::OnGUI() {
    if (canClick && engine::Input::anyKeyDown()) {
        // Without the cancel, the timer would still call ToTitle when `delay` runs out and request
        // "title" again.
        CancelInvoke("ToTitle");
        ToTitle();
    }
}

void Logo::ToTitle() {
    // Cleared first, so that further key presses while the title loads do not come back here.
    canClick = false;
    App::MgrAudio().Stop("loading_animation");
    App::MgrLevel().Load("title", 0, LoadType::StreamFadeAsync);
}

// --- Title ---------------------------------------------------------------------------------------

void TitleManage::Read(engine::Fields& f) {
    f.Ref("m_Camera", m_Camera);
    f.Ref("carAnim_1", carAnim_1);
    f.Ref("carAnim_2", carAnim_2);
    f.Ref("dinosaurAnim_1", dinosaurAnim_1);
    f.Ref("dinosaurAnim_2", dinosaurAnim_2);
    f.Ref("ChineseTitle", ChineseTitle);
    f.Ref("ChineseTraTitle", ChineseTraTitle);
    f.Ref("JapaneseTitle", JapaneseTitle);
    f.Ref("EnglishTitle", EnglishTitle);
    f.Ref("KoreanTitle", KoreanTitle);
    f.Ref("titleButton", titleButton);
}

// The title is timed against Entrance, which starts at once: the title appears at 1 s, just before
// the camera shake at 1.15 s.
void TitleManage::Start() {
    Invoke("ShowTitle", 1, [this] { ShowTitle(); });
    if (titleButton)
        titleClickSub_ = engine::UIEventListener::Get(*titleButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnTitleClick(); });
    StartSequence(Entrance());
}

// English is the fallback for the picture. The voice clip has only two forms: the Japanese and
// Korean variants show their own title but share "subtitle_china" with the Chinese ones.
void TitleManage::ShowTitle() {
    LanguageVariant v = CurrentLanguageVariant();
    engine::Ref<engine::GameObject> chosen = v == LanguageVariant::Chinese     ? ChineseTitle
                                             : v == LanguageVariant::ChineseTr ? ChineseTraTitle
                                             : v == LanguageVariant::Japanese  ? JapaneseTitle
                                             : v == LanguageVariant::Korean    ? KoreanTitle
                                                                               : EnglishTitle;
    if (chosen) chosen->SetActive(true);
    // Spoken on the voice channel: the music and the crash of the entrance step back under it.
    App::MgrAudio().VoicePlay(v == LanguageVariant::English ? "subtitle_english" : "subtitle_china", 1);
}

engine::Seq TitleManage::Entrance() {
    App::MgrAudio().Play("car_com_crach", false, 1, 1);
    namespace machine = game::names::machine;
    namespace dino = game::names::dinosaur;
    for (auto* car : {carAnim_1.get(), carAnim_2.get()}) {
        if (!car) continue;
        // The entrance plays once, and the looping idle is queued behind it so the machine does
        // not stop on the last frame.
        car->SetAnimation(machine::titleEntrance, false);
        car->QueueAnimation(machine::titleIdle, true, 0);
    }
    for (auto* dinosaur : {dinosaurAnim_1.get(), dinosaurAnim_2.get()}) {
        if (!dinosaur) continue;
        dinosaur->SetAnimation(dino::titleEntrance, false);
        dinosaur->QueueAnimation(dino::titleIdle, true, 0);
    }
    // Set before the wait below, so the 2.36 s count from the start of the entrance; after that
    // the dinosaurs perform every 4 s.
    InvokeRepeating("DinosaurCompeteAnimPlay", 2.36, 4, [this] { DinosaurCompeteAnimPlay(); });
    co_await Wait(1.15);
    if (m_Camera) engine::Tweens::ShakePosition(*m_Camera, 0.4, 0.6f, 10, 90, false, true);
}

void TitleManage::DinosaurCompeteAnimPlay() {
    int b, a;
    // Draws both again until one is 2: b = 0, a = 1 is thrown away, while b = 2, a = 0 passes and
    // only the first dinosaur moves.
    do {
        b = engine::Random::Range(0, 3);
        a = engine::Random::Range(0, 3);
    } while (b != 2 && a != 2);  // at least one of them roars
    auto play = [](engine::SkeletonAnimation* dino, int what) {
        // 0 leaves the dinosaur in the animation it is already playing; 1 is the happy one and 2
        // the roar.
        if (!dino || what == 0) return;
        namespace names = game::names::dinosaur;
        dino->SetAnimation(what == 1 ? names::titleHappy : names::titleRoar, false);
        dino->QueueAnimation(names::titleIdle, true, 0);
    };
    play(dinosaurAnim_1.get(), b);
    play(dinosaurAnim_2.get(), a);
}

void TitleManage::OnTitleClick() {
    if (!titleButton) return;
    if (auto* collider = titleButton->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);  // no second tap
    App::MgrTool().TweenShake(titleButton.get(), 0);
    // A count of 0 or less leads to "teach"; from 1 on the tap goes straight to "selectgame".
    const char* next = GameData::GetEnterGameNumber() <= 0 ? "teach" : "selectgame";
    App::MgrLevel().Load(next, 1.2f, LoadType::LoadingCacheStreamFadeAsync);
    App::MgrAudio().Play("button_click", false, 1, 1);
}

// --- Home button ---------------------------------------------------------------------------------

void Home::Read(engine::Fields& f) {
    f.Ref("_LockSprite", _LockSprite);
    f.Ref("_UnlockSprite", _UnlockSprite);
    f.Read("_NextLevel", _NextLevel);
}

void Home::Start() {
    // The button starts locked, so its unlocked face begins at zero scale and grows when
    // SetLock(false) tweens it to 1.
    if (_UnlockSprite) _UnlockSprite->transform().SetLocalScale({0, 0, 0});
    auto& listener = engine::UIEventListener::Get(gameObject());
    pressSub_ = listener.onPress().Subscribe(*this, [this](engine::GameObject&, bool down) { OnPress(down); });
    clickSub_ = listener.onClick().Subscribe(*this, [this](engine::GameObject&) { OnClick(); });
}

engine::GameObject* Home::Shown() const { return m_Lock ? _LockSprite.get() : _UnlockSprite.get(); }

// Swaps the two faces over 0.3 s: the one for the new state goes to full scale and alpha, the
// other to zero. m_Lock must change first, because Shown() chooses by it.
void Home::SetLock(bool locked) {
    m_Lock = locked;
    engine::GameObject* show = Shown();
    engine::GameObject* hide = m_Lock ? _UnlockSprite.get() : _LockSprite.get();
    // The unlocked face may be inactive in the scene, so it is switched on before its tweens
    // start. The face that goes away is only shrunk and faded, not deactivated.
    if (_UnlockSprite && !m_Lock) _UnlockSprite->SetActive(true);
    if (show) {
        MyTween::ScalePlay(show, 0.3f, 1, 1, 1);
        MyTween::AlphaPlay(show, 0.3f, 1);
    }
    if (hide) {
        MyTween::ScalePlay(hide, 0.3f, 0, 0, 0);
        MyTween::AlphaPlay(hide, 0.3f, 0);
    }
    if (show) App::MgrTool().TweenShake(show, 0.3f);
}

void Home::OnPress(bool pressed) {
    // For 0.8 s after an accepted click, presses do not rescale the face, which leaves SetLock's
    // 0.3 s tween undisturbed.
    if (m_PressLock) return;
    if (engine::GameObject* face = Shown()) MyTween::ScalePlay(face, 0.2f, pressed ? 1.2f : 1, pressed ? 1.2f : 1, 1);
}

engine::Seq Home::RelockAfter(float seconds) {
    co_await Wait(seconds);
    SetLock(true);
}

void Home::OnClick() {
    if (m_PressLock) return;
    m_PressLock = true;
    // Bounds the start of the confirm window, as RelockAfter(2) bounds its end: after an unlocking
    // click at 0 s, a click at 0.5 s is ignored, one at 1 s confirms, and one at 2.5 s unlocks
    // again.
    App::MgrTool().YieldMethod(*this, 0.8f, [this] { m_PressLock = false; });
    if (m_Lock) {
        SetLock(false);
        App::MgrAudio().Play("button_press", false, 1, 1);
        StartSequence(RelockAfter(2));
    } else {
        App::MgrAudio().Play("button_confirm", false, 1, 1);
        App::MgrLevel().Load(_NextLevel, 0.3f, LoadType::LoadingCacheStreamFadeAsync);
        // Brings the face back to normal size in case the press left it enlarged at 1.2.
        if (_UnlockSprite) MyTween::ScalePlay(_UnlockSprite.get(), 0.2f, 1, 1, 1);
    }
}

}  // namespace game
