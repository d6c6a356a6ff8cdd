#pragma once
// Touch notifications of one object, for any number of handlers:
//
//   clickSub_ = UIEventListener::Get(*button).onClick().Subscribe(*this, [this](GameObject& go) { ... });
//   pressSub_ = UIEventListener::Get(*box).onPress().Subscribe(*this, [this](GameObject& go, bool down) { ... });
//
// The subscriber passes itself as the owner and keeps the token as a member: its handler
// then never runs after the subscriber is gone (see engine/core/Event.h).
//
// The UI camera's event system raises them (see UICamera): a press when a finger goes down
// on the object's collider (true) and when that finger comes up again, wherever it is
// (false); a click when it comes up over the same object without having moved far; a drag,
// with the movement in screen pixels, while a finger that went down on the object moves.
// During a handler UICamera::current(), currentTouchPosition() and currentTouchId() tell
// which camera and touch it is. Handlers die with the listener (and with its object).
//
// Components can answer the same notifications by implementing UIHandler instead.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// Implemented by components that want their object's touch notifications as calls.
class UIHandler {
public:
    virtual ~UIHandler() = default;
    virtual void OnPress(bool /*pressed*/) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    virtual void OnDrag(Vec2 /*delta*/) {}
    virtual void OnDragEnd() {}
};

class UIEventListener : public Component {
    ENGINE_COMPONENT(UIEventListener)
public:
    // The object's listener, added if it has none.
    static UIEventListener& Get(GameObject& go);

    Event<GameObject&>& onClick() { return events_->click; }
    Event<GameObject&, bool>& onPress() { return events_->press; }
    Event<GameObject&>& onDragStart() { return events_->dragStart; }
    Event<GameObject&, Vec2>& onDrag() { return events_->drag; }
    Event<GameObject&>& onDragEnd() { return events_->dragEnd; }

    void OnDestroy() override;

    struct Events {
        Event<GameObject&> click, dragStart, dragEnd;
        Event<GameObject&, bool> press;
        Event<GameObject&, Vec2> drag;
    };
    // A handler may destroy the listener while its event is being raised: whoever raises
    // one holds this share until the raise is over.
    std::shared_ptr<Events> share() const { return events_; }

private:
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace engine
