/*
 * Drifts clouds past the view and switches scenery with its visibility. CloudSmartMove steps with
 * physics and measures its distance from the main camera: crossing an edge runs ReEnter, which
 * calls Place and may hide the cloud until a delayed call places it again. CloudMove needs no
 * camera and wraps in local space. VisibleRange reacts to renderer events hooked up in Start, and
 * its instances share one static root object.
 */
#include "game/effects/Clouds.h"

#include "engine/core/Fields.h"
#include "engine/core/Idle.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CloudSmartMove);
ENGINE_REGISTER_COMPONENT(CloudMove);
ENGINE_REGISTER_COMPONENT(VisibleRange);

void CloudSmartMove::Read(engine::Fields& f) {
    f.Read("_MoveWidth", _MoveWidth);
    f.Read("_MinSpeed", _MinSpeed);
    f.Read("_MaxSpeed", _MaxSpeed);
    if (_MaxSpeed < _MinSpeed) f.Fail("_MaxSpeed", "must not be below _MinSpeed");
}

void CloudSmartMove::Start() {
    m_Speed = engine::Random::Range(_MinSpeed, _MaxSpeed);
    m_Camera = engine::Camera::main();
    m_Sprite = gameObject().GetComponent<engine::Renderer>();
    baseScale_ = transform().localScale();
    m_Y = engine::Random::Range(-6.0f, 11.0f);
    // The width is taken as meant for a 4:3 view and grows with the real one: 80 becomes about
    // 106.7 at 16:9.
    if (m_Camera) _MoveWidth = _MoveWidth / (4.0f / 3.0f) * m_Camera->aspect();
}

void CloudSmartMove::FixedUpdate() {
    // A hidden cloud stands still, so a moving camera cannot send it through ReEnter again before
    // its timer fires.
    if (m_HideFlag || !m_Camera) return;
    auto& tr = transform();
    engine::Vec3 p = tr.position();
    p.x += m_Speed * float(engine::Time::fixedDeltaTime());
    tr.SetPosition(p);
    const float camX = m_Camera->transform().position().x;
    if (p.x > camX + _MoveWidth / 2)
        ReEnter(-0.5f);
    else if (p.x < camX - _MoveWidth / 2)
        ReEnter(0.5f);
}

// Clouds drift on game time: still while it stands (under the back key's dialog), and a
// hidden one waits for its timer, which the timer's owner asks frames for.
double CloudSmartMove::IdleSeconds() const {
    return m_HideFlag || engine::Time::timeScale() <= 0 ? engine::kIdleForever : 0;
}

void CloudSmartMove::Place(float side) {
    const engine::Vec3 cam = m_Camera->transform().position();
    transform().SetPosition({cam.x + _MoveWidth * side, cam.y + m_Y, transform().position().z});
    m_Speed = engine::Random::Range(_MinSpeed, _MaxSpeed);
    // Scales from the size kept in Start, not the current one, or the random factors would
    // multiply with each pass.
    transform().SetLocalScale(baseScale_ * engine::Random::Range(0.8f, 1.2f));
}

void CloudSmartMove::ReEnter(float side) {
    Place(side);
    if (engine::Random::Value() > 0.7f) {
        m_HideFlag = true;
        if (m_Sprite) m_Sprite->SetEnabled(false);
        // The call belongs to this component: it goes with it.
        Invoke("ShowAgain", kHideSeconds, [this, side] {
            m_HideFlag = false;
            if (m_Sprite) m_Sprite->SetEnabled(true);
            // Placed anew because the camera may have moved on during the wait.
            if (m_Camera) Place(side);
        });
    }
}

void CloudMove::Read(engine::Fields& f) {
    f.Read("_MoveWidth", _MoveWidth);
    f.Read("_MinSpeed", _MinSpeed);
    f.Read("_MaxSpeed", _MaxSpeed);
    if (_MaxSpeed < _MinSpeed) f.Fail("_MaxSpeed", "must not be below _MinSpeed");
}

void CloudMove::Start() { m_Speed = engine::Random::Range(_MinSpeed, _MaxSpeed); }

double CloudMove::IdleSeconds() const { return engine::Time::timeScale() <= 0 ? engine::kIdleForever : 0; }

void CloudMove::Update() {
    auto& tr = transform();
    engine::Vec3 p = tr.localPosition();
    p.x += m_Speed * float(engine::Time::deltaTime());
    if (p.x > float(_MoveWidth) / 2) {
        p = {-float(_MoveWidth) / 2, p.y, 0};
        m_Speed = engine::Random::Range(_MinSpeed, _MaxSpeed);
    }
    tr.SetLocalPosition(p);
}

void VisibleRange::Read(engine::Fields& f) { f.Ref("_Target", _Target); }

void VisibleRange::Start() {
    m_StartName = gameObject().name();
    if (!VisibleRoot) VisibleRoot = engine::GameObject::Create(kRootName);
    // The marker stands inside what it switches: that is its parent.
    if (_Target && gameObject().parent()) _Target = gameObject().parent();
    // The parent must be read before this move: afterwards parent() is the shared root, and Show
    // would switch off the other markers with it.
    gameObject().SetParent(VisibleRoot.get(), true);
    auto* marker = gameObject().GetComponent<engine::Renderer>();
    if (marker) {
        onVisible_ = marker->becameVisible().Subscribe(*this, [this] { Show(true); });
        onInvisible_ = marker->becameInvisible().Subscribe(*this, [this] { Show(false); });
    }
    // The events only tell of changes, so the first state is set by hand. Without a renderer the
    // target is switched off.
    Show(marker && marker->isVisible());
}

void VisibleRange::Show(bool visible) {
    if (_Target) _Target->SetActive(visible);
    gameObject().SetName((visible ? "( 0 0 )   " : "( -  - )   ") + m_StartName);
}

}  // namespace game
