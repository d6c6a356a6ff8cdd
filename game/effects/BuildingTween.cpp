#include "game/effects/BuildingTween.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BuildingTween);

void BuildingTween::Read(engine::Fields& f) {
    f.Read("canPress", canPress);
    f.Ref("ConstructionGo", ConstructionGo);
    f.Ref("TreeParticle", TreeParticle);
    f.Read("audiosName", audiosName);
}

void BuildingTween::OnPress(bool pressed) {
    if (!pressed || !canPress) return;
    ClickTween();
    if (!audiosName.empty()) App::MgrAudio().RandomPlay(audiosName, false);
}

void BuildingTween::ClickTween() {
    if (!canPress) return;
    canPress = false;  // at once, so a second press in this frame finds it busy
    StartSequence(IE_ClickTween());
}

engine::Seq BuildingTween::IE_ClickTween() {
    if (TreeParticle) TreeParticle->Play();
    engine::GameObject* go = ConstructionGo ? ConstructionGo.get() : &gameObject();
    // Squash, stretch and settle. The z scale stays 1: the pictures are flat either way, and a
    // zero z scale would leave the object's transform without an inverse.
    static constexpr float kSteps[][3] = {{1.12f, 0.88f, 0.1f}, {0.88f, 1.12f, 0.09f}, {1.07f, 0.93f, 0.08f},
                                          {0.93f, 1.07f, 0.07f}, {1.03f, 0.97f, 0.06f}, {1.0f, 1.0f, 0.05f}};
    for (const auto& s : kSteps) {
        MyTween::ScalePlay(go, s[2], s[0], s[1], 1);
        co_await engine::Wait(s[2]);
    }
    canPress = true;
}

}  // namespace game
