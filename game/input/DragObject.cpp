/*
 * Moves an object by the world travel of the finger that pressed it. OnPress records the finger
 * and the depth, the first OnDrag only stores a reference point, and later ones add the difference
 * between points to the object's position. The result passes through the virtual Place, which
 * DragRangeObject overrides to clamp it to the limits Init computes on enabling.
 */
#include "game/input/DragObject.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "game/input/MyDragObject2D.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DragObject);
ENGINE_REGISTER_COMPONENT(DragRangeObject);

void DragObject::Read(engine::Fields& f) { f.Read("_DragScale", _DragScale); }

void DragObject::OnEnable() {}

// Drops a drag in progress, so after re-enabling the object stays put until a new press.
void DragObject::OnDisable() {
    m_Started = false;
    m_Pressed = false;
}

void DragObject::OnPress(bool down) {
    const int finger = engine::UICamera::currentTouchId();
    if (down) {
        if (m_Pressed) return;  // another finger already drags it
        m_TouchID = finger;
        m_Started = false;
        m_Pressed = true;
        m_PlaneZ = transform().position().z;
        return;
    }
    if (m_Pressed && finger == m_TouchID) m_Pressed = false;
}

void DragObject::OnDrag(engine::Vec2) {
    if (!m_Pressed || !isActiveAndEnabled() || engine::UICamera::currentTouchId() != m_TouchID) return;
    engine::Vec3 hit = MyDragObject2D::TouchWorldPoint();
    hit.z = m_PlaneZ;  // the ray along the camera's axis meets the plane here
    _CurrentPos = hit;
    if (!m_Started) {
        m_Started = true;
        m_LastPos = hit;
        return;
    }
    const engine::Vec3 delta = hit - m_LastPos;
    m_LastPos = hit;
    if (delta.x == 0 && delta.y == 0) return;
    engine::Transform& t = transform();
    const engine::Vec3 at = t.position();
    // Subtracting two converted points cancels the object's position and leaves the travel in its
    // own axes. _DragScale therefore acts along those axes: {1, 0} lets a rotated object slide
    // only along its own x.
    engine::Vec3 local = t.InverseTransformPoint(at + delta) - t.InverseTransformPoint(at);
    local = {local.x * _DragScale.x, local.y * _DragScale.y, 0};
    const engine::Vec3 move = t.TransformPoint(local) - t.TransformPoint({0, 0, 0});
    t.SetPosition(Place(at + move));
}

void DragRangeObject::Read(engine::Fields& f) {
    DragObject::Read(f);
    f.ReadNamed("_Side", _Side, {"Center", "Left", "Right"});
    f.Read("_MoveRange", _MoveRange);
    f.Read("_FixCenter", _FixCenter);
    f.Read("_CenterPos", _CenterPos);
}

void DragRangeObject::OnEnable() {
    DragObject::OnEnable();
    Init();
}

void DragRangeObject::Init() {
    const engine::Camera* cam = engine::Camera::main();
    // Our cameras are all orthographic, so the view is simply the camera's size and aspect.
    const float h = cam ? 2 * cam->size() : 15;
    const float w = cam ? h * cam->aspect() : 20;
    engine::Vec3 pos = transform().position();
    if (_MoveRange.x < w) {
        m_XMoveRange = {_CenterPos.x, _CenterPos.x};
    } else {
        // Half of what sticks out of the view: scenery 30 wide in a view 20 wide gives e = 5, so x
        // may run 5 either way from the centre. Narrower scenery is pinned to the centre above.
        const float e = (_MoveRange.x - w) / 2;
        m_XMoveRange = {_CenterPos.x - e, _CenterPos.x + e};
        if (_Side == Side::Right) pos.x -= e;
        if (_Side == Side::Left) pos.x += e;
    }
    if (h > _MoveRange.y) {
        m_YMoveRange = {_CenterPos.y, _CenterPos.y};
    } else {
        const float f = (_MoveRange.y - h) / 2;
        m_YMoveRange = {_CenterPos.y - f, _CenterPos.y + f};
    }
    transform().SetPosition(pos);
    m_Pos = transform().position();
    m_RePos = transform().localPosition();
}

void DragRangeObject::RePos() { transform().SetLocalPosition(m_RePos); }

// std::clamp needs min <= max, which Init's ranges keep.
engine::Vec3 DragRangeObject::Place(engine::Vec3 world) const {
    return {std::clamp(world.x, m_XMoveRange.x, m_XMoveRange.y), std::clamp(world.y, m_YMoveRange.x, m_YMoveRange.y),
            world.z};
}

}  // namespace game
