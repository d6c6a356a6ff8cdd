#pragma once
// A short task for a grown-up before anything leaves the game (a store page, a rating page, a
// saved report): two dots to hold with two fingers, together, for three seconds. A child's tap,
// a swipe or one hand on one dot never passes it; the back button closes it and nothing happens.
//
//     ParentGate::Ask(*this, [this] { OpenThePage(); });
//
// The callback runs at most once, and only while `owner` still exists: a gate whose owner has
// gone closes itself. One gate at a time; asking while one is open replaces it. The gate is the
// template "Gate/ParentGate", added under the scene's UI root, above everything else, and it
// keeps working while game time stands still (it counts real time).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class ParentGate : public engine::Component {
    ENGINE_COMPONENT(ParentGate)

public:
    engine::Ref<engine::GameObject> _DotLeft, _DotRight;  // the two targets
    engine::Ref<engine::GameObject> _Fill;                // scaled along x from 0 to 1 while held
    engine::Ref<engine::GameObject> _Back;                // closes the gate
    float _DotRadius = 1.1f;                              // world units
    double _HoldSeconds = 3;

    // Shows the gate; null (logged) when its template cannot be made.
    static ParentGate* Ask(engine::Component& owner, std::function<void()> onPassed);
    // True while a gate is shown.
    static bool Open() { return bool(s_open); }
    // Closes the gate that is shown, if any, without passing it.
    static void Close();

    // Seconds both dots have been held so far.
    double heldSeconds() const { return held_; }

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Whether one of the fingers that went down on this gate is on `dot`, other than `except`.
    int FingerOn(const engine::GameObject& dot, int except) const;
    void SetFill(double share);

    static inline engine::Ref<ParentGate> s_open;
    // The caller's callback, subscribed through its owner: it dies with the owner.
    engine::Event<> passed_;
    engine::Subscription passedSub_;
    engine::Ref<engine::Object> owner_;
    std::vector<int> fingers_;  // fingers that went down while the gate was shown
    double held_ = 0;
    bool done_ = false;
    engine::Subscription backSub_, downSub_, upSub_;
};

}  // namespace game
