#pragma once
// A building of the island map that squashes and stretches when it is pressed, with one of
// its sounds; the map also plays the squash (without a sound) when an island comes to the
// centre. A press during a squash does nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/seq/Seq.h"
#include "engine/ui/UIEventListener.h"

namespace game {

class BuildingTween : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(BuildingTween)

public:
    bool canPress = true;
    engine::Ref<engine::GameObject> ConstructionGo;  // what squashes; this object when unset
    engine::Ref<engine::ParticleSystem> TreeParticle;
    std::vector<std::string> audiosName;

    void Read(engine::Fields& f) override;
    void OnPress(bool pressed) override;
    // The squash on its own (ignored while one runs).
    void ClickTween();

private:
    engine::Seq IE_ClickTween();
};

}  // namespace game
