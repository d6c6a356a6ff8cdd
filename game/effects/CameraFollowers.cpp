/*
 * Moves a camera after a target in two ways. MyCameraFollow works in fixed steps: it follows,
 * directly or through SmoothDamp, keeps the target within a box around the camera, clamps to the
 * borders and then shakes, each stage building on fields the earlier ones set. CameraFollow works
 * in LateUpdate with a blend that grows with the running time, and clamps to limits that Start
 * fits to the screen's shape.
 */
#include "game/effects/CameraFollowers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Idle.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MyCameraFollow);
ENGINE_REGISTER_COMPONENT(CameraFollow);

// A critically damped spring, with decay approximating exp(-x). The caller keeps velocity between
// calls, as it carries the speed on. From rest at 0 towards 10, with smoothTime 0.2 and dt 0.02,
// omega is 10 and decay about 0.819: the result is about 0.17 and the velocity about 16.4.
engine::Vec3 SmoothDamp(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float smoothTime, float dt) {
    // Keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vec3 change = current - target;
    const engine::Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    engine::Vec3 out = target + (change + temp) * decay;
    // Never past the target: arriving is the end of the move.
    const engine::Vec3 toTarget = target - current, toOut = out - target;
    // A positive dot product means that out lies beyond the target as seen from current.
    if (toTarget.x * toOut.x + toTarget.y * toOut.y + toTarget.z * toOut.z > 0) {
        out = target;
        velocity = {};
    }
    return out;
}

void MyCameraFollow::Read(engine::Fields& f) {
    f.Ref("trackingTarget", trackingTarget);
    f.Read("isFollow", isFollow);
    f.Read("offset", offset);
    f.Read("isSmooth", isSmooth);
    f.Read("smoothTime", smoothTime);
    f.Read("borderLimit", borderLimit);
    f.Read("maxRange", maxRange);
    f.Read("minRange", minRange);
    f.Read("isShake", isShake);
    f.Read("shakeDuration", shakeDuration);
    f.Read("shakeAmount", shakeAmount);
    f.Read("targetLimit", targetLimit);
    // Filled here so that a shake switched on in the content runs its full length.
    dampDuration = shakeDuration;
}

void MyCameraFollow::SetTrackingTarget(engine::GameObject* target) {
    trackingTarget = target;
    dampDuration = shakeDuration;
}

// Only the shake asks for frames, since it moves the camera even while the target stands still.
double MyCameraFollow::IdleSeconds() const { return isShake ? 0 : engine::kIdleForever; }

void MyCameraFollow::FixedUpdate() {
    if (!trackingTarget) return;
    auto& tr = transform();
    const engine::Vec3 target = trackingTarget->transform().position();
    const float dt = float(engine::Time::fixedDeltaTime());
    engine::Vec3 base = tr.position();
    if (isFollow) {
        // offset.z is the camera's own z, not a distance from the target's.
        targetPosition = {target.x + offset.x, target.y + offset.y, offset.z};
        if (isSmooth) {
            targetSmoothPosition = targetPosition;
            base = SmoothDamp(tr.position(), targetPosition, velocity, smoothTime, dt);
        } else {
            base = targetPosition;
        }
        // The target never leaves the box around the camera: each check starts from where the
        // follow step put the camera, and a later one wins.
        const engine::Vec3 c = base;
        engine::Vec3 p = c;
        // With targetLimit.y 2, the camera at y 0 and the target at y 5, the camera moves to y 3,
        // which puts the target just on the edge of the box.
        if (target.y > c.y + targetLimit.y) p = {c.x, target.y - targetLimit.y, c.z};
        if (target.y < c.y - targetLimit.y) p = {c.x, target.y + targetLimit.y, c.z};
        if (target.x > c.x + targetLimit.x) p = {target.x - targetLimit.x, c.y, c.z};
        if (target.x < c.x - targetLimit.x) p = {target.x + targetLimit.x, c.y, c.z};
        tr.SetPosition(p);
    }
    if (borderLimit) {
        engine::Vec3 p = tr.position();
        if (p.x <= minRange.x)
            p.x = minRange.x;
        else if (p.x >= maxRange.x)
            p.x = maxRange.x;
        if (p.y <= minRange.y)
            p.y = minRange.y;
        else if (p.y >= maxRange.y)
            p.y = maxRange.y;
        tr.SetPosition(p);
    }
    if (isShake) {
        if (dampDuration > 0) {
            engine::Vec3 r;
            // Draws again until the point falls inside the unit sphere, so that no direction is
            // favoured and r is at most 1 long; a cube's corner would reach about 1.73.
            do {
                r = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
            } while (r.x * r.x + r.y * r.y + r.z * r.z > 1);
            tr.SetPosition((isSmooth ? base : targetPosition) + r * shakeAmount);
            dampDuration -= dt;
        } else {
            isShake = false;
            // Refilled for the next time isShake is set.
            dampDuration = shakeDuration;
        }
    }
}

void CameraFollow::Read(engine::Fields& f) {
    f.Read("_DefaultResolution", _DefaultResolution);
    f.Read("_XSmooth", _XSmooth);
    f.Read("_YSmooth", _YSmooth);
    f.Read("_MaxXAndY", _MaxXAndY);
    f.Read("_MinXAndY", _MinXAndY);
    f.Ref("_Target", _Target);
    f.Read("_XOffset", _XOffset);
    f.Read("_YOffset", _YOffset);
    // Written as a negated comparison so that NaN fails too; Start divides by y.
    if (!(_DefaultResolution.x > 0) || !(_DefaultResolution.y > 0)) f.Fail("_DefaultResolution", "must be above 0");
}

void CameraFollow::Start() {
    // Both corners left at zero mean no limits at all.
    m_Limit = !(_MaxXAndY == engine::Vec2{} && _MinXAndY == engine::Vec2{});
    if (!m_Limit) return;
    const engine::Camera* cam = gameObject().GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    // A screen wider than the design's shows more on each side: the limits come in by that much.
    const float in = (cam->aspect() - _DefaultResolution.x / _DefaultResolution.y) * cam->size();
    _MaxXAndY.x -= in;
    _MinXAndY.x += in;
}

double CameraFollow::IdleSeconds() const {
    // Settled on a still target: only the target moving needs frames, and it asks for them.
    if (!_Target) return engine::kIdleForever;
    const double t = engine::Time::time();
    // From here on both blend weights are 1. A smooth value of zero or less never gets there and
    // keeps asking for frames.
    return (t * _XSmooth >= 1 && t * _YSmooth >= 1) ? engine::kIdleForever : 0;
}

void CameraFollow::LateUpdate() {
    if (!_Target) return;
    auto& tr = transform();
    const engine::Vec3 cam = tr.position(), target = _Target->transform().position();
    const float t = float(engine::Time::time());
    // The weight follows the running time: with _XSmooth 2 it is 0.5 at 0.25 seconds and 1 from
    // 0.5 seconds on, when the camera sits at the target plus its offset.
    float x = engine::Lerp(cam.x, target.x, engine::Clamp01(t * _XSmooth)) + _XOffset;
    float y = engine::Lerp(cam.y, target.y, engine::Clamp01(t * _YSmooth)) + _YOffset;
    if (m_Limit) {
        y = std::min(y, _MaxXAndY.y);
        x = std::min(x, _MaxXAndY.x);
        // The minimum is applied after the maximum, so it wins should the limits cross on a very
        // wide screen.
        x = std::max(x, _MinXAndY.x);
        y = std::max(y, _MinXAndY.y);
    }
    if (x != cam.x || y != cam.y) tr.SetPosition({x, y, cam.z});
}

}  // namespace game
