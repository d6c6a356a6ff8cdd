#pragma once
// Touches, the mouse as finger 0, the back key, "any key or tap just went down" and the digits
// typed on a keyboard.
//
// Backends (SDL events, a headless script, tests) feed events; the state advances once per
// frame in BeginFrame, before the frame's first phase, so a touch that went down reads as
// Began for exactly one frame.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin at the top left of the window
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Back, Space, Enter, F11, Other };

class Input {
public:
    static const std::vector<Touch>& touches() { return touches_; }
    static const Touch* GetTouch(int fingerId);
    static int touchCount() { return int(touches_.size()); }

    // The mouse reads as finger 0.
    static bool GetMouseButton() { return GetTouch(0) && GetTouch(0)->phase != TouchPhase::Ended; }
    static bool GetMouseButtonDown() { return GetTouch(0) && GetTouch(0)->phase == TouchPhase::Began; }
    static bool GetMouseButtonUp() { return GetTouch(0) && GetTouch(0)->phase == TouchPhase::Ended; }
    static Vec2 mousePosition() { return mouse_; }

    static bool GetKey(Key k) { return held_[int(k)]; }
    static bool GetKeyDown(Key k) { return down_[int(k)]; }
    // The platform's back button or Escape, held.
    static bool backKey() { return held_[int(Key::Escape)] || held_[int(Key::Back)]; }
    // The back key (or Escape) went down this frame.
    static bool backKeyDown() { return down_[int(Key::Escape)] || down_[int(Key::Back)]; }
    // Any key or tap went down this frame.
    static bool anyKeyDown() { return anyDown_; }
    // What was typed on a keyboard this frame, in order: the digits '0'-'9' (top row or number
    // pad) and '\b' for the delete key. Keys keep their `Key` reading as well (a digit is `Other`).
    static const std::string& typed() { return typed_; }

    // Finger reports for the gesture recogniser and the UI: (finger, screen position).
    static Event<int, Vec2>& fingerDown() { return fingerDownEvent_; }
    static Event<int, Vec2>& fingerUp() { return fingerUpEvent_; }
    static Event<int, Vec2, Vec2>& fingerMove() { return fingerMoveEvent_; }  // finger, position, delta

    // Feeding, by backends.
    static void BeginFrame();
    static void FingerDown(int fingerId, Vec2 pos);
    static void FingerMove(int fingerId, Vec2 pos);
    static void FingerUp(int fingerId, Vec2 pos);
    static void KeyDown(Key k);
    static void KeyUp(Key k);
    // Only digits and '\b' are kept; anything else is ignored.
    static void Type(char c);
    static void Reset();

private:
    static Touch* Find(int fingerId);
    static inline std::vector<Touch> touches_;
    static inline Vec2 mouse_{};
    static inline bool held_[6] = {}, down_[6] = {};
    static inline bool anyDown_ = false;
    static inline std::string typed_;
    static inline Event<int, Vec2> fingerDownEvent_, fingerUpEvent_;
    static inline Event<int, Vec2, Vec2> fingerMoveEvent_;
};

}  // namespace engine
