/*
 * Plays the two hint animations: an Invoke waits for the moment to show, then a sequence starts
 * tweens and paces them with waits. The tap guide's sequence runs once and leaves the looping to
 * the tweens on its parts; the slide guide's plays one cycle, resets the parts in TipResetting and
 * starts itself again. FingerGuideDestroy, shared by both, ends these timers and sequences before
 * it fades the guide.
 */
#include "game/teach/FingerGuide.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FingerGuideClick);
ENGINE_REGISTER_COMPONENT(FingerGuideSlide);
ENGINE_REGISTER_COMPONENT(MyFinger);

using engine::Wait;
using Method = MyTween::Method;
using Style = MyTween::Style;

namespace {
// Plays the tween already placed on the object, with the target and timing it was given there,
// whereas MyTween sets these itself. A missing object or tween is skipped.
void PlayTween(engine::GameObject* go, bool scale, bool alpha) {
    if (!go) return;
    if (scale)
        if (auto* t = go->GetComponent<engine::TweenScale>()) t->PlayForward();
    if (alpha)
        if (auto* t = go->GetComponent<engine::TweenAlpha>()) t->PlayForward();
}
}  // namespace

// --- Removal -------------------------------------------------------------------------------------

void FingerGuide::FingerGuideDestroy() {
    if (removing_) return;  // a second call must not restart the fade
    removing_ = true;
    // Both stops come before the fade, or a running cycle or a pending FingerGuideShow would start
    // new tweens during it. They also have to precede the Invoke below, which CancelInvoke would
    // otherwise drop.
    StopAllSequences();
    CancelInvoke();
    std::vector<engine::SpriteRenderer*> sprites;
    gameObject().GetComponentsInChildren(sprites, true);
    allSprites.assign(sprites.begin(), sprites.end());
    for (auto* s : sprites) MyTween::AlphaPlay(&s->gameObject(), 0.3f, 0);
    // The delay equals the fade time, so the object goes when its sprites have reached 0; until
    // then it exists with removing() true.
    Invoke("FingerGuideRemove", 0.3, [this] { engine::GameObject::Destroy(&gameObject()); });
}

// --- Tap guide -----------------------------------------------------------------------------------

void FingerGuideClick::Read(engine::Fields& f) {
    f.Read("delay", delay);
    f.Ref("finger", finger);
    f.Ref("fingerPoint", fingerPoint);
    f.Ref("circular1", circular1);
    f.Ref("circular2", circular2);
}

void FingerGuideClick::Start() {
    // Zero scale hides the guide while it stays active, so the Invoke can run and the later growth
    // starts from nothing.
    transform().SetLocalScale({0, 0, 0});
    Invoke("FingerGuideShow", delay, [this] { FingerGuideShow(); });
}

void FingerGuideClick::FingerGuideShow() {
    MyTween::ScalePlay(&gameObject(), 0.5f, 1, 1, 1, Method::EaseInOut, Style::Once);
    StartSequence(FingerGuideTweenPlay());
}

engine::Seq FingerGuideClick::FingerGuideTweenPlay() {
    // As long as the growth begun in FingerGuideShow, so the tapping starts at full size.
    co_await Wait(0.5);
    PlayTween(finger.get(), true, false);
    PlayTween(fingerPoint.get(), true, true);
    PlayTween(circular1.get(), true, true);
    PlayTween(circular2.get(), true, true);
}

// --- Slide guide ---------------------------------------------------------------------------------

void MyFinger::Read(engine::Fields& f) {
    f.Ref("hand", hand);
    f.Ref("depthTween", depthTween);
    f.Ref("finger", finger);
    f.Ref("fingerPoint", fingerPoint);
}

void FingerGuideSlide::Read(engine::Fields& f) {
    f.Read("toPosition", toPosition);
    f.Read("depth", depth);
    f.Read("duration", duration);
    f.Ref("myFinger", myFinger);
}

void FingerGuideSlide::Start() {
    for (auto& m : myFinger) {
        if (!m) continue;
        if (m->hand) m->hand->transform().SetLocalScale({0, 0, 0});
        if (m->finger && m->finger->parent()) m->finger->parent()->transform().SetLocalEulerAngles({0, 0, 0});
    }
    Invoke("FingerGuideShow", 1, [this] { FingerGuideShow(); });
}

void FingerGuideSlide::FingerGuideShow() {
    for (auto& m : myFinger) {
        if (!m) continue;
        MyTween::ScalePlay(m->hand.get(), 0.5f, 1, 1, 1, Method::EaseInOut, Style::Once);
        if (m->depthTween) {
            // Just prepares the press-down; FingerGuideTweenPlay starts it together with the
            // slide. Sharing `duration` makes both end together.
            m->depthTween->to = {0, depth, 0};
            m->depthTween->duration = duration;
        }
    }
    StartSequence(FingerGuideTweenPlay());
}

engine::Seq FingerGuideSlide::FingerGuideTweenPlay() {
    // One cycle with two hands and a duration of 1: fingers shrink at 0.5 s, points grow at 0.6,
    // the first hand slides at 0.9 and the second at 1.1, and the reset comes at 2.1.
    co_await Wait(0.5);
    for (auto& m : myFinger)
        if (m) MyTween::ScalePlay(m->finger.get(), 0.2f, 0.85f, 0.85f, 0.85f);
    co_await Wait(0.1);
    for (auto& m : myFinger)
        if (m) MyTween::ScalePlay(m->fingerPoint.get(), 0.2f, 1, 1, 1);
    co_await Wait(0.3);
    for (size_t i = 0; i < myFinger.size(); ++i) {
        auto& m = myFinger[i];
        if (!m) continue;
        MyTween::PositionPlay(m->hand.get(), duration, toPosition.x, toPosition.y, 0, Method::EaseInOut, Style::Once);
        if (m->depthTween) m->depthTween->PlayForward();
        // No gap after the last entry, so the wait below counts from the last hand's start and
        // lets its slide finish.
        if (i + 1 < myFinger.size()) co_await Wait(0.2);
    }
    co_await Wait(duration);
    TipResetting();
}

// Each tween is disabled before its value is set, so one still running can't write over it. The
// hand goes to local zero whatever place it had in the scene, so later cycles start from there.
void FingerGuideSlide::TipResetting() {
    for (auto& m : myFinger) {
        if (!m) continue;
        if (m->hand) {
            if (auto* t = m->hand->GetComponent<engine::TweenPosition>()) t->SetEnabled(false);
            m->hand->transform().SetLocalPosition({0, 0, 0});
        }
        if (m->depthTween) {
            m->depthTween->ResetToBeginning();
            m->depthTween->SetEnabled(false);
        }
        if (m->finger) {
            if (auto* t = m->finger->GetComponent<engine::TweenScale>()) t->SetEnabled(false);
            m->finger->transform().SetLocalScale({1, 1, 1});
        }
        if (m->fingerPoint) {
            if (auto* t = m->fingerPoint->GetComponent<engine::TweenScale>()) t->SetEnabled(false);
            m->fingerPoint->transform().SetLocalScale({0, 0, 0});
        }
    }
    // The next cycle is a new sequence rather than an awaited one, so this one can end and nothing
    // piles up however long the guide loops.
    StartSequence(FingerGuideTweenPlay());
}

}  // namespace game
