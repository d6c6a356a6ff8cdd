/*
 * Turns a named curve and a time into progress, and converts between Ease values and their names.
 * Evaluate settles the two ends itself and passes the times between them to a tweeny curve through
 * Run, which fixes the range at 0..1. Both name functions search the same table, kNames. Nothing
 * here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <cctype>
#include <string>

#include <tweeny/easing.h>

namespace engine {

namespace {
// tweeny's curves are written as run(t, start, end); on 0..1 they give the progress itself.
template <typename Curve>
float Run(const Curve& c, float t) {
    // With start 0 and end 1 the result is the fraction covered: quadraticIn at t = 0.5 gives
    // 0.25.
    return c.run(t, 0.0f, 1.0f);
}

struct Named {
    Ease ease;
    const char* name;
};
// A new Ease value needs a row here as well as a case in Evaluate: without the row EaseFromName
// cannot find it and EaseName calls it "Linear".
constexpr Named kNames[] = {
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"}, {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"},
    {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"}, {Ease::InOutSine, "InOutSine"},
    {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"}, {Ease::InOutExpo, "InOutExpo"},
    {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"}, {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
};

// Drops separators and case, so "in_out_sine" and "InOutSine" both become "inoutsine". The cast is
// needed because std::tolower is undefined for a negative char.
std::string Fold(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '_' && c != '-' && c != ' ') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact whatever the curve's arithmetic does: a finished tween must land
    // precisely on its target, frame after frame.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InExpo: return Run(E::exponentialIn, t);
        case Ease::OutExpo: return Run(E::exponentialOut, t);
        case Ease::InOutExpo: return Run(E::exponentialInOut, t);
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::InBounce: return Run(E::bounceIn, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
        case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

// Both sides are folded, so the table can keep its display spelling. `out` is written only on a
// match; a caller's default survives a false return.
bool EaseFromName(std::string_view name, Ease& out) {
    const std::string folded = Fold(name);
    for (const auto& n : kNames)
        if (Fold(n.name) == folded) {
            out = n.ease;
            return true;
        }
    return false;
}

const char* EaseName(Ease ease) {
    for (const auto& n : kNames)
        if (n.ease == ease) return n.name;
    // A value without a row still gives a printable name, not null.
    return "Linear";
}

}  // namespace engine
