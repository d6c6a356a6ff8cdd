#pragma once
// Turns its object: local Euler angles (degrees) from `from` to `to`, each axis on its own,
// so a tween from 0 to -360 spins once round.
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

class TweenRotation : public UITweener {
    ENGINE_COMPONENT(TweenRotation)
public:
    Vec3 from{}, to{};

    Vec3 value() const;
    void SetValue(Vec3 euler);

    // From the current local Euler angles to `euler`.
    static TweenRotation* Begin(GameObject& go, float duration, Vec3 euler);

protected:
    void OnUpdate(float eased, bool isFinished) override;
    void ReadValues(Fields& f) override;
};

}  // namespace engine
