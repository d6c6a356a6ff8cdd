#pragma once
// Relays the physics notifications of one object as events, so that code elsewhere can react
// to what touches it without being a component of it:
//
//   enterSub_ = Collider2DEvent::Get(*area).Event_TriggerEnter2D.Subscribe(*this, [this](GameObject&, Collider2D& other) { ... });
//
// Subscriptions belong to their owner (engine/core/Event.h) and die with it or with the relay.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace game {

class Collider2DEvent : public engine::Component, public engine::ContactListener2D {
    ENGINE_COMPONENT(Collider2DEvent)

public:
    // The object's relay, added if it has none.
    static Collider2DEvent& Get(engine::GameObject& go);

    engine::Event<engine::GameObject&, const engine::Collision2D&> Event_ColliderEnter2D, Event_ColliderStay2D,
        Event_ColliderExit2D;
    engine::Event<engine::GameObject&, engine::Collider2D&> Event_TriggerEnter2D, Event_TriggerStay2D,
        Event_TriggerExit2D;

    void OnCollisionEnter2D(const engine::Collision2D& c) override { Event_ColliderEnter2D.Raise(gameObject(), c); }
    void OnCollisionStay2D(const engine::Collision2D& c) override { Event_ColliderStay2D.Raise(gameObject(), c); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Event_ColliderExit2D.Raise(gameObject(), c); }
    void OnTriggerEnter2D(engine::Collider2D& other) override { Event_TriggerEnter2D.Raise(gameObject(), other); }
    void OnTriggerStay2D(engine::Collider2D& other) override { Event_TriggerStay2D.Raise(gameObject(), other); }
    void OnTriggerExit2D(engine::Collider2D& other) override { Event_TriggerExit2D.Raise(gameObject(), other); }
};

}  // namespace game
