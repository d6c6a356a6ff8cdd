#pragma once
// How long the frame loop may wait, for input or a deadline, before some part of the game needs
// its next frame. A window that shows a still screen asks every part of the frame (systems,
// sequences and timers, components with per-frame hooks) and sleeps until the earliest answer;
// headless runs never ask.
//
// An answer is in real seconds from the start of the frame that just ran: 0 when the part needs
// the next frame, kIdleForever when only input (or another part) can give it work.
#include <limits>

#include "engine/core/Time.h"

namespace engine {

inline constexpr double kIdleForever = std::numeric_limits<double>::infinity();

// Real seconds until `gameSeconds` more of game time have passed at the current time scale
// (for ever at time scale 0, when game time stands still); 0 when it is already due.
inline double IdleForGameSeconds(double gameSeconds) {
    if (gameSeconds <= Time::kEpsilon) return 0;
    const double scale = Time::timeScale();
    return scale > 0 ? gameSeconds / scale : kIdleForever;
}

// The same for a part that runs on real time when `ignoreTimeScale` is set.
inline double IdleForSeconds(double seconds, bool ignoreTimeScale) {
    if (!ignoreTimeScale) return IdleForGameSeconds(seconds);
    return seconds <= Time::kEpsilon ? 0 : seconds;
}

}  // namespace engine
