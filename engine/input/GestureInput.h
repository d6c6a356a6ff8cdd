#pragma once
// The touch gesture recogniser: reports fingers going down and up, and where each finger is
// while it is down. One instance serves the game (the root App instantiates the template
// "GestureInput"); switching that component off silences it as a whole — no reports, and
// finger positions stay where they were until it is switched on again.
//
// Fingers are engine::Input's finger ids: the mouse is finger 0, touches count from 1.
// Reports are raised while the frame's input is read, before its fixed steps and Update,
// in the order the fingers moved.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

struct FingerEvent {
    int finger = 0;
    Vec2 position;  // screen pixels, origin top left
};

class GestureInput : public Component {
    ENGINE_COMPONENT(GestureInput)
public:
    static constexpr int kMaxFingers = 10;

    GestureInput();
    ~GestureInput() override;
    void OnEnable() override;
    void OnDisable() override;

    // The recogniser in use (the first one created that still exists), or nullptr.
    static GestureInput* instance();
    // True when a recogniser exists and is switched on.
    static bool listening();

    static Event<const FingerEvent&>& fingerDown();
    static Event<const FingerEvent&>& fingerUp();

    // Whether the finger is down, as far as the recogniser has seen.
    static bool IsDown(int finger);
    // The finger's position: while it is down, where it is; after, where it went up.
    // Nothing for a finger never seen.
    static std::optional<Vec2> FingerPosition(int finger);
    // The lowest-numbered finger that is down, or nothing.
    static std::optional<FingerEvent> FirstFingerDown();
    static int fingersDown();

private:
    void OnDown(int finger, Vec2 pos);
    void OnMove(int finger, Vec2 pos);
    void OnUp(int finger, Vec2 pos);
    static void ResetFingers();

    Subscription subDown_, subMove_, subUp_;
};

}  // namespace engine
