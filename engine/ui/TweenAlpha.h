#pragma once
// Fades its object: the object's alpha (see UIRect), which fades every renderer on it and
// below it, from `from` to `to`.
#include "engine/core/Ref.h"
#include "engine/ui/UITweener.h"

namespace engine {

class UIRect;

class TweenAlpha : public UITweener {
    ENGINE_COMPONENT(TweenAlpha)
public:
    float from = 1, to = 1;

    float value() const;
    void SetValue(float a);

    // From the current alpha to `alpha`.
    static TweenAlpha* Begin(GameObject& go, float duration, float alpha);

protected:
    void OnUpdate(float eased, bool isFinished) override;
    void ReadValues(Fields& f) override;

private:
    UIRect* Rect() const;
    mutable Ref<UIRect> rect_;
};

}  // namespace engine
