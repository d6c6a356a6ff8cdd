/*
 * Moves a normalised factor between 0 and 1 as time passes and hands its eased value to the
 * derived tween's OnUpdate. Update counts the delay, advances the factor in the current direction
 * and lets the style decide what happens at an end. Starting again marks the current frame, which
 * Update then skips, so the first step comes with the next frame's time. A Once tween that arrives
 * goes through Finished, which disables it before the handlers run.
 */
#include "engine/ui/UITweener.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"

namespace engine {

float EvaluateMethod(TweenMethod method, float t) {
    switch (method) {
        case TweenMethod::Linear: return Evaluate(Ease::Linear, t);
        case TweenMethod::EaseIn: return Evaluate(Ease::InSine, t);
        case TweenMethod::EaseOut: return Evaluate(Ease::OutSine, t);
        case TweenMethod::EaseInOut: return Evaluate(Ease::InOutSine, t);
        case TweenMethod::BounceIn: return Evaluate(Ease::InBounce, t);
        case TweenMethod::BounceOut: return Evaluate(Ease::OutBounce, t);
    }
    return t;
}

namespace {
// Whole-tween tolerance: the end is reached when less than this much time is left.
bool AtOrPast(double factor, double duration, int direction) {
    // The distance left is turned into seconds, so rounding that leaves the factor a hair short of
    // the end does not cost another frame.
    if (direction > 0) return (1.0 - factor) * duration <= Time::kEpsilon;
    return factor * duration <= Time::kEpsilon;
}
}  // namespace

void UITweener::Read(Fields& f) {
    f.ReadNamed("method", method, {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"});
    f.ReadNamed("style", style, {"Once", "Loop", "PingPong"});
    f.Read("duration", duration);
    f.Read("delay", delay);
    f.Read("ignoreTimeScale", ignoreTimeScale);
    bool on = true;
    if (f.Read("enabled", on)) SetEnabled(on);
    ReadValues(f);
}

// Keeps ignoreTimeScale as it was, and applies no value yet: that waits for the first Update that
// gets past the delay.
void UITweener::Restart(float newDuration) {
    duration = newDuration;
    method = TweenMethod::Linear;
    style = TweenStyle::Once;
    delay = 0;
    factor_ = 0;
    elapsed_ = 0;
    direction_ = 1;
    onFinished_->Clear();
    restartFrame_ = Time::frameCount();
    SetEnabled(true);
}

// Does not raise onFinished.
void UITweener::FinishAtOnce() {
    Sample(1, true);
    SetEnabled(false);
}

void UITweener::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    // A tween that is already running just turns round where it stands, and its delay is not
    // counted again.
    if (!enabled()) {
        elapsed_ = 0;  // the delay counts again
        restartFrame_ = Time::frameCount();
        SetEnabled(true);
    }
}

void UITweener::ResetToBeginning() {
    elapsed_ = 0;
    restartFrame_ = Time::frameCount();
    factor_ = direction_ > 0 ? 0 : 1;
    Sample(float(factor_), false);
}

void UITweener::Sample(float factor, bool isFinished) {
    // The factor is stored as given; the clamp holds for the easing alone.
    factor_ = factor;
    OnUpdate(EvaluateMethod(method, Clamp01(factor)), isFinished);
}

void UITweener::Finished() {
    // Disabled before the handlers run, so that a handler which starts the tween again leaves it
    // enabled.
    SetEnabled(false);
    UITweener* saved = current_;
    current_ = this;
    // This copy keeps the event alive if a handler destroys the tween; after the raise no member
    // is touched. The saved current_ lets one tween finish inside another's handler.
    auto event = onFinished_;
    event->Raise(*this);
    current_ = saved;
}

double UITweener::IdleSeconds() const {
    if (restartFrame_ == Time::frameCount()) return 0;
    const double rate = ignoreTimeScale ? 1.0 : Time::timeScale();
    if (rate <= 0) return kIdleForever;
    // A delay of 2 with 0.5 elapsed at time scale 0.5 has 1.5 / 0.5 = 3 real seconds to go.
    return elapsed_ + Time::kEpsilon < delay ? (delay - elapsed_) / rate : 0;
}

void UITweener::Update() {
    if (restartFrame_ == Time::frameCount()) return;
    const double dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const double before = elapsed_;
    elapsed_ += dt;
    if (elapsed_ + Time::kEpsilon < delay) return;
    // Only the part of this frame after the delay moves the tween.
    const double run = before >= delay ? dt : elapsed_ - delay;
    // With a delay of 0.5, 0.4 elapsed and a frame of 0.2, run is 0.1. A duration of 0 or less
    // would break the division below, so the tween jumps to its end.
    if (duration <= 0) {
        factor_ = direction_ > 0 ? 1 : 0;
        if (style == TweenStyle::Once) {
            Sample(float(factor_), true);
            Finished();
        } else {
            Sample(float(factor_), false);
        }
        return;
    }
    factor_ += run / duration * direction_;
    switch (style) {
        case TweenStyle::Once:
            if (AtOrPast(factor_, duration, direction_)) {
                Sample(direction_ > 0 ? 1.0f : 0.0f, true);
                // Leave at once after this: a handler may have destroyed the tween.
                Finished();
                return;
            }
            break;
        case TweenStyle::Loop:
            // Carries the overshoot into the next lap: 1.25 becomes 0.25, and backwards -0.25
            // becomes 0.75. Exactly 1 is left alone, so the end value can show.
            if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
            break;
        case TweenStyle::PingPong:
            if (factor_ > 1) {
                // Reflects the overshoot at the end: 1.25 becomes 0.75, now moving down.
                factor_ = 1 - (factor_ - std::floor(factor_));
                direction_ = -direction_;
            } else if (factor_ < 0) {
                factor_ = -factor_;
                factor_ -= std::floor(factor_);
                direction_ = -direction_;
            }
            break;
    }
    Sample(float(factor_), false);
}

}  // namespace engine
