// MgrTool: delayed calls, random-interval calls, press and shake, the collection animation,
// the random draw that avoids a value, the gesture recogniser switch, and Clear.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/GestureInput.h"
#include "engine/ui/TweenScale.h"
#include "game/services/MgrTool.h"
#include "support/LogCapture.h"

using namespace engine;
using game::MgrTool;

namespace {

// These tests drive the global Runtime directly, in frames of 1/60 s, with no Runner. The fixed
// seed makes the random intervals repeat from run to run. The button's scale is (2, 2, 1) rather
// than 1, so a return to the starting scale can be told from a reset to 1.
class MgrToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Random::Seed(11);
        tool = GameObject::Create("MgrTool")->AddComponent<MgrTool>();
        Frames(1);  // the manager has started, as under the root
        button = GameObject::Create("Button");
        button->transform().SetLocalScale({2, 2, 1});
    }
    void TearDown() override { Runtime::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
    // Frames until `seconds` of game time have passed since `from`.
    void Until(double from, double seconds) {
        while (!Time::TimeReached(Time::time() - from, seconds)) Frames(1);
    }
    MgrTool* tool = nullptr;
    GameObject* button = nullptr;
};

TEST_F(MgrToolTest, YieldMethodWaitsGameTimeOrTheEndOfTheFrame) {
    std::vector<std::string> calls;
    const double t0 = Time::time();
    // The elapsed time is written as a whole number of frames: 0.5 s * 60 + 0.5 = 30.5, cut to 30.
    tool->YieldMethod(*button, 0.5f, [&] { calls.push_back("0.5 at " + std::to_string(int((Time::time() - t0) * 60 + 0.5))); });
    tool->YieldMethod(*button, 0, [&] { calls.push_back("0 at " + std::to_string(Time::frameCount())); });
    tool->YieldMethod(*button, [&] { calls.push_back("end of frame"); });
    tool->YieldMethod(*button, 1, nullptr);  // no callback: nothing to call
    // No callback runs inside YieldMethod itself, not even for a wait of 0.
    EXPECT_TRUE(calls.empty());
    const auto frame = Time::frameCount();
    Frames(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "0 at " + std::to_string(frame + 1)) << "a wait of 0 is the next frame";
    EXPECT_EQ(calls[1], "end of frame");
    // This makes 41 frames in all, well past frame 30. A count of 3 also shows that no call
    // repeats.
    Frames(40);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], "0.5 at 30");
}

TEST_F(MgrToolTest, ADelayedCallDiesWithTheObjectThatAskedForIt) {
    auto* owner = GameObject::Create("Asker");
    int called = 0;
    tool->YieldMethod(*owner, 0.2f, [&] { ++called; });
    tool->YieldMethod(*owner, [&] { ++called; });
    // Adding 10 instead of 1 tells the calls apart: 11 or 12 would mean that a call of the
    // destroyed owner had run.
    tool->YieldMethod(*button, 0.2f, [&] { called += 10; });
    // The owner goes before a single frame has passed, so even its end-of-frame call is still
    // waiting.
    GameObject::DestroyImmediate(owner);
    Frames(30);
    EXPECT_EQ(called, 10) << "only the call whose owner still exists ran";
}

TEST_F(MgrToolTest, ADelayedCallScheduledBeforeClearNeverRuns) {
    int called = 0;
    tool->YieldMethod(*button, 2, [&] { ++called; });
    tool->YieldMethod(*button, [&] { ++called; });
    tool->RandomMethod(button, [&] { ++called; }, 0.1f, 0.2f);
    tool->TweenShake(button, 0.3f);
    // Ten frames are about 0.17 s, so the 2 s call and the shake delayed by 0.3 s are both pending
    // when Clear comes.
    Frames(10);
    tool->Clear();  // what the scene loader does when it releases a scene
    EXPECT_TRUE(tool->m_RMPool.empty());
    EXPECT_EQ(tool->RunningSequenceCount(), 0);
    // The end-of-frame call, and perhaps the random one, have run by now, so the count is compared
    // with this value and not with 0.
    const int before = called;
    // 180 frames are 3 s, longer than every wait set above.
    Frames(180);
    EXPECT_EQ(called, before);
    EXPECT_EQ(button->transform().localScale(), (Vec3{2, 2, 1})) << "the delayed shake never started";
}

