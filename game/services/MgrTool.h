#pragma once
// The home of the game's small shared behaviours: delayed calls, calls repeated at random
// intervals, the press and shake animations of buttons, the collection animation, a random
// draw that avoids one value, and switching the touch gesture recogniser off and on.
//
// Every delayed call and every shared animation runs as a sequence of this one manager, so
// Clear (which the scene loader calls when it releases a scene) stops all of them at once:
// nothing scheduled here survives a scene change.
//
//   App::MgrTool().YieldMethod(*this, 2, [this] { ... });   // in 2 s of game time
//
// A delayed call belongs to the component (or object) that asked for it: when that owner is
// destroyed before the call is due, the call is dropped, so it may use the owner's `this`.
//   App::MgrTool().TweenShake(button, 0);
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"

namespace game {

class MgrTool : public engine::Component {
    ENGINE_COMPONENT(MgrTool)

public:
    // One call repeated at random intervals.
    struct RM {
        engine::Ref<engine::GameObject> Go;  // the owner: the entry goes once it no longer exists
        std::function<void()> Method;        // called at each expiry; may be empty
        std::function<void(float)> DurMethod;  // called with the interval that just expired; may be empty
        float LastTime = 0;  // time run since the last expiry
        float Duration = 0;  // the current interval
        float Min = 0, Max = 0;
    };

    std::vector<RM> m_RMPool;
    engine::Ref<engine::GameObject> _TempGo;  // the object whose shake started last
    double _TempTime = 0;                     // game time at which that shake started

    // After yieldTime seconds of game time, call method (0: on the next frame), if owner
    // still exists then.
    void YieldMethod(const engine::Object& owner, float yieldTime, std::function<void()> method);
    // At the end of this frame, call method if owner still exists.
    void YieldMethod(const engine::Object& owner, std::function<void()> method);

    // Calls method again and again at intervals drawn from [minDuration, maxDuration] (the
    // first one sooner), until go no longer exists.
    void RandomMethod(engine::GameObject* go, std::function<void()> method, float minDuration, float maxDuration);
    void RandomMethod(engine::GameObject* go, std::function<void(float)> method, float minDuration,
                      float maxDuration);

    // A quick pulse: scale to S × to over duration, and 0.1 s later back to S over duration.
    void TweenPress(engine::GameObject* go, float duration, float to);
    // A shake of the scale after delay seconds; the same object again within 0.5 s is ignored.
    void TweenShake(engine::GameObject* go, float delay);
    // After duration: go1 flies into target (becoming its child) over time while go2 hops by y.
    void CollectionAnimation(engine::GameObject* target, engine::GameObject* go1, engine::GameObject* go2, float y,
                             float time, float duration, std::function<void()> action);

    // A whole number drawn uniformly from [from, to) that is not except. The range must hold
    // another value; when it does not, an error is logged and from is returned.
    int RandomExcept(int from, int to, int except);

    // Switch the touch gesture recogniser off (isClose) or on (isOpen), when there is one.
    void CloseGestureInput(bool isClose);
    void OpenGestureInput(bool isOpen);

    // Forgets every random-interval call and stops every sequence of the manager.
    void Clear();

    void Update() override;
    // Until the earliest random-interval call is due, on game time.
    double IdleSeconds() const override;

private:
    engine::Seq IE_YieldMethod(engine::Alive owner, double yieldTime, std::function<void()> method);
    engine::Seq IE_EndOfFrame(engine::Alive owner, std::function<void()> method);
    engine::Seq IE_TweenPressBack(engine::Ref<engine::GameObject> go, float duration, engine::Vec3 scale);
    engine::Seq IE_TweenShake(engine::Ref<engine::GameObject> go, float delay);
    engine::Seq IE_CollectionAnimation(engine::Ref<engine::GameObject> target, engine::Ref<engine::GameObject> go1,
                                       engine::Ref<engine::GameObject> go2, float y, float time, float duration,
                                       std::function<void()> action);
    void AddRM(engine::GameObject* go, std::function<void()> method, std::function<void(float)> durMethod,
               float minDuration, float maxDuration);

    unsigned clears_ = 0;  // bumped by Clear, so the per-frame step notices a Clear from a callback
};

}  // namespace game
