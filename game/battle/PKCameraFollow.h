#pragma once
// The battle camera: follows the middle of the two machines, kept inside the battlefield,
// and shakes when a shell explodes.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class PKCameraFollow : public engine::Component {
    ENGINE_COMPONENT(PKCameraFollow)
public:
    bool isFollow = false;
    engine::Ref<engine::GameObject> playerTransform, enemyTransform;
    engine::Vec3 targetPosition{};
    float smoothRatio = 2;
    engine::Vec2 xRange{-27, 27};
    float cameraMinX = 0, cameraMaxX = 0;

    void Read(engine::Fields& f) override;
    void Start() override;
    void LateUpdate() override;
    void FollowStart(engine::GameObject* player, engine::GameObject* enemy);
    void CameraShark();
};

}  // namespace game
