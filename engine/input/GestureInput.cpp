/*
 * Turns Input's raw finger events into down and up reports, and keeps a table of the last known
 * state of each finger. While enabled, a component is subscribed to Input's three finger events.
 * The table, the instance list and both report events are shared by all instances, and the event
 * handlers do nothing except in the front instance. The down and up handlers update the table
 * before raising, so a listener that queries a finger during a report already sees its new state.
 */
#include "engine/input/GestureInput.h"

#include <algorithm>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GestureInput);

namespace {
struct FingerState {
    int id;
    bool down;
    Vec2 position;
};
std::vector<GestureInput*>& Instances() {
    static std::vector<GestureInput*> list;
    return list;
}
std::vector<FingerState>& Fingers() {
    static std::vector<FingerState> f;
    return f;
}
FingerState* FindFinger(int id) {
    for (auto& f : Fingers())
        if (f.id == id) return &f;
    return nullptr;
}
Event<const FingerEvent&>& DownEvent() {
    static Event<const FingerEvent&> e;
    return e;
}
Event<const FingerEvent&>& UpEvent() {
    static Event<const FingerEvent&> e;
    return e;
}
}  // namespace

GestureInput::GestureInput() {
    // The table outlives the instances, so the first of a new set clears what an earlier one left
    // there.
    if (Instances().empty()) ResetFingers();
    Instances().push_back(this);
}

GestureInput::~GestureInput() {
    if (subDown_.active()) OnDisable();
    // The list keeps creation order: when the front instance goes, the next oldest takes over with
    // the table as it stands.
    std::erase(Instances(), this);
}

GestureInput* GestureInput::instance() { return Instances().empty() ? nullptr : Instances().front(); }

bool GestureInput::listening() {
    GestureInput* g = instance();
    return g && g->isActiveAndEnabled();
}

Event<const FingerEvent&>& GestureInput::fingerDown() { return DownEvent(); }
Event<const FingerEvent&>& GestureInput::fingerUp() { return UpEvent(); }

void GestureInput::ResetFingers() { Fingers().clear(); }

void GestureInput::OnEnable() {
    if (subDown_.active()) return;
    subDown_ = Input::fingerDown().Subscribe(*this, [this](int f, Vec2 p) { OnDown(f, p); });
    subMove_ = Input::fingerMove().Subscribe(*this, [this](int f, Vec2 p, Vec2) { OnMove(f, p); });
    subUp_ = Input::fingerUp().Subscribe(*this, [this](int f, Vec2 p) { OnUp(f, p); });
    // Fingers that went up while it was off must not read as still down; fingers that are down
    // now went down unseen and are not reported, as if they had touched before it existed.
    for (auto& f : Fingers()) {
        const Touch* t = Input::GetTouch(f.id);
        if (!t || t->phase == TouchPhase::Ended) f.down = false;
    }
}

void GestureInput::OnDisable() {
    subDown_.Reset();
    subMove_.Reset();
    subUp_.Reset();
}

void GestureInput::OnDown(int finger, Vec2 pos) {
    if (instance() != this) return;  // a second recogniser stays quiet
    FingerState* f = FindFinger(finger);
    // Entries stay after a finger lifts, so a returning finger reuses its own and there is one per
    // id.
    if (!f) {
        Fingers().push_back({finger, true, pos});
    } else {
        f->down = true;
        f->position = pos;
    }
    DownEvent().Raise(FingerEvent{finger, pos});
}

void GestureInput::OnMove(int finger, Vec2 pos) {
    if (instance() != this) return;
    // A finger that went down while this was off is unknown or marked up here, so its moves change
    // nothing.
    if (FingerState* f = FindFinger(finger); f && f->down) f->position = pos;
}

void GestureInput::OnUp(int finger, Vec2 pos) {
    if (instance() != this) return;
    FingerState* f = FindFinger(finger);
    if (!f || !f->down) return;  // went down while the recogniser was off: not ours to report
    f->down = false;
    f->position = pos;
    UpEvent().Raise(FingerEvent{finger, pos});
}

bool GestureInput::IsDown(int finger) {
    FingerState* f = FindFinger(finger);
    return f && f->down;
}

std::optional<Vec2> GestureInput::FingerPosition(int finger) {
    FingerState* f = FindFinger(finger);
    if (!f) return std::nullopt;
    return f->position;
}

std::optional<FingerEvent> GestureInput::FirstFingerDown() {
    const FingerState* best = nullptr;
    // The table is in order of first touch, not of id, so all of it is searched: if finger 3 lands
    // before finger 1, the answer is still 1.
    for (auto& f : Fingers())
        if (f.down && (!best || f.id < best->id)) best = &f;
    if (!best) return std::nullopt;
    return FingerEvent{best->id, best->position};
}

int GestureInput::fingersDown() {
    return int(std::count_if(Fingers().begin(), Fingers().end(), [](auto& f) { return f.down; }));
}

}  // namespace engine
