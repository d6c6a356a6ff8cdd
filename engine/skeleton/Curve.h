#pragma once
// How a skeleton key moves on to the next key: straight (linear), not at all until the next
// key (stepped), along a cubic bezier given like CSS's cubic-bezier(x1, y1, x2, y2), or along
// one of the named easings that the tween library also knows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::skeleton {

enum class Ease : std::uint8_t {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    SineIn, SineOut, SineInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut,
    ElasticOut,
};

struct Curve {
    enum class Kind : std::uint8_t { Linear, Stepped, Bezier, Eased };
    Kind kind = Kind::Linear;
    Ease ease = Ease::Linear;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // bezier control points, x within [0, 1]

    static Curve Stepped() { return {Kind::Stepped}; }
    static Curve Eased(Ease e) { return {Kind::Eased, e}; }
    static Curve Bezier(float x1, float y1, float x2, float y2) { return {Kind::Bezier, Ease::Linear, x1, y1, x2, y2}; }

    // The fraction of the way from this key's value to the next one's, at `t` (0..1) of the
    // time between them. Back and elastic easings overshoot outside 0..1 on purpose.
    float Apply(float t) const;
};

float ApplyEase(Ease e, float t);

// "linear", "stepped", "easeIn", "bounceOut", ... Nothing for an unknown name.
std::optional<Curve> CurveByName(std::string_view name);
// The names CurveByName accepts, for error messages.
std::string CurveNames();

}  // namespace engine::skeleton
