#pragma once
// The full-screen white fade overlay. One instance, created on first use as "Fade Scene",
// kept across scene changes. At every GUI pass its alpha moves by direction × 3 × the
// frame's real duration (a full fade takes a third of a second) and the white texture is
// drawn over the whole screen. It never blocks input.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Texture;
}

namespace game {

class FadeScene : public engine::Component {
    ENGINE_COMPONENT(FadeScene)

public:
    static inline engine::Ref<FadeScene> _Fade;

    std::shared_ptr<engine::Texture> m_Tex;  // 1×1 white
    engine::Color m_Color = engine::Color::White();  // white, with the current alpha
    int m_Dir = -1;

    // Clear to white.
    static void FadeOut();
    // White to clear (always starts fully white).
    static void FadeIn();

    float alpha() const { return m_Color.a; }
    // True while the overlay is fading out and has reached full white: nothing under it shows.
    static bool Covered();
    void OnGUI() override;
    // Busy while the alpha moves.
    double IdleSeconds() const override {
        const bool resting = m_Dir == 0 || (m_Dir > 0 ? m_Color.a >= 1 : m_Color.a <= 0);
        return resting ? engine::kIdleForever : 0;
    }

private:
    static FadeScene& Overlay();
    void Begin(float alpha, int dir);
};

}  // namespace game
