/*
 * Runs delayed and repeated callbacks, small scale and move effects, and a few helpers for other
 * code. Most timed work is a sequence on this component that waits and then checks that its object
 * or owner still exists. Random-interval calls live in m_RMPool instead, which Update advances
 * each frame and IdleSeconds inspects to tell how long nothing is due. Clear empties the pool and
 * stops the sequences, and the counter clears_ lets a running Update notice it.
 */
#include "game/services/MgrTool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/GestureInput.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenScale.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MgrTool);

using engine::GameObject;
using engine::Ref;
using engine::Seq;
using engine::Vec3;

// --- Delayed calls -------------------------------------------------------------------------------

void MgrTool::YieldMethod(const engine::Object& owner, float yieldTime, std::function<void()> method) {
    // The owner is tested only after the wait, just before the call: if it has died by then,
    // `method` is silently dropped. `method` should therefore capture nothing that can die before
    // the owner.
    StartSequence(IE_YieldMethod(engine::Alive(&owner), yieldTime, std::move(method)));
}

void MgrTool::YieldMethod(const engine::Object& owner, std::function<void()> method) {
    StartSequence(IE_EndOfFrame(engine::Alive(&owner), std::move(method)));
}

Seq MgrTool::IE_YieldMethod(engine::Alive owner, double yieldTime, std::function<void()> method) {
    co_await engine::Wait(yieldTime);
    if (method && owner()) method();
}

Seq MgrTool::IE_EndOfFrame(engine::Alive owner, std::function<void()> method) {
    co_await engine::EndOfFrame{};
    if (method && owner()) method();
}

// --- Random-interval calls -----------------------------------------------------------------------

void MgrTool::RandomMethod(GameObject* go, std::function<void()> method, float minDuration, float maxDuration) {
    AddRM(go, std::move(method), nullptr, minDuration, maxDuration);
}

void MgrTool::RandomMethod(GameObject* go, std::function<void(float)> method, float minDuration, float maxDuration) {
    AddRM(go, nullptr, std::move(method), minDuration, maxDuration);
}

void MgrTool::AddRM(GameObject* go, std::function<void()> method, std::function<void(float)> durMethod,
                    float minDuration, float maxDuration) {
    RM rm;
    rm.Go = go;
    rm.Method = std::move(method);
    rm.DurMethod = std::move(durMethod);
    rm.Min = minDuration;
    rm.Max = maxDuration;
    rm.Duration = engine::Random::Range(minDuration, maxDuration);
    // The first expiry comes sooner than the later ones.
    rm.LastTime = engine::Random::Range(0.0f, minDuration);
    m_RMPool.push_back(std::move(rm));
}

// The shortest remaining time in the pool, or kIdleForever when it is empty. Entries at 2 of 5 and
// 3.5 of 4 seconds leave 3 and 0.5, so 0.5 counts. A dead or expired entry gives 0, because the
// next Update has to remove or call it.
double MgrTool::IdleSeconds() const {
    double idle = engine::kIdleForever;
    for (const RM& e : m_RMPool) {
        if (!e.Go || e.LastTime > e.Duration) return 0;
        idle = std::min(idle, engine::IdleForGameSeconds(double(e.Duration) - double(e.LastTime)));
    }
    return idle;
}

void MgrTool::Update() {
    const float dt = float(engine::Time::deltaTime());
    // Compared after each callback: once Clear has emptied the pool, index i no longer points at
    // an entry, so the loop must stop.
    const unsigned clears = clears_;
    for (size_t i = 0; i < m_RMPool.size();) {
        RM& e = m_RMPool[i];
        if (!e.Go) {
            m_RMPool.erase(m_RMPool.begin() + long(i));
            continue;  // the following entries are still processed this frame
        }
        if (e.LastTime > e.Duration) {
            // Callbacks may add entries (the pool may move) or Clear it: copy, then look again.
            auto method = e.Method;
            auto durMethod = e.DurMethod;
            const float duration = e.Duration;
            if (method) method();
            if (clears_ != clears) return;
            if (durMethod) durMethod(duration);
            if (clears_ != clears) return;
            // The old reference may dangle after a callback added entries. New ones go to the end,
            // so i still names the same entry.
            RM& again = m_RMPool[i];
            again.Duration = engine::Random::Range(again.Min, again.Max);
            again.LastTime = 0;
        } else {
            // Time is added only in frames without a call, so an entry fires in the frame after it
            // expires: with Duration 1 and steps of 0.4 it reaches 1.2 in the third update and
            // fires in the fourth.
            e.LastTime += dt;
        }
        ++i;
    }
}

// --- Press and shake -----------------------------------------------------------------------------

void MgrTool::TweenPress(GameObject* go, float duration, float to) {
    if (!go) return;
    // A scale tween still on the object is removed before the scale is read, so it can't go on
    // driving the scale against the new one.
    if (auto* old = go->GetComponent<engine::TweenScale>()) GameObject::DestroyImmediate(old);
    const Vec3 s = go->transform().localScale();
    MyTween::ScalePlay(go, duration, s.x * to, s.y * to, s.z * to);
    // The scale read before the press is the goal of the way back. With `to` 0.9 and a scale of 2,
    // the object heads for 1.8 and then returns to 2.
    StartSequence(IE_TweenPressBack(go, duration, s));
}

