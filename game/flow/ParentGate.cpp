#include "game/flow/ParentGate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/flow/LocalizedText.h"
#include "game/flow/UiRootFinder.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ParentGate);

namespace {
constexpr const char* kTemplate = "Gate/ParentGate";
constexpr int kSmallest = 11, kLargest = 99;  // two digits, so every answer is two taps
constexpr double kLongestRest = 60;   // seconds
constexpr double kForgetAfter = 600;  // a wrong number this long ago no longer lengthens the rest
constexpr float kRestingAlpha = 0.35f;

// A rest that ends further away than the longest is left from an earlier clock (a new run).
bool Resting(double now, double until) { return now < until && until - now <= kLongestRest; }

void SetLabel(const engine::Ref<engine::GameObject>& go, const std::string& text) {
    if (auto* label = go ? go->GetComponent<engine::TextRenderer>() : nullptr) label->SetText(text);
}
}  // namespace

void ParentGate::Read(engine::Fields& f) {
    f.Ref("_DotLeft", _DotLeft);
    f.Ref("_DotRight", _DotRight);
    f.Ref("_Fill", _Fill);
    f.Ref("_Back", _Back);
    f.Read("_DotRadius", _DotRadius);
    f.Read("_HoldSeconds", _HoldSeconds);
    if (!(_DotRadius > 0)) f.Fail("_DotRadius", "expected a radius above 0");
    if (!(_HoldSeconds >= 1)) f.Fail("_HoldSeconds", "expected at least 1 second");
    f.Ref("_Keys", _Keys);
    f.Ref("_Delete", _Delete);
    f.Ref("_Ask", _Ask);
    f.Ref("_Typed", _Typed);
    f.Read("_RestSeconds", _RestSeconds);
    f.Read("_Tries", _Tries);
    if (!_Keys.empty() && _Keys.size() != 10) f.Fail("_Keys", "expected the ten keys of 0 to 9, in that order");
    if (!(_RestSeconds >= 0)) f.Fail("_RestSeconds", "expected 0 seconds or more");
    if (_Tries < 1) f.Fail("_Tries", "expected at least 1");
}

std::optional<std::string> ParentGate::NumberWords(const std::string& language, int n) {
    auto ask = LocalizedText::Lookup(language, "gate.type");
    auto words = LocalizedText::Lookup(language, "gate.number." + std::to_string(n));
    if (!ask || !words) return std::nullopt;
    const auto at = ask->find("{number}");
    if (at == std::string::npos) return *ask + " " + *words;
    return ask->replace(at, 8, *words);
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
    if (onPassed) gate->passedSub_ = gate->passed_.Subscribe(owner, std::move(onPassed));
    return gate;
}

void ParentGate::Close() {
    if (ParentGate* open = s_open.get()) {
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
        if (std::find(fingers_.begin(), fingers_.end(), finger) == fingers_.end()) fingers_.push_back(finger);
    });
    upSub_ = engine::Input::fingerUp().Subscribe(*this, [this](int finger, engine::Vec2) { std::erase(fingers_, finger); });
    if (_Keys.empty()) return;
    for (size_t digit = 0; digit < _Keys.size(); ++digit)
        if (_Keys[digit])
            keySubs_.push_back(engine::UIEventListener::Get(*_Keys[digit]).onClick().Subscribe(
                *this, [this, digit](engine::GameObject&) { Type(char('0' + digit)); }));
    if (_Delete)
        deleteSub_ = engine::UIEventListener::Get(*_Delete).onClick().Subscribe(*this, [this](engine::GameObject&) { Type('\b'); });
    DrawNumber();
}

void ParentGate::DrawNumber() {
    // Never the same number twice in a row, so a wrong answer always changes what is asked.
    int n = number_;
    while (n == number_) n = engine::Random::Range(kSmallest, kLargest + 1);
    const auto words = NumberWords(LocalizedText::DeviceLanguage(), n);
    if (!words) {
        // Digits in place of words would be easy for a child who can read them: without the
        // words the keypad stays silent and only the dots pass the gate.
        App::LogError("The parent gate has no words for " + std::to_string(n) + ": only the dots pass it");
        number_ = 0;
        SetLabel(_Ask, "");
        return;
    }
    number_ = n;
    SetLabel(_Ask, *words);
}

void ParentGate::ShowTyped() { SetLabel(_Typed, typed_); }

void ParentGate::ShowResting(bool resting) {
    resting_ = resting;
    auto dim = [resting](const engine::Ref<engine::GameObject>& key) {
        if (!key) return;
        std::vector<engine::SpriteRenderer*> sprites;
        std::vector<engine::TextRenderer*> labels;
        key->GetComponentsInChildren(sprites);
        key->GetComponentsInChildren(labels);
        for (auto* s : sprites) {
            engine::Color c = s->color();
            c.a = resting ? kRestingAlpha : 1;
            s->SetColor(c);
        }
        for (auto* l : labels) l->SetAlpha(resting ? kRestingAlpha : 1);
    };
    for (auto& key : _Keys) dim(key);
    dim(_Delete);
}

void ParentGate::Type(char c) {
    if (done_ || number_ == 0 || Resting(engine::Time::unscaledTime(), s_restUntil)) return;
    App::MgrAudio().MultPlay("button_press", 1, 1);
    if (c == '\b') {
        if (!typed_.empty()) typed_.pop_back();
        ShowTyped();
        return;
    }
    typed_ += c;
    ShowTyped();
    if (typed_.size() < 2) return;
    if (std::stoi(typed_) == number_) {
        Pass();
        return;
    }
    // Wrong: a fresh number after a rest that doubles with every wrong number in a row, so that
    // tapping at random gets few tries; a few wrong numbers in a row send the gate away.
    typed_.clear();
    ShowTyped();
    const double now = engine::Time::unscaledTime();
    if (now < s_lastWrong || now - s_lastWrong > kForgetAfter) s_wrongInRow = 0;
    s_lastWrong = now;
    ++s_wrongInRow;
    s_restUntil = now + std::min(kLongestRest, _RestSeconds * std::pow(2.0, std::min(s_wrongInRow - 1, 16)));
    if (++wrong_ >= _Tries) {
        Close();
        return;
    }
    ShowResting(true);
    DrawNumber();
}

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
        both = left >= 0 && FingerOn(*_DotRight, left) >= 0;
    }
    // Real time: the gate may be asked while game time stands still.
    held_ = both ? held_ + engine::Time::unscaledDeltaTime() : 0;
    SetFill(held_ / _HoldSeconds);
    if (held_ + engine::Time::kEpsilon >= _HoldSeconds) {
        Pass();
        return;
    }
    if (_Keys.empty()) return;
    if (const bool resting = Resting(engine::Time::unscaledTime(), s_restUntil); resting != resting_) ShowResting(resting);
    // A keyboard's digits, for a desktop with no touch screen.
    for (char c : std::string(engine::Input::typed())) {
        Type(c);
        if (done_) return;
    }
}

void ParentGate::Pass() {
    done_ = true;
    s_wrongInRow = 0;
    s_restUntil = 0;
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
    s.x = float(std::clamp(share, 0.0, 1.0));
    _Fill->transform().SetLocalScale(s);
}

void ParentGate::OnDestroy() {
    if (s_open.get() == this) s_open.Reset();
}

}  // namespace game
