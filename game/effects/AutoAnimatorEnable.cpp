/*
 * Start remembers the skeleton's time scale, stops it, and from then on the renderer's two
 * visibility events switch it between that scale and 0.
 */
#include "game/effects/AutoAnimatorEnable.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AutoAnimatorEnable);

void AutoAnimatorEnable::Read(engine::Fields& f) { f.Ref("m_Animator", m_Animator); }

void AutoAnimatorEnable::Start() {
    if (!m_Animator) m_Animator = gameObject().GetComponent<engine::SkeletonAnimation>();
    // Must be read before the switch-off below: taken after it, the remembered scale would be 0
    // and the skeleton would stay still even in view.
    if (m_Animator) timeScale_ = m_Animator->timeScale();
    renderer_ = gameObject().GetComponent<engine::Renderer>();
    SetAnimatorEnabled(false);
    if (!renderer_) return;
    visibleSub_ = renderer_->becameVisible().Subscribe(*this, [this] { SetAnimatorEnabled(true); });
    invisibleSub_ = renderer_->becameInvisible().Subscribe(*this, [this] { SetAnimatorEnabled(false); });
    if (renderer_->isVisible()) SetAnimatorEnabled(true);
}

void AutoAnimatorEnable::SetAnimatorEnabled(bool on) {
    on_ = on;
    if (m_Animator) m_Animator->SetTimeScale(on ? timeScale_ : 0);
}

}  // namespace game
