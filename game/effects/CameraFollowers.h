#pragma once
// Cameras that follow a target.
//
// MyCameraFollow steps with physics: it follows smoothly or rigidly, never lets the target
// leave a box around the camera, keeps within world borders and can shake.
// CameraFollow runs after every frame's updates, eases onto its target over the first second
// of the game, and keeps inside limits pulled in on screens wider than 4:3, so a 16:9 screen
// shows no more beyond the limits than a 4:3 one.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class MyCameraFollow : public engine::Component {
    ENGINE_COMPONENT(MyCameraFollow)

public:
    engine::Ref<engine::GameObject> trackingTarget;
    bool isFollow = true;
    engine::Vec3 offset{0, 0, -10};
    engine::Vec3 targetPosition{};
    bool isSmooth = false;
    float smoothTime = 0.5f;
    engine::Vec3 velocity{};
    engine::Vec3 targetSmoothPosition{};
    bool borderLimit = false;
    engine::Vec2 maxRange{}, minRange{};
    bool isShake = false;
    float shakeDuration = 2;
    float dampDuration = 2;
    float shakeAmount = 0.5f;
    engine::Vec2 targetLimit{5.5f, 3.5f};

    void Read(engine::Fields& f) override;
    void FixedUpdate() override;
    // Moves only with the target it follows, or while shaking.
    double IdleSeconds() const override;
    void SetTrackingTarget(engine::GameObject* target);
};

class CameraFollow : public engine::Component {
    ENGINE_COMPONENT(CameraFollow)

public:
    engine::Vec2 _DefaultResolution{1024, 768};
    float _XSmooth = 1, _YSmooth = 1;
    engine::Vec2 _MaxXAndY{}, _MinXAndY{};
    engine::Ref<engine::GameObject> _Target;
    float _XOffset = 0, _YOffset = 0;
    bool m_Limit = false;

    void Read(engine::Fields& f) override;
    void Start() override;
    void LateUpdate() override;
    double IdleSeconds() const override;
};

// The critically damped step towards a target (a spring that never overshoots), with its
// velocity kept between calls.
engine::Vec3 SmoothDamp(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float smoothTime, float dt);

}  // namespace game
