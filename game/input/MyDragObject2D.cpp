/*
 * Drags a target inside borders, lets it stretch into a buffer band beyond them, and sends it back
 * on release. A press takes the DragHold on the target, OnDrag moves the target one axis at a time
 * through BandMove, and the lift frees the hold and calls Release to choose the resting place.
 * Borders and near points are in the target's local position space, so finger travel is converted
 * to that space first.
 */
#include "game/input/MyDragObject2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DragHold);
ENGINE_REGISTER_COMPONENT(MyDragObject2D);

// The hold sits on the target, not on the dragger, so draggers that share a target meet at the
// same hold.
DragHold& DragHold::Of(engine::GameObject& target) {
    if (auto* h = target.GetComponent<DragHold>()) return *h;
    return *target.AddComponent<DragHold>();
}

// Refuses only when another component holds the target. The present holder may take it again,
// which replaces the finger.
bool DragHold::Take(const engine::Component& by, int finger) {
    if (holder_ && holder_.get() != &by) return false;
    holder_ = engine::Ref<engine::Component>(const_cast<engine::Component*>(&by));
    finger_ = finger;
    return true;
}

void DragHold::Release(const engine::Component& by) {
    if (holder_.get() == &by) holder_.Reset();
}

bool DragHold::HeldBy(const engine::Component& by, int finger) const { return holder_.get() == &by && finger_ == finger; }

void MyDragObject2D::Read(engine::Fields& f) {
    f.ReadNamed("dragDirection", dragDirection, {"Normal", "Horizontal", "Vertical"});
    f.Ref("dragTarget", dragTarget);
    f.Ref("targetTween", targetTween);
    f.Read("canDrag", canDrag);
    f.Read("dragScale", dragScale);
    f.Read("minBorder", minBorder);
    f.Read("maxBorder", maxBorder);
    f.Read("bufferLength", bufferLength);
    f.Read("nearPoints", nearPoints);
}

void MyDragObject2D::Start() {
    // A tween bound in the scene wins over one found on the target. It may still be null
    // afterwards, so each use checks it.
    if (!targetTween) targetTween = engine::Ref<engine::TweenPosition>(Target().GetComponent<engine::TweenPosition>());
    minBufferBorder = minBorder - engine::Vec2{bufferLength, bufferLength};
    maxBufferBorder = maxBorder + engine::Vec2{bufferLength, bufferLength};
    m_dragScale = dragDirection == DragDirection::Horizontal ? engine::Vec2{dragScale.x, 0}
                  : dragDirection == DragDirection::Vertical ? engine::Vec2{0, dragScale.y}
                                                             : dragScale;
}

// Uses the camera that is handling the touch, then the main camera; with neither, the screen
// position is returned unconverted.
engine::Vec3 MyDragObject2D::TouchWorldPoint() {
    const engine::Vec2 at = engine::UICamera::currentTouchPosition();
    engine::Camera* cam = engine::UICamera::current() ? engine::UICamera::current()->camera() : nullptr;
    if (!cam) cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint({at.x, at.y, 0}) : engine::Vec3{at.x, at.y, 0};
}

void MyDragObject2D::OnPress(bool pressed) {
    if (!canDrag) return;
    const int finger = engine::UICamera::currentTouchId();
    DragHold& hold = DragHold::Of(Target());
    if (pressed) {
        if (isPressed || !hold.Take(*this, finger)) return;  // a second finger changes nothing
        finger_ = finger;
        isPressed = true;
        isStarted = false;
        // A return tween still running would pull the target against the finger.
        if (targetTween) targetTween->SetEnabled(false);
        return;
    }
    // Lifting any finger but the holding one leaves the drag going.
    if (!isPressed || !hold.HeldBy(*this, finger)) return;
    hold.Release(*this);
    Release();
}

void MyDragObject2D::Release() {
    isPressed = false;
    const engine::Vec3 p = Target().transform().localPosition();
    // The return starts from where the finger left the target.
    if (targetTween) targetTween->from = p;
    const engine::Vec3 inside{std::clamp(p.x, minBorder.x, maxBorder.x), std::clamp(p.y, minBorder.y, maxBorder.y), p.z};
    if (inside.x != p.x || inside.y != p.y) TargetTweenResetPlay(inside);
    // Near points take precedence over the borders: the call at the end overwrites the border
    // target set just above and restarts the tween. Squared distances are enough, since they are
    // only compared.
    if (nearPoints.empty()) return;
    size_t best = 0;
    float bestDistance = INFINITY;
    for (size_t i = 0; i < nearPoints.size(); ++i) {
        const float dx = nearPoints[i].x - p.x, dy = nearPoints[i].y - p.y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance) {  // strictly nearer: on a tie the earlier point stays
            bestDistance = d;
            best = i;
        }
    }
    TargetTweenResetPlay({nearPoints[best].x, nearPoints[best].y, p.z});
}

