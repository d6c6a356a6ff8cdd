/*
 * Moves the camera smoothly towards the midpoint of two objects while keeping its view inside
 * xRange. Start derives the limits for the camera's centre, FollowStart supplies the objects, and
 * LateUpdate does the moving each frame.
 */
#include "game/battle/PKCameraFollow.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PKCameraFollow);

void PKCameraFollow::Read(engine::Fields& f) {
    f.Read("smoothRatio", smoothRatio);
    f.Read("xRange", xRange);
}

void PKCameraFollow::Start() {
    float w = 10;
    if (auto* cam = gameObject().GetComponent<engine::Camera>()) w = cam->ViewRect().width() / 2;
    // The limits apply to the centre, so half the view width is taken off each side: -27..27 with
    // w = 10 gives -17..17.
    cameraMinX = xRange.x + w;
    cameraMaxX = xRange.y - w;
}

void PKCameraFollow::FollowStart(engine::GameObject* player, engine::GameObject* enemy) {
    playerTransform = player;
    enemyTransform = enemy;
    isFollow = true;
}

void PKCameraFollow::LateUpdate() {
    if (!isFollow || !playerTransform || !enemyTransform) return;
    targetPosition = {(playerTransform->transform().position().x + enemyTransform->transform().position().x) / 2, 0, -10};
    engine::Vec3 p = transform().position();
    if (std::fabs(p.x - targetPosition.x) < 0.1f) return;
    // The cap at 1 stops a long frame from overshooting the target.
    const float k = std::min(1.0f, smoothRatio * float(engine::Time::deltaTime()));
    p = p + (targetPosition - p) * k;
    if (p.x <= cameraMinX) p.x = cameraMinX;
    if (p.x >= cameraMaxX) p.x = cameraMaxX;
    transform().SetPosition(p);
}

void PKCameraFollow::CameraShark() {
    const engine::Vec3 p = transform().position();
    // Restoring y and z first keeps offsets from an interrupted shake from adding up.
    transform().SetPosition({p.x, 0, -10});
    engine::Tweens::ShakePosition(gameObject(), 0.8, 0.5f, 16, 90, false, true);
}

}  // namespace game
