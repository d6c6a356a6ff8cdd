#pragma once
// Tells its subscribers when its object's renderer comes into view of a camera and when it
// leaves the view of all of them. Added on demand:
//
//     visibleSubs_ = VisibleEvent::Get(*body).Event_BecameVisible.Subscribe(*this, [this] { Grow(); });
//
// Once the game has been asked to quit it stays silent, so nothing grows or shrinks while the
// scene is torn down.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

class VisibleEvent : public engine::Component {
    ENGINE_COMPONENT(VisibleEvent)

public:
    engine::Event<> Event_BecameVisible;
    engine::Event<> Event_BecameInvisible;

    // The object's relay, added if missing.
    static VisibleEvent& Get(engine::GameObject& go);

    void Awake() override;

private:
    void Relay(engine::Event<>& e);
    engine::Subscription visibleSub_, invisibleSub_;
};

}  // namespace game
