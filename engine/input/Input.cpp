/*
 * Turns raw finger, key and character events into state that can be polled for one frame.
 * BeginFrame clears the previous frame's edges and must run before new events are fed in. Finger
 * handlers update the shared touch list first, then raise their event, so listeners read current
 * state.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

const Touch* Input::GetTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* Input::Find(int fingerId) {
    // Ended touches stay listed until the next BeginFrame; skipping them lets a finger lifted and
    // pressed again within one frame get a fresh entry.
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended) return &t;
    return nullptr;
}

void Input::BeginFrame() {
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::fill(std::begin(down_), std::end(down_), false);
    anyDown_ = false;
    typed_.clear();
}

void Input::FingerDown(int fingerId, Vec2 pos) {
    if (Touch* t = Find(fingerId)) {  // a lost "up": end the old touch first
        t->phase = TouchPhase::Ended;
    }
    touches_.push_back({fingerId, pos, {}, TouchPhase::Began});
    if (fingerId == 0) mouse_ = pos;
    anyDown_ = true;
    fingerDownEvent_.Raise(fingerId, pos);
}

void Input::FingerMove(int fingerId, Vec2 pos) {
    // Finger 0 moves the pointer even while it is up.
    if (fingerId == 0) mouse_ = pos;
    Touch* t = Find(fingerId);
    if (!t) return;
    Vec2 delta = pos - t->position;
    // Sums the frame's moves: x going 10, 14, 20 leaves 10 here, while the events carry 4 and 6.
    t->deltaPosition += delta;
    t->position = pos;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    fingerMoveEvent_.Raise(fingerId, pos, delta);
}

void Input::FingerUp(int fingerId, Vec2 pos) {
    if (fingerId == 0) mouse_ = pos;
    Touch* t = Find(fingerId);
    if (!t) return;
    t->deltaPosition += pos - t->position;
    t->position = pos;
    t->phase = TouchPhase::Ended;
    fingerUpEvent_.Raise(fingerId, pos);
}

void Input::KeyDown(Key k) {
    // A repeat while the key is held is not a new press.
    if (!held_[int(k)]) down_[int(k)] = true;
    held_[int(k)] = true;
    anyDown_ = true;
}

void Input::KeyUp(Key k) { held_[int(k)] = false; }

void Input::Type(char c) {
    if ((c >= '0' && c <= '9') || c == '\b') typed_ += c;
}

// Event subscriptions survive this.
void Input::Reset() {
    touches_.clear();
    mouse_ = {};
    std::fill(std::begin(held_), std::end(held_), false);
    std::fill(std::begin(down_), std::end(down_), false);
    anyDown_ = false;
    typed_.clear();
}

}  // namespace engine
