#pragma once
// The swipeable strip of island panels. It follows a finger on the physics step, stays
// within its limits, and on release centres the nearest panel (a fast swipe goes one further).
// The centred panel takes no taps (its collider is off); a tap on another panel centres it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/GestureInput.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UITweener.h"

namespace game {

class ThemeIsland;

class SelectLevelSlide : public engine::Component {
    ENGINE_COMPONENT(SelectLevelSlide)

public:
    engine::Ref<engine::GameObject> targetObject;  // the strip
    bool canSlide = false;
    bool isPressed = false;
    engine::Vec2 slideScale{1, 0};
    float dragSpeed = 10;
    float leftXLimit = -120;
    float rightXLimit = 5;
    engine::Vec3 fingerPos, fingerWorldPos, direction, fingerStartPos, targetStartPos, delayDirection;
    engine::Ref<engine::TweenPosition> toTargetTween;
    std::vector<float> levelPanelX{0, -23, -46, -69, -92, -115};
    std::vector<engine::Ref<ThemeIsland>> levelPanels;
    engine::Ref<ThemeIsland> targetLevelPanel;
    float tempX = 0;

    // The fastest the strip may still be moving at release without going on to the next panel.
    static constexpr float kFastSwipe = 3;

    void Read(engine::Fields& f) override;
    void Start() override;
    void FixedUpdate() override;
    // Moves the strip only while a finger holds it.
    double IdleSeconds() const override { return isPressed ? 0 : engine::kIdleForever; }

    // levelNum: 0-based island index.
    void ToTargetLevelPanel(int levelNum);
    // The panel a release chooses: the one nearest the world origin (a tie goes to the later
    // panel), then one further along a fast swipe.
    int ChoosePanel() const;

    void OnFingerDown(const engine::FingerEvent& e);
    void OnFingerUp(const engine::FingerEvent& e);

private:
    engine::Vec3 FingerWorld(const engine::Vec2& screen) const;
    void SetTarget(int index);
    void Centre(float x, float time, engine::TweenMethod method);
    void StartBuildings();
    engine::Subscription downSub_, upSub_;
    std::vector<engine::Subscription> panelSubs_;
    int finger_ = 0;  // the finger the strip follows
};

}  // namespace game
