#pragma once
// Drags an object freely on the plane facing the camera through it, by the finger that pressed
// it; other fingers are ignored until that one lifts. DragRangeObject keeps scenery that is
// wider or taller than the screen inside the part of it the view may show.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIEventListener.h"

namespace game {

class DragObject : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(DragObject)

public:
    engine::Vec2 _DragScale{1, 1};
    engine::Vec3 _CurrentPos{};  // the finger's last point on the plane
    bool m_Started = false;
    bool m_Pressed = false;
    engine::Vec3 m_LastPos{};
    int m_TouchID = 0;
    float m_PlaneZ = 0;  // the drag plane: z = m_PlaneZ (the camera looks along +z)

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPress(bool down) override;
    void OnDrag(engine::Vec2 delta) override;

protected:
    // Where the object goes for a world move: DragRangeObject clamps it.
    virtual engine::Vec3 Place(engine::Vec3 world) const { return world; }
};

class DragRangeObject : public DragObject {
    ENGINE_COMPONENT(DragRangeObject)

public:
    enum class Side { Center, Left, Right };

    Side _Side = Side::Center;
    engine::Vec2 _MoveRange{};   // the size of the area the scenery covers
    engine::Vec2 _FixCenter{};   // that area's centre from the object, at layout time
    engine::Vec3 _CenterPos{};   // the area's world centre, stored with the scene
    engine::Vec2 m_XMoveRange{}, m_YMoveRange{};  // (min, max) of world x and of world y
    engine::Vec3 m_Pos{}, m_RePos{};

    void Read(engine::Fields& f) override;
    void OnEnable() override;

    // Works out the ranges from the main camera's view (and moves a side-anchored scenery so
    // that its edge meets the screen's).
    void Init();
    void RePos();

protected:
    engine::Vec3 Place(engine::Vec3 world) const override;
};

}  // namespace game
