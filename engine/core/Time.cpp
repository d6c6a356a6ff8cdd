#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(double unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    // Long stalls (a debugger, a suspended window) must not fast-forward the game.
    if (unscaledDt > 1.0 / 3.0) unscaledDt = 1.0 / 3.0;
    unscaledDelta_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    delta_ = unscaledDt * scale_;
    time_ += delta_;
    ++frame_;
}

void Time::Reset() {
    time_ = delta_ = unscaledTime_ = unscaledDelta_ = 0;
    scale_ = 1;
    frame_ = 0;
    inFixed_ = false;
}

}  // namespace engine
