#pragma once
// Scales its object: local scale from `from` to `to`.
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

class TweenScale : public UITweener {
    ENGINE_COMPONENT(TweenScale)
public:
    Vec3 from = Vec3::One(), to = Vec3::One();

    Vec3 value() const;
    void SetValue(Vec3 s);

    // From the current local scale to `scale`.
    static TweenScale* Begin(GameObject& go, float duration, Vec3 scale);

protected:
    void OnUpdate(float eased, bool isFinished) override;
    void ReadValues(Fields& f) override;
};

}  // namespace engine