void MyDragObject2D::TargetTweenResetPlay(engine::Vec3 to) {
    if (!targetTween) {
        Target().transform().SetLocalPosition(to);  // no tween in the scene: the row jumps
        return;
    }
    targetTween->to = to;
    targetTween->ResetToBeginning();
    targetTween->PlayForward();
}

// Returns the new coordinate and reports the ratio applied through `used`. With borders 0 to 10,
// buffer 4 and rate 1, a row at 9 dragged by 3 goes to 12 at the full ratio; dragged by 2 more, it
// is 2 deep, so the ratio halves and it reaches 13. At 14 the ratio is 0 and it goes no further
// out.
float MyDragObject2D::BandMove(float x, float d, float lo, float hi, float buffer, float rate, float& used) {
    used = rate;
    // Leaving here on a zero rate also keeps the divisions by `rate` below valid.
    if (d == 0 || rate == 0) return x;
    const float minHard = lo - buffer, maxHard = hi + buffer;
    // Travel inside the borders is taken at the full ratio; what goes on beyond a border is
    // slowed by how deep into the band the row already is. Moving back towards the borders is
    // never slowed: a row pulled to the hard limit follows the finger home at once.
    float step = d * rate;
    if (step > 0 && x + step > hi && buffer > 0) {
        const float free = std::max(0.f, hi - x);
        const float over = std::max(0.f, x - hi);
        used = rate * (1 - std::clamp(over / buffer, 0.f, 1.f));
        step = free + (step - free) * (used / rate);
    } else if (step < 0 && x + step < lo && buffer > 0) {
        const float free = std::max(0.f, x - lo);
        const float over = std::max(0.f, lo - x);
        used = rate * (1 - std::clamp(over / buffer, 0.f, 1.f));
        step = -free + (step + free) * (used / rate);
    }
    // The limits widen to include x, so a row already past the hard limit is not snapped back:
    // with a limit of 14, a row at 16 dragged by -1 goes to 15.
    return std::clamp(x + step, std::min(minHard, x), std::max(maxHard, x));
}

void MyDragObject2D::OnDrag(engine::Vec2) {
    if (!isPressed || !canDrag || engine::UICamera::currentTouchId() != finger_) return;
    const engine::Vec3 q = TouchWorldPoint();
    if (!isStarted) {  // the first drag after a press moves nothing
        isStarted = true;
        mLastPos = q;
        return;
    }
    const engine::Vec3 delta = q - mLastPos;
    mLastPos = q;
    if (delta.x == 0 && delta.y == 0) return;
    engine::Transform& t = Target().transform();
    // The finger's world motion in the row's local axes (its parent's space, where the borders
    // are), local z dropped.
    engine::Vec3 local = delta;
    if (engine::GameObject* up = Target().parent()) {
        const engine::Transform* parent = &up->transform();
        const engine::Vec3 origin = parent->InverseTransformPoint(t.position());
        // Taking the difference of two converted points removes the parent's position but keeps
        // its rotation and scale: under a parent scaled by 2, a finger travel of 4 becomes 2.
        local = parent->InverseTransformPoint(t.position() + delta) - origin;
    }
    // Worked out afresh from dragScale because BandMove writes the slowed ratio into m_dragScale;
    // feeding that back in would compound the slowing and, once it reached 0, hold the row still.
    const engine::Vec2 rate = dragDirection == DragDirection::Horizontal ? engine::Vec2{dragScale.x, 0}
                              : dragDirection == DragDirection::Vertical ? engine::Vec2{0, dragScale.y}
                                                                         : dragScale;
    // A negative bufferLength counts as 0, which makes the borders themselves the hard limits.
    const float band = std::max(0.f, bufferLength);
    engine::Vec3 p = t.localPosition();
    p.x = BandMove(p.x, local.x, minBorder.x, maxBorder.x, band, rate.x, m_dragScale.x);
    p.y = BandMove(p.y, local.y, minBorder.y, maxBorder.y, band, rate.y, m_dragScale.y);
    p.z = 0;
    t.SetLocalPosition(p);
    targetPosition = p;
}

}  // namespace game