TEST_F(MgrToolTest, ShakeEndsExactlyAtTheStartingScale) {
    const double t0 = Time::time();
    tool->TweenShake(button, 0);
    Until(t0, 0.1);
    EXPECT_EQ(button->transform().localScale(), (Vec3{2.6f, 2.6f, 1.3f})) << "first step: 1.3 times";
    Until(t0, 0.3);
    EXPECT_NE(button->transform().localScale(), (Vec3{2, 2, 1})) << "still shaking";
    Until(t0, 0.5);
    // The comparison is exact on purpose: a small remainder would become the starting scale of the
    // next shake and add up.
    EXPECT_EQ(button->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(tool->RunningSequenceCount(), 0);
}

TEST_F(MgrToolTest, ShakeTwiceWithinHalfASecondShakesOnce) {
    const double t0 = Time::time();
    tool->TweenShake(button, 0);
    Until(t0, 0.2);
    // The button is in mid-shake here. A second shake that took this scale as its start would not
    // end at (2, 2, 1).
    tool->TweenShake(button, 0);  // ignored
    EXPECT_EQ(tool->RunningSequenceCount(), 1);
    Until(t0, 0.5);
    EXPECT_EQ(button->transform().localScale(), (Vec3{2, 2, 1})) << "one shake, over by now";

    // Another button shakes at once.
    GameObject* other = GameObject::Create("Other");
    // The half second counts from the shake that ran, not from the ignored call: counted from 0.2
    // s, it would last until 0.7 s and block this one.
    tool->TweenShake(button, 0.0f);  // 0.5 s after the first: shakes again
    tool->TweenShake(other, 0);
    EXPECT_EQ(tool->RunningSequenceCount(), 2);
    Frames(3);
    EXPECT_GT(button->transform().localScale().x, 2.0f);
    EXPECT_GT(other->transform().localScale().x, 1.0f);
    EXPECT_EQ(tool->_TempGo.get(), other);
}

TEST_F(MgrToolTest, ShakeAfterADelay) {
    const double t0 = Time::time();
    tool->TweenShake(button, 0.25f);
    // The two checks lie on either side of the delay: 0.2 s is before 0.25 s, 0.3 s after it.
    Until(t0, 0.2);
    EXPECT_EQ(button->transform().localScale(), (Vec3{2, 2, 1}));
    Until(t0, 0.3);
    EXPECT_GT(button->transform().localScale().x, 2.0f);
}

TEST_F(MgrToolTest, PressReturnStartsATenthOfASecondAfterThePress) {
    button->AddComponent<TweenScale>()->to = {9, 9, 9};  // an old scale tween goes at once
    const double t0 = Time::time();
    tool->TweenPress(button, 0.2f, 1.2f);
    // If the old tween were still attached, this could find it, with 9 as its target. The new
    // target is the button's scale times the factor, 2 * 1.2 = 2.4.
    auto* t = button->GetComponent<TweenScale>();
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->to.x, 2.4f, 1e-6f);
    Until(t0, 0.1);
    // The return has begun, from half way through the press (which would have ended at 0.2 s).
    EXPECT_EQ(button->GetComponent<TweenScale>(), t) << "the same tween, restarted";
    EXPECT_EQ(t->to, (Vec3{2, 2, 1}));
    // The press goes from 2 to 2.4 in 0.2 s, so at 0.1 s it has reached 2.2, and the return starts
    // there without a jump.
    EXPECT_NEAR(t->from.x, 2.2f, 1e-4f);
    Until(t0, 0.3);
    EXPECT_EQ(button->transform().localScale(), (Vec3{2, 2, 1}));
}

TEST_F(MgrToolTest, RandomIntervalCalls) {
    std::vector<float> intervals;
    int plain = 0;
    tool->RandomMethod(button, [&](float d) { intervals.push_back(d); }, 0.2f, 0.4f);
    tool->RandomMethod(button, [&] { ++plain; }, 0.2f, 0.4f);
    ASSERT_EQ(tool->m_RMPool.size(), 2u);
    EXPECT_LE(tool->m_RMPool[0].LastTime, 0.2f) << "the first wait starts part-way";
    // 10 s / 0.4 s = 25 and 10 s / 0.2 s = 50. The limits below allow one more on each side, for
    // the shortened first wait and for frame rounding.
    Frames(600);  // 10 s: between 25 and 50 expiries
    EXPECT_GE(intervals.size(), 24u);
    EXPECT_LE(intervals.size(), 51u);
    // The value passed to the callback keeps within the range itself, with no allowance for the
    // length of a frame.
    for (float d : intervals) {
        EXPECT_GE(d, 0.2f);
        EXPECT_LE(d, 0.4f);
    }
    EXPECT_GE(plain, 24);
}

