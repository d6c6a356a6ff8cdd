// The tweens of a transform: position, rotation, scale.
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"

namespace engine {

namespace {
// from·(1−t) + to·t lands exactly on `to` at t = 1, which a + (b − a)·t need not.
Vec3 Mix(Vec3 a, Vec3 b, float t) { return a * (1 - t) + b * t; }
}  // namespace

// --- Position ------------------------------------------------------------------------------------

Vec3 TweenPosition::value() const {
    // The same flag picks the space for reading and for writing, so `from` and `to` must both be
    // given in that space.
    return worldSpace ? transform().position() : transform().localPosition();
}

void TweenPosition::SetValue(Vec3 v) {
    if (worldSpace)
        transform().SetPosition(v);
    else
        transform().SetLocalPosition(v);
}

void TweenPosition::OnUpdate(float eased, bool) { SetValue(Mix(from, to, eased)); }

void TweenPosition::ReadValues(Fields& f) {
    f.Read("from", from);
    f.Read("to", to);
    f.Read("worldSpace", worldSpace);
}

TweenPosition* TweenPosition::Begin(GameObject& go, float duration, Vec3 pos, bool worldSpace) {
    auto* t = UITweener::Begin<TweenPosition>(go, duration);
    // Must be set before value() is called, which reads the flag. Under an unturned, unscaled
    // parent at x = 10, an object at local x = 2 starts from 12 in world space and from 2 in local
    // space; the wrong one would make it jump on the first update.
    t->worldSpace = worldSpace;
    t->from = t->value();
    t->to = pos;
    if (duration <= 0) t->FinishAtOnce();
    return t;
}

// --- Rotation ------------------------------------------------------------------------------------

Vec3 TweenRotation::value() const { return transform().localEulerAngles(); }
void TweenRotation::SetValue(Vec3 euler) { transform().SetLocalEulerAngles(euler); }
// The angles are mixed as plain numbers, with no search for the shorter way round: from 350 to 10
// the halfway value is 180, so the object turns back through 340 degrees instead of on through 20.
void TweenRotation::OnUpdate(float eased, bool) { SetValue(Mix(from, to, eased)); }

void TweenRotation::ReadValues(Fields& f) {
    f.Read("from", from);
    f.Read("to", to);
}

TweenRotation* TweenRotation::Begin(GameObject& go, float duration, Vec3 euler) {
    auto* t = UITweener::Begin<TweenRotation>(go, duration);
    // The start is whatever angles the transform reports, and these, compared with `euler`, decide
    // the direction of the turn on each axis.
    t->from = t->value();
    t->to = euler;
    if (duration <= 0) t->FinishAtOnce();
    return t;
}

// --- Scale ---------------------------------------------------------------------------------------

Vec3 TweenScale::value() const { return transform().localScale(); }
void TweenScale::SetValue(Vec3 s) { transform().SetLocalScale(s); }
// An eased value above 1 overshoots: from 1 to 2, 1.1 gives 1 · (−0.1) + 2 · 1.1 = 2.1.
void TweenScale::OnUpdate(float eased, bool) { SetValue(Mix(from, to, eased)); }

void TweenScale::ReadValues(Fields& f) {
    f.Read("from", from);
    f.Read("to", to);
}

TweenScale* TweenScale::Begin(GameObject& go, float duration, Vec3 scale) {
    auto* t = UITweener::Begin<TweenScale>(go, duration);
    t->from = t->value();
    t->to = scale;
    // With no time to run, the tween is finished here, once `to` holds the new scale.
    if (duration <= 0) t->FinishAtOnce();
    return t;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::TweenPosition);
ENGINE_REGISTER_COMPONENT(engine::TweenRotation);
ENGINE_REGISTER_COMPONENT(engine::TweenScale);
