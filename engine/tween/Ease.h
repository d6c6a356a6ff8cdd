#pragma once
// Named easing curves: a normalised time t in [0, 1] in, a normalised progress out
// (0 at t = 0, 1 at t = 1; back and elastic overshoot in between).
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Progress at normalised time t; t is clamped to [0, 1], and the ends are exact.
float Evaluate(Ease ease, float t);

// "Linear", "InQuad", "OutBounce", ... (case-insensitive; "inOutSine" and "in_out_sine" too).
// False when the name is none of them.
bool EaseFromName(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace engine
