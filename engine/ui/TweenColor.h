#pragma once
// Tints its object: the colour (with alpha) of its widget, from `from` to `to`. The widget is
// made over the object's renderer when it has none (see UIWidget); an object without a
// colourable renderer is left alone.
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

class TweenColor : public UITweener {
    ENGINE_COMPONENT(TweenColor)
public:
    Color from = Color::White(), to = Color::White();

    Color value() const;
    void SetValue(const Color& c);

    // From the current colour to `color`.
    static TweenColor* Begin(GameObject& go, float duration, Color color);

protected:
    void OnUpdate(float eased, bool isFinished) override;
    void ReadValues(Fields& f) override;
};

}  // namespace engine