Seq MgrTool::IE_TweenPressBack(Ref<GameObject> go, float duration, Vec3 scale) {
    co_await engine::Wait(0.1);  // fixed, whatever the duration
    if (go) MyTween::ScalePlay(go.get(), duration, scale.x, scale.y, scale.z);
}

void MgrTool::TweenShake(GameObject* go, float delay) {
    if (!go) return;
    // Repeated calls for one object within half a second are ignored. Only the latest shaken
    // object is remembered, so shaking another in between lifts the block.
    if (_TempGo.get() == go && engine::Time::time() - _TempTime < 0.5 - engine::Time::kEpsilon) return;
    StartSequence(IE_TweenShake(go, delay));
}

Seq MgrTool::IE_TweenShake(Ref<GameObject> go, float delay) {
    _TempGo = go;
    _TempTime = engine::Time::time();
    // Without a delay the shake begins at once (a wait of 0 would cost a frame).
    if (delay > 0) co_await engine::Wait(delay);
    if (!go) co_return;
    const Vec3 s = go->transform().localScale();
    struct Step {
        float factor, seconds;
    };
    // Factors apply to the scale at the start of the shake, not to the previous step, so errors
    // don't add up: a scale of 2 goes through 2.6, 1.8, 2.4, 2, 2.1 and back to 2 in 0.45 seconds.
    static constexpr Step kSteps[] = {{1.3f, 0.1f}, {0.9f, 0.09f}, {1.2f, 0.08f},
                                      {1.0f, 0.07f}, {1.05f, 0.06f}, {1.0f, 0.05f}};
    for (const Step& step : kSteps) {
        if (!go) co_return;
        MyTween::ScalePlay(go.get(), step.seconds, s.x * step.factor, s.y * step.factor, s.z * step.factor);
        co_await engine::Wait(step.seconds);
    }
}

// --- Collection ----------------------------------------------------------------------------------

void MgrTool::CollectionAnimation(GameObject* target, GameObject* go1, GameObject* go2, float y, float time,
                                  float duration, std::function<void()> action) {
    StartSequence(IE_CollectionAnimation(target, go1, go2, y, time, duration, std::move(action)));
}

Seq MgrTool::IE_CollectionAnimation(Ref<GameObject> target, Ref<GameObject> go1, Ref<GameObject> go2, float y,
                                    float time, float duration, std::function<void()> action) {
    // `duration` is the wait before anything moves, `time` the length of the movement. With 1 and
    // 0.6, go2 turns round at 1.3 seconds and `action` runs at 1.6, even if the objects have gone.
    co_await engine::Wait(duration);
    if (go1 && target) {
        go1->SetParent(target.get(), true);
        MyTween::PositionPlay(go1.get(), time, 0, 0, 0);
    }
    // Both moves are relative, so +y followed by -y brings go2 back to its starting height.
    if (go2) engine::Tweens::MoveBy(*go2, engine::Axis::Y, y, time / 2).SetEase(engine::Ease::OutQuad);
    co_await engine::Wait(time / 2);
    if (go2) engine::Tweens::MoveBy(*go2, engine::Axis::Y, -y, time / 2).SetEase(engine::Ease::InCubic);
    co_await engine::Wait(time / 2);
    if (action) action();
}

// --- Random draw ---------------------------------------------------------------------------------

int MgrTool::RandomExcept(int from, int to, int except) {
    // The upper bound is excluded. (3, 5, 3) leaves 4 to draw; (3, 4, 3) leaves nothing, and an
    // empty range has no value at all, so both kinds return `from`, which may equal `except`.
    const bool another = to - from >= 2 || (to - from == 1 && from != except);
    if (!another) {
        // Drawing again and again would never end.
        engine::Log::Error("MgrTool.RandomExcept: [" + std::to_string(from) + ", " + std::to_string(to) +
                           ") holds no value other than " + std::to_string(except));
        return from;
    }
    int r;
    do {
        r = engine::Random::Range(from, to);
    } while (r == except);
    return r;
}

// --- Gesture recogniser --------------------------------------------------------------------------

void MgrTool::CloseGestureInput(bool isClose) {
    // The argument is a condition, not a state: false does nothing and does not open the
    // recogniser. OpenGestureInput works the same way.
    engine::GestureInput* g = engine::GestureInput::instance();
    if (g && isClose && g->enabled()) g->SetEnabled(false);
}

void MgrTool::OpenGestureInput(bool isOpen) {
    engine::GestureInput* g = engine::GestureInput::instance();
    if (g && isOpen && !g->enabled()) g->SetEnabled(true);
}

// --- Clear ---------------------------------------------------------------------------------------

void MgrTool::Clear() {
    // Stopping the sequences also drops calls still waiting in YieldMethod, whoever their owner
    // is, among them the delayed unloads of MgrPrefab.
    m_RMPool.clear();
    ++clears_;
    StopAllSequences();
}

}  // namespace game
