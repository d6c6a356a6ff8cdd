#pragma once
// The UI toolkit's tween components: one value of their object (position, rotation, scale,
// colour, alpha) moved from `from` to `to` over `duration` seconds of game time.
//
// A tween runs while its component is enabled; a disabled tween stands still where it is.
// Styles: Once stops at the end (the component disables itself and raises onFinished),
// Loop starts over, PingPong turns round at each end. Play(false) runs it backwards from
// where it stands; ResetToBeginning puts it back at the start of its current direction.
//
// Begin<T>(object, duration) is how code starts a tween: it reuses the object's tween of that
// kind if there is one (so starting again restarts it from the current value), and resets
// method, style, delay, direction and the finished handlers. MyTween wraps it for the game.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

class Fields;

enum class TweenMethod { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
enum class TweenStyle { Once, Loop, PingPong };

// The eased value of a normalised time for a method (0 at 0, 1 at 1).
float EvaluateMethod(TweenMethod method, float t);

class UITweener : public Component {
public:
    TweenMethod method = TweenMethod::Linear;
    TweenStyle style = TweenStyle::Once;
    float duration = 1;
    float delay = 0;  // seconds before it starts moving, counted from each (re)start
    bool ignoreTimeScale = false;

    // Raised when a Once tween reaches its end (either end, when playing backwards).
    Event<UITweener&>& onFinished() { return *onFinished_; }
    // The tween whose onFinished is being raised.
    static UITweener* current() { return current_; }

    float tweenFactor() const { return float(factor_); }
    bool playingForward() const { return direction_ > 0; }

    void Play(bool forward = true);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle() { Play(direction_ < 0); }
    // Back to the start of the current direction (0 forwards, 1 backwards), sampled at once;
    // the delay counts again from now.
    void ResetToBeginning();
    // Sets the factor and applies the value at once.
    void Sample(float factor, bool isFinished);

    void Read(Fields& f) override;
    void Update() override;
    // Busy while it moves; still in its delay, it wakes the loop when the delay ends.
    double IdleSeconds() const override;

    // Gets (or adds) the object's tween of kind T and readies it for a new run over
    // `duration` seconds, forwards, linear, once, no delay, no finished handlers.
    template <typename T>
    static T* Begin(GameObject& go, float duration) {
        T* t = go.GetComponent<T>();
        if (!t) t = go.AddComponent<T>();
        t->Restart(duration);
        return t;
    }

protected:
    // Applies the value for the eased factor (0 = from, 1 = to).
    virtual void OnUpdate(float eased, bool isFinished) = 0;
    // Reads the kind's own fields (from, to, ...).
    virtual void ReadValues(Fields&) {}
    // For a duration of 0 or less: jump to the end and leave the tween disabled.
    void FinishAtOnce();

private:
    void Restart(float newDuration);
    void Finished();

    // Shared, so that a handler may destroy the tween while the event is being raised.
    std::shared_ptr<Event<UITweener&>> onFinished_ = std::make_shared<Event<UITweener&>>();
    double factor_ = 0;
    double elapsed_ = 0;  // seconds since the last (re)start, delay included
    int direction_ = 1;
    // A (re)start at some moment of a frame counts from that frame's time: the tween does not
    // move again in the same frame.
    std::int64_t restartFrame_ = -1;
    static inline UITweener* current_ = nullptr;
};

}  // namespace engine
