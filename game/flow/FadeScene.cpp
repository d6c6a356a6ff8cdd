#include "game/flow/FadeScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FadeScene);

FadeScene& FadeScene::Overlay() {
    if (!_Fade) {
        engine::GameObject* go = engine::GameObject::Create("Fade Scene");
        _Fade = go->AddComponent<FadeScene>();
    }
    return *_Fade;
}

void FadeScene::Begin(float alpha, int dir) {
    gameObject().MarkPersistent();
    m_Tex = engine::Textures::White();
    m_Color = engine::Color(1, 1, 1, alpha);
    m_Dir = dir;
}

void FadeScene::FadeOut() { Overlay().Begin(0, +1); }
void FadeScene::FadeIn() { Overlay().Begin(1, -1); }

// Full white to the last bit of a pixel: the scene under it no longer changes what is shown.
bool FadeScene::Covered() { return _Fade && _Fade->m_Dir > 0 && _Fade->m_Color.a >= 1 - 0.5f / 255; }

void FadeScene::OnGUI() {
    // Real time, so the fade still runs while the confirmation dialog holds game time at 0.
    m_Color.a = engine::Clamp01(m_Color.a + float(m_Dir * 3 * engine::Time::unscaledDeltaTime()));
    if (m_Color.a > 0 && engine::gui::Available() && m_Tex) engine::gui::DrawFullScreen(*m_Tex, m_Color.a);
}

}  // namespace game
