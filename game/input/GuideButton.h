#pragma once
// The hint button of a battle scene: it fades in at the bottom right of the screen and goes
// for good once the player's machine (a collider tagged "Player") reaches `disappearTrigger`.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class GuideButton : public engine::Component {
    ENGINE_COMPONENT(GuideButton)

public:
    engine::Ref<engine::GameObject> disappearTrigger;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;

    void GuideButtonShow();
    void ButtonDisappear();

private:
    engine::Subscription enterSub_;
    bool gone_ = false;
};

}  // namespace game
