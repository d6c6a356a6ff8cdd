#pragma once
// Starters of the UI toolkit's tweens, used all over the game:
//
//   MyTween::PositionPlay(go, 0.5f, 0, 5, 0, engine::TweenMethod::EaseOut, engine::TweenStyle::Once, 0);
//   MyTween::ScalePlay(button, 0.2f, 1.2f, 1.2f, 1);
//
// Each begins (or restarts) that kind of tween on the object, from its current value to the
// target: position targets are local positions, rotation targets local Euler angles (degrees).
// Method defaults to linear, style to once, delay to 0; the tween runs on scaled game time and
// is returned. A duration of 0 or less puts the object at the target at once and leaves the
// tween disabled. A null object starts nothing and gives nullptr.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"

namespace game {

class MyTween {
public:
    using Method = engine::TweenMethod;
    using Style = engine::TweenStyle;

    static engine::TweenPosition* PositionPlay(engine::GameObject* go, float duration, float x, float y, float z,
                                               float delay = 0);
    static engine::TweenPosition* PositionPlay(engine::GameObject* go, float duration, float x, float y, float z,
                                               Method method, Style style, float delay = 0);

    static engine::TweenRotation* RotationPlay(engine::GameObject* go, float duration, engine::Vec3 rotation,
                                               float delay = 0);
    static engine::TweenRotation* RotationPlay(engine::GameObject* go, float duration, engine::Vec3 rotation,
                                               Method method, Style style, float delay = 0);

    static engine::TweenScale* ScalePlay(engine::GameObject* go, float duration, float x, float y, float z,
                                         float delay = 0);
    static engine::TweenScale* ScalePlay(engine::GameObject* go, float duration, float x, float y, float z,
                                         Method method, Style style, float delay = 0);

    static engine::TweenColor* ColorPlay(engine::GameObject* go, float duration, float r, float g, float b, float a,
                                         float delay = 0);
    static engine::TweenColor* ColorPlay(engine::GameObject* go, float duration, float r, float g, float b, float a,
                                         Method method, Style style, float delay = 0);

    static engine::TweenAlpha* AlphaPlay(engine::GameObject* go, float duration, float alpha, float delay = 0);
    static engine::TweenAlpha* AlphaPlay(engine::GameObject* go, float duration, float alpha, Method method,
                                         Style style, float delay = 0);
};

}  // namespace game
