/*
 * Each kind of tween has a short starter and a full one. The short one fills in linear and once
 * and passes on to the full one, which turns away a null object, lets the engine's Begin ready the
 * tween and hands it to Settle for the remaining settings. Nothing is remembered here between
 * calls; whatever state there is lives in the returned tween.
 */
#include "game/services/MyTween.h"

namespace game {

namespace {
// The settings every starter applies after Begin has readied the tween.
template <typename T>
T* Settle(T* t, MyTween::Method method, MyTween::Style style, float delay) {
    // Written on every start, since Begin may restart a tween the object already has: otherwise a
    // short call would inherit the method, style or delay of an earlier one.
    t->method = method;
    t->style = style;
    t->delay = delay;
    t->ignoreTimeScale = false;
    return t;
}
}  // namespace

// The argument after z picks the overload: a number there is the delay and lands here, a Method
// selects the full form.
engine::TweenPosition* MyTween::PositionPlay(engine::GameObject* go, float duration, float x, float y, float z,
                                             float delay) {
    return PositionPlay(go, duration, x, y, z, Method::Linear, Style::Once, delay);
}

engine::TweenPosition* MyTween::PositionPlay(engine::GameObject* go, float duration, float x, float y, float z,
                                             Method method, Style style, float delay) {
    // Has to come before `*go`, as Begin takes a reference. The slide guide passes `hand.get()`
    // unchecked and relies on this.
    if (!go) return nullptr;
    return Settle(engine::TweenPosition::Begin(*go, duration, {x, y, z}), method, style, delay);
}

engine::TweenRotation* MyTween::RotationPlay(engine::GameObject* go, float duration, engine::Vec3 rotation,
                                             float delay) {
    return RotationPlay(go, duration, rotation, Method::Linear, Style::Once, delay);
}

engine::TweenRotation* MyTween::RotationPlay(engine::GameObject* go, float duration, engine::Vec3 rotation,
                                             Method method, Style style, float delay) {
    if (!go) return nullptr;
    return Settle(engine::TweenRotation::Begin(*go, duration, rotation), method, style, delay);
}

engine::TweenScale* MyTween::ScalePlay(engine::GameObject* go, float duration, float x, float y, float z,
                                       float delay) {
    return ScalePlay(go, duration, x, y, z, Method::Linear, Style::Once, delay);
}

engine::TweenScale* MyTween::ScalePlay(engine::GameObject* go, float duration, float x, float y, float z,
                                       Method method, Style style, float delay) {
    if (!go) return nullptr;
    return Settle(engine::TweenScale::Begin(*go, duration, {x, y, z}), method, style, delay);
}

engine::TweenColor* MyTween::ColorPlay(engine::GameObject* go, float duration, float r, float g, float b, float a,
                                       float delay) {
    return ColorPlay(go, duration, r, g, b, a, Method::Linear, Style::Once, delay);
}

engine::TweenColor* MyTween::ColorPlay(engine::GameObject* go, float duration, float r, float g, float b, float a,
                                       Method method, Style style, float delay) {
    if (!go) return nullptr;
    // Alpha is part of the target, so to change the hue alone pass the object's present alpha as
    // a.
    return Settle(engine::TweenColor::Begin(*go, duration, {r, g, b, a}), method, style, delay);
}

engine::TweenAlpha* MyTween::AlphaPlay(engine::GameObject* go, float duration, float alpha, float delay) {
    return AlphaPlay(go, duration, alpha, Method::Linear, Style::Once, delay);
}

engine::TweenAlpha* MyTween::AlphaPlay(engine::GameObject* go, float duration, float alpha, Method method,
                                       Style style, float delay) {
    if (!go) return nullptr;
    return Settle(engine::TweenAlpha::Begin(*go, duration, alpha), method, style, delay);
}

}  // namespace game
