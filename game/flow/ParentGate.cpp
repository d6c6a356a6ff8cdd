/*
 * Runs one gate from its creation to its end. Ask replaces whatever gate is open, builds a new one
 * from the template and ties the callback to the owner. The input events keep a list of fingers
 * put down on this gate, and Update tests that list against both dots each frame and adds up the
 * time. A full hold raises passed_, while the back button and a vanished owner go through Close,
 * which never raises it. s_open and done_ keep the two endings apart, so a gate ends once.
 */
#include "game/flow/ParentGate.h"

#include <algorithm>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/flow/UiRootFinder.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ParentGate);

namespace {
constexpr const char* kTemplate = "Gate/ParentGate";
}

void ParentGate::Read(engine::Fields& f) {
    f.Ref("_DotLeft", _DotLeft);
    f.Ref("_DotRight", _DotRight);
    f.Ref("_Fill", _Fill);
    f.Ref("_Back", _Back);
    f.Read("_DotRadius", _DotRadius);
    f.Read("_HoldSeconds", _HoldSeconds);
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(_DotRadius > 0)) f.Fail("_DotRadius", "expected a radius above 0");
    if (!(_HoldSeconds >= 1)) f.Fail("_HoldSeconds", "expected at least 1 second");
}

ParentGate* ParentGate::Ask(engine::Component& owner, std::function<void()> onPassed) {
    Close();
    engine::GameObject* go = engine::ContentLoader::Instantiate(kTemplate, FindUiRoot());
    ParentGate* gate = go ? go->GetComponentInChildren<ParentGate>(true) : nullptr;
    if (!gate) {
        App::LogError(std::string("The parent gate '") + kTemplate + "' could not be created");
        if (go) engine::GameObject::Destroy(go);
        return nullptr;
    }
    gate->owner_ = &owner;
    // Without a callback nothing is subscribed; the gate still shows, fills and closes as usual.
    if (onPassed) gate->passedSub_ = gate->passed_.Subscribe(owner, std::move(onPassed));
    return gate;
}

void ParentGate::Close() {
    if (ParentGate* open = s_open.get()) {
        // s_open is let go before the destruction and done_ is set, so an Update that still
        // reaches this gate cannot pass it.
        s_open.Reset();
        open->done_ = true;
        engine::GameObject::Destroy(&open->gameObject());
    }
}

void ParentGate::Awake() { s_open = this; }

void ParentGate::Start() {
    SetFill(0);
    if (_Back)
        backSub_ = engine::UIEventListener::Get(*_Back).onClick().Subscribe(*this, [this](engine::GameObject&) {
            App::MgrAudio().MultPlay("button_press", 1, 1);
            Close();
        });
    // Only fingers put down while the gate is shown count: a hand already resting on the
    // screen when it opens (a child's second tap, say) is not an adult's answer.
    downSub_ = engine::Input::fingerDown().Subscribe(*this, [this](int finger, engine::Vec2) {
        // A finger is listed once even if its press is reported twice.
        if (std::find(fingers_.begin(), fingers_.end(), finger) == fingers_.end()) fingers_.push_back(finger);
    });
    upSub_ = engine::Input::fingerUp().Subscribe(*this, [this](int finger, engine::Vec2) { std::erase(fingers_, finger); });
}

// Returns the first listed finger within the dot's radius, or -1 when there is none or no main
// camera.
int ParentGate::FingerOn(const engine::GameObject& dot, int except) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return -1;
    const engine::Vec2 centre = dot.transform().position().xy();
    for (int finger : fingers_) {
        if (finger == except) continue;
        const engine::Touch* t = engine::Input::GetTouch(finger);
        if (!t || t->phase == engine::TouchPhase::Ended) continue;
        const engine::Vec2 p = cam->ScreenToWorld(t->position);
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        // Squared distances are compared, and the edge counts as inside. With radius 1.1, an
        // offset of 0.9 and 0.6 gives 1.17 against 1.21, a hit.
        if (dx * dx + dy * dy <= _DotRadius * _DotRadius) return finger;
    }
    return -1;
}

void ParentGate::Update() {
    if (done_) return;
    if (!owner_) {  // whoever asked has gone: nothing is left to pass to
        Close();
        return;
    }
    bool both = false;
    if (_DotLeft && _DotRight) {
        const int left = FingerOn(*_DotLeft, -1);
        // The finger found on the left dot is excluded on the right, so overlapping dots still
        // need two fingers. One frame without both sets held_ back to 0.
        both = left >= 0 && FingerOn(*_DotRight, left) >= 0;
    }
    // Real time: the gate may be asked while game time stands still.
    held_ = both ? held_ + engine::Time::unscaledDeltaTime() : 0;
    SetFill(held_ / _HoldSeconds);
    // The small tolerance accepts a sum of frame times that rounding leaves just short of the
    // goal.
    if (held_ + engine::Time::kEpsilon < _HoldSeconds) return;
    done_ = true;
    App::MgrAudio().MultPlay("button_press", 1, 1);
    // Closed before the callback runs, so that a callback that asks again finds no gate open.
    if (s_open.get() == this) s_open.Reset();
    engine::GameObject::Destroy(&gameObject());
    passed_.Raise();
    passedSub_.Reset();
}

void ParentGate::SetFill(double share) {
    if (!_Fill) return;
    engine::Vec3 s = _Fill->transform().localScale();
    // The last frame can overshoot, say 3.02 of 3 seconds, so the share is capped at 1.
    s.x = float(std::clamp(share, 0.0, 1.0));
    _Fill->transform().SetLocalScale(s);
}

void ParentGate::OnDestroy() {
    // A replaced gate may be destroyed after its successor has registered; the comparison keeps it
    // from clearing the newer entry.
    if (s_open.get() == this) s_open.Reset();
}

}  // namespace game
