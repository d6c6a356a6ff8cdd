#pragma once
// Moves its object's position (local unless worldSpace) from `from` to `to`.
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

class TweenPosition : public UITweener {
    ENGINE_COMPONENT(TweenPosition)
public:
    Vec3 from{}, to{};
    bool worldSpace = false;

    Vec3 value() const;
    void SetValue(Vec3 v);

    // Starts (or restarts) the object's position tween from where it is now to `pos`.
    // A duration of 0 or less puts it there at once and leaves the tween disabled.
    static TweenPosition* Begin(GameObject& go, float duration, Vec3 pos, bool worldSpace = false);

protected:
    void OnUpdate(float eased, bool isFinished) override;
    void ReadValues(Fields& f) override;
};

}  // namespace engine
