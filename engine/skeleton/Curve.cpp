/*
 * Turns the share of time passed between two keys into the share of the value change between them.
 * Curve::Apply settles the two ends and stepped keys first, then passes the rest straight through,
 * to ApplyEase, or to a bezier solve. CurveByName and CurveNames read the same table, so a name
 * added there is both accepted and listed in messages.
 */
#include "engine/skeleton/Curve.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine::skeleton {

namespace {

// Four parabolas that meet at 1. The first reaches 1 at t = 1 / 2.75, because n is 2.75 squared;
// each later one is shifted to its own low point. At t = 0.5 the second applies: 0.5 - 0.5455 =
// -0.0455, squared and times n is 0.0156, plus 0.75 gives 0.7656.
float BounceOutF(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// One coordinate of the cubic bezier from 0 to 1 with inner control values a and b.
float BezierAt(float a, float b, float s) {
    const float u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}
// Derivative of BezierAt in s, for Newton's step. With a = b = 0 it shrinks to 3s², which is
// almost 0 near s = 0.
float BezierSlope(float a, float b, float s) {
    const float u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

struct Named {
    const char* name;
    Curve curve;
};
const Named kNames[] = {
    {"linear", Curve{}},
    {"stepped", Curve::Stepped()},
    {"easeIn", Curve::Eased(Ease::QuadIn)},
    {"easeOut", Curve::Eased(Ease::QuadOut)},
    {"easeInOut", Curve::Eased(Ease::QuadInOut)},
    {"cubicIn", Curve::Eased(Ease::CubicIn)},
    {"cubicOut", Curve::Eased(Ease::CubicOut)},
    {"cubicInOut", Curve::Eased(Ease::CubicInOut)},
    {"sineIn", Curve::Eased(Ease::SineIn)},
    {"sineOut", Curve::Eased(Ease::SineOut)},
    {"sineInOut", Curve::Eased(Ease::SineInOut)},
    {"backIn", Curve::Eased(Ease::BackIn)},
    {"backOut", Curve::Eased(Ease::BackOut)},
    {"backInOut", Curve::Eased(Ease::BackInOut)},
    {"bounceIn", Curve::Eased(Ease::BounceIn)},
    {"bounceOut", Curve::Eased(Ease::BounceOut)},
    {"elasticOut", Curve::Eased(Ease::ElasticOut)},
};

}  // namespace

float ApplyEase(Ease e, float t) {
    constexpr float kBack = 1.70158f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return t * t;
        case Ease::QuadOut: return t * (2 - t);
        case Ease::QuadInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::CubicIn: return t * t * t;
        case Ease::CubicOut: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::CubicInOut: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::SineIn: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::SineOut: return std::sin(t * kPi * 0.5f);
        case Ease::SineInOut: return 0.5f * (1 - std::cos(t * kPi));
        // Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        case Ease::BackIn: return t * t * ((kBack + 1) * t - kBack);
        case Ease::BackOut: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::BackInOut: {
            const float k = kBack * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * u * u * ((k + 1) * u - k);
            }
            // u runs from -1 to 0 here; at t = 0.5 both halves give 0.5, so they join without a
            // jump.
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((k + 1) * u + k) + 2);
        }
        case Ease::BounceIn: return 1 - BounceOutF(1 - t);
        case Ease::BounceOut: return BounceOutF(t);
        case Ease::ElasticOut: {
            if (t <= 0) return 0;
            // The formula alone would end at about 1.0005, so the end is pinned to exactly 1.
            if (t >= 1) return 1;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        }
    }
    return t;
}

float Curve::Apply(float t) const {
    // A stepped key holds its value until the next key takes over.
    if (t <= 0 || kind == Kind::Stepped) return 0;
    if (t >= 1) return 1;
    switch (kind) {
        case Kind::Linear: return t;
        case Kind::Stepped: return 0;
        case Kind::Eased: return ApplyEase(ease, t);
        case Kind::Bezier: {
            // Find the curve parameter s whose x is t: Newton's steps, kept inside a bracket
            // so a flat stretch of x (x1 = x2 = 0) cannot throw it off.
            float lo = 0, hi = 1, s = t;
            // x rises with s while x1 and x2 lie in [0, 1], so the sign of the error tells which
            // end of the bracket to move. With x1 = x2 = 0 and t = 0.008, the first Newton step
            // lands near 42, outside the bracket, and the midpoint 0.504 is taken instead.
            for (int i = 0; i < 12; ++i) {
                float x = BezierAt(x1, x2, s) - t;
                if (std::fabs(x) < 1e-6f) break;
                if (x > 0) hi = s; else lo = s;
                float d = BezierSlope(x1, x2, s);
                float next = d > 1e-6f ? s - x / d : 0.5f * (lo + hi);
                s = (next <= lo || next >= hi) ? 0.5f * (lo + hi) : next;
            }
            // The s found on x is put into y, which isn't clamped: y1 or y2 outside 0..1 can
            // overshoot.
            return BezierAt(y1, y2, s);
        }
    }
    return t;
}

std::optional<Curve> CurveByName(std::string_view name) {
    for (auto& n : kNames)
        if (name == n.name) return n.curve;
    return std::nullopt;
}

std::string CurveNames() {
    std::string out;
    for (auto& n : kNames) {
        if (!out.empty()) out += ", ";
        out += n.name;
    }
    return out + " or [x1, y1, x2, y2]";
}

}  // namespace engine::skeleton
