#pragma once
// Lets the child drag a row or panel with one finger, inside borders.
//
// Beyond a border lies a rubber-band zone `bufferLength` deep: pulled into it, the row follows
// the finger less the farther out it is (half as much half-way in) and not at all at the zone's
// end, the hard limit. On release the row springs back inside the borders, or to the nearest
// snap point when there are any (a tie goes to the earlier point), through the position tween
// that the scene puts on the row. `dragDirection` locks the motion to one axis.
//
// The component sits on every object a finger may grab (the row's machines, its plate) with
// `dragTarget` naming the row; the row is held by one finger at a time (DragHold), so a second
// finger on another machine of the same row moves nothing. The owning scene writes
// `minBorder`, `maxBorder` and `canDrag` before this component's Start.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIEventListener.h"

namespace game {

enum class DragDirection { Normal, Horizontal, Vertical };

// Which finger holds a dragged object now: kept on the dragged object itself, so the hold dies
// with it and no finger state is shared between scenes.
class DragHold : public engine::Component {
    ENGINE_COMPONENT(DragHold)

public:
    static DragHold& Of(engine::GameObject& target);
    // False when another finger (or another grabber) holds it already.
    bool Take(const engine::Component& by, int finger);
    void Release(const engine::Component& by);
    bool HeldBy(const engine::Component& by, int finger) const;
    bool held() const { return bool(holder_); }

private:
    engine::Ref<engine::Component> holder_;
    int finger_ = 0;
};

class MyDragObject2D : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(MyDragObject2D)

public:
    DragDirection dragDirection = DragDirection::Normal;
    engine::Ref<engine::GameObject> dragTarget;  // empty: this object
    engine::Ref<engine::TweenPosition> targetTween;
    bool canDrag = false;
    engine::Vec2 dragScale{1, 1};
    engine::Vec2 m_dragScale{1, 1};  // the finger-to-row ratio of the last move
    engine::Vec3 targetPosition{};
    engine::Vec2 minBorder{}, maxBorder{};
    float bufferLength = 2.5f;
    engine::Vec2 minBufferBorder{}, maxBufferBorder{};
    std::vector<engine::Vec2> nearPoints;
    bool isPressed = false;
    bool isStarted = false;
    engine::Vec3 mLastPos{};

    void Read(engine::Fields& f) override;
    void Start() override;

    void OnPress(bool pressed) override;
    void OnDrag(engine::Vec2 delta) override;
    void TargetTweenResetPlay(engine::Vec3 to);

    // The finger's world point as the event's camera sees it (the touch's ray origin).
    static engine::Vec3 TouchWorldPoint();

    // The move of one local axis by `d` from `x`, with the rubber band beyond [lo, hi] and the
    // hard limits `bufferLength` further out. `rate` is the finger-to-row ratio inside the
    // borders; the ratio of the last part of the move is left in `used`.
    static float BandMove(float x, float d, float lo, float hi, float buffer, float rate, float& used);

private:
    engine::GameObject& Target() { return dragTarget ? *dragTarget : gameObject(); }
    void Release();
    int finger_ = 0;
};

}  // namespace game
