#pragma once
// The UI toolkit's event system, one per camera: put a UICamera beside a Camera and touches
// on that camera's view reach the objects under them.
//
// A finger going down asks the event cameras from the one drawn last (on top) down; the first
// that finds a collider under the finger (the topmost, see Physics2D::OverlapPoint, among the
// colliders on the collision layers its eventReceiverMask names, of objects the camera draws)
// takes the touch:
//   - press (true) goes to that object at once;
//   - while the finger moves, once it has gone further than the drag threshold from where it
//     went down, drag start and then drags (with the movement in pixels) go to the object;
//   - when the finger comes up: press (false) goes to the same object, wherever the finger is;
//     then a click, when the finger is over the same object and never went further than the
//     click threshold; then drag end, if it dragged.
// Objects hear of it through their UIEventListener and the components that implement
// UIHandler. During each notification current(), currentTouchId() and currentTouchPosition()
// tell which camera and which touch it is.
//
// Switching the UICamera off stops its event handling: fingers that go down from then on are
// not its; a touch it already holds still gets its release, but no click and no more drags.
// Cameras that come or go while a notification is being delivered join or leave after it.
//
// Touches are taken as engine::Input reports them, while the frame's input is read.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class GameObject;

struct UITouch {
    int id = 0;        // engine::Input's finger id (the mouse is 0)
    Vec2 position;     // screen pixels
    Vec2 start;        // where it went down
    Vec2 delta;        // of the last move
    Ref<GameObject> pressed;  // the object it went down on (empty: none, or it has gone)
    bool dragging = false;
    bool clickable = true;  // has not moved further than the click threshold
};

class UICamera : public Component {
    ENGINE_COMPONENT(UICamera)
public:
    // The collision layers (see CollisionLayers) whose colliders this camera answers for; in
    // content a list of layer names, "eventReceiverMask": ["UI"]. Picking asks the physics
    // world about those layers only. Of those colliders, the camera answers only for the ones
    // it draws: its culling mask must hold the renderer layer of the collider's object (the
    // renderer on it, else on a child, else on a parent; layer 0 with no renderer anywhere).
    std::uint32_t eventReceiverMask = 0xffffffffu;
    // Pixels. The mouse (finger 0) uses the mouse values, touches the touch values.
    float mouseDragThreshold = 4, mouseClickThreshold = 10;
    float touchDragThreshold = 40, touchClickThreshold = 40;

    Camera* camera() const;
    // The object under the screen point as this camera sees it, or nullptr.
    GameObject* RaycastHere(Vec2 screen) const;

    // The topmost object under the screen point through every event camera, or nullptr.
    static GameObject* Raycast(Vec2 screen);
    // The event cameras, the one drawn last first.
    static std::vector<UICamera*> eventCameras();

    // The notification being delivered (nullptr / 0 / {} outside one).
    static UICamera* current() { return current_; }
    static int currentTouchId() { return currentTouch_ ? currentTouch_->id : 0; }
    static Vec2 currentTouchPosition() { return currentTouch_ ? currentTouch_->position : Vec2{}; }
    static const UITouch* currentTouch() { return currentTouch_; }
    // Touches held now, by finger.
    static const UITouch* touch(int fingerId);
    static bool isDispatching() { return dispatching_ > 0; }

    void Read(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct UIDispatch;
    static inline UICamera* current_ = nullptr;
    static inline const UITouch* currentTouch_ = nullptr;
    static inline int dispatching_ = 0;
};

}  // namespace engine