TEST_F(MgrToolTest, AnEntryWhoseOwnerDiedIsDroppedNextFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int calledA = 0, calledB = 0;
    // Equal bounds leave nothing to chance: each entry falls due about every three frames.
    tool->RandomMethod(a, [&] { ++calledA; }, 0.05f, 0.05f);
    tool->RandomMethod(b, [&] { ++calledB; }, 0.05f, 0.05f);
    Frames(30);
    // Without this, an unchanged count after the destruction would prove nothing.
    ASSERT_GT(calledA, 0);
    GameObject::DestroyImmediate(a);
    const int before = calledA;
    Frames(1);
    EXPECT_EQ(tool->m_RMPool.size(), 1u);
    EXPECT_EQ(tool->m_RMPool[0].Go.get(), b) << "the entries after it are still stepped";
    Frames(60);
    EXPECT_EQ(calledA, before);
    EXPECT_GT(calledB, 0);
}

TEST_F(MgrToolTest, CallbacksMayClearThePool) {
    int n = 0;
    // 0.01 s is shorter than a frame, so the entry falls due at once and its callback empties the
    // pool while the pool is being stepped. The stepping must not go on using the removed entry,
    // nor put it back.
    tool->RandomMethod(button, [&] {
        ++n;
        tool->Clear();
    }, 0.01f, 0.01f);
    // This callback adds to the pool from inside the pool's own step, which may move the stored
    // entries.
    tool->RandomMethod(button, [&] { tool->RandomMethod(button, [] {}, 1, 2); }, 0.01f, 0.01f);
    Frames(10);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(tool->m_RMPool.empty());
}

TEST_F(MgrToolTest, RandomExceptAvoidsTheValue) {
    std::set<int> seen;
    // The upper bound is not drawn: 0 to 3 without 1 leaves 0 and 2. 200 draws are plenty to see
    // both.
    for (int i = 0; i < 200; ++i) seen.insert(tool->RandomExcept(0, 3, 1));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));

    testing_support::LogCapture log;
    // The range 4 to 5 holds only 4, the very value to avoid, so it is returned all the same and
    // one error is logged.
    EXPECT_EQ(tool->RandomExcept(4, 5, 4), 4) << "no other value: no endless draw";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // An excluded value outside the range takes nothing away from the draw.
    EXPECT_EQ(tool->RandomExcept(4, 5, 7), 4);
}

TEST_F(MgrToolTest, CollectionAnimation) {
    GameObject* machine = GameObject::Create("Machine");
    machine->transform().SetLocalPosition({5, 5, 0});
    GameObject* part = GameObject::Create("Part");
    GameObject* icon = GameObject::Create("Icon");
    icon->transform().SetLocalPosition({0, 1, 0});
    int done = 0;
    const double t0 = Time::time();
    // The times checked below fit a wait of 0.5 s, then 0.2 s up and 0.2 s down: the icon peaks at
    // 0.7 s, at 1 + 2 = 3, and `done` is called by 0.95 s.
    tool->CollectionAnimation(machine, part, icon, 2, 0.4f, 0.5f, [&] { ++done; });
    Until(t0, 0.45);
    EXPECT_EQ(part->parent(), nullptr) << "waits its duration first";
    Until(t0, 0.7);
    EXPECT_EQ(part->parent(), machine);
    EXPECT_NEAR(icon->transform().localPosition().y, 3, 1e-4f) << "up by y at half time";
    EXPECT_EQ(done, 0);
    Until(t0, 0.95);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(icon->transform().localPosition().y, 1, 1e-4f) << "and down again";
    // The position is local to the machine, so zero puts the part on the machine's own origin at
    // (5, 5, 0).
    EXPECT_EQ(part->transform().localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(MgrToolTest, GestureInputSwitch) {
    tool->CloseGestureInput(true);  // none there: nothing happens
    auto* g = GameObject::Create("GestureInput")->AddComponent<GestureInput>();
    // The two switches read their flag in opposite senses: true disables the recogniser in
    // CloseGestureInput and enables it in OpenGestureInput.
    tool->CloseGestureInput(false);
    EXPECT_TRUE(g->enabled());
    tool->CloseGestureInput(true);
    EXPECT_FALSE(g->enabled());
    EXPECT_FALSE(GestureInput::listening());
    tool->OpenGestureInput(false);
    EXPECT_FALSE(g->enabled());
    tool->OpenGestureInput(true);
    EXPECT_TRUE(g->enabled());
}

}  // namespace
