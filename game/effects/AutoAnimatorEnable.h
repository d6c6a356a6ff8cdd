#pragma once
// Lets a skeleton animate only while its object can be seen: off when the scene starts, on
// while the object's renderer is in view of a camera. "Off" stands the animation still (time
// scale 0) and keeps drawing it, so that it can come into view again.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace game {

class AutoAnimatorEnable : public engine::Component {
    ENGINE_COMPONENT(AutoAnimatorEnable)

public:
    engine::Ref<engine::SkeletonAnimation> m_Animator;  // this object's skeleton when unset

    void Read(engine::Fields& f) override;
    void Start() override;

    void SetAnimatorEnabled(bool on);
    bool animatorEnabled() const { return on_; }

private:
    engine::Ref<engine::Renderer> renderer_;
    float timeScale_ = 1;  // the skeleton's own time scale, given back when it is switched on
    bool on_ = true;
    engine::Subscription visibleSub_, invisibleSub_;
};

}  // namespace game
