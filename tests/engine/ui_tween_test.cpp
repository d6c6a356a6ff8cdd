// The UI toolkit's tween components: methods and styles at known times, playing backwards,
// resetting, standing still when disabled, restarting from the current value.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// The component tweens are started with Begin or by adding the component, stepped by whole frames,
// and compared with values worked out by hand. Such a tween advances only while it is enabled, and
// a Once tween disables itself at its end, so the enabled flag doubles as the sign that it is
// still running. PlayForward, PlayReverse and a new Begin set a finished or running tween going
// again on the same component. The runtime is reset around each test, so no object or tween is
// carried over.
class UITweens : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Get().Reset(); }
    void TearDown() override { Runtime::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
};

TEST_F(UITweens, MethodsAndStylesAtKnownTimes) {
    struct Case {
        TweenMethod method;
        TweenStyle style;
        float delay;
        int frames;  // of 1/60 s
        float expectedX;
        bool stillEnabled;
    };
    // A position tween from x = 0 to x = 10 over 1 s.
    const Case cases[] = {
        {TweenMethod::Linear, TweenStyle::Once, 0, 30, 5, true},
        {TweenMethod::Linear, TweenStyle::Once, 0, 60, 10, false},
        {TweenMethod::Linear, TweenStyle::Once, 0, 90, 10, false},
        {TweenMethod::Linear, TweenStyle::Loop, 0, 75, 2.5f, true},
        {TweenMethod::Linear, TweenStyle::PingPong, 0, 75, 7.5f, true},
        {TweenMethod::Linear, TweenStyle::PingPong, 0, 135, 2.5f, true},
        {TweenMethod::EaseIn, TweenStyle::Once, 0, 30, 2.928932f, true},
        {TweenMethod::EaseOut, TweenStyle::Once, 0, 30, 7.071068f, true},
        {TweenMethod::EaseInOut, TweenStyle::Once, 0, 15, 1.464466f, true},
        {TweenMethod::BounceIn, TweenStyle::Once, 0, 30, 2.34375f, true},
        {TweenMethod::BounceOut, TweenStyle::Once, 0, 30, 7.65625f, true},
        {TweenMethod::Linear, TweenStyle::Once, 0.5f, 30, 0, true},
        {TweenMethod::Linear, TweenStyle::Once, 0.5f, 60, 5, true},
        {TweenMethod::Linear, TweenStyle::Once, 0.5f, 90, 10, false},
    };
    // Loop at 75 frames is 0.25 into its second round, 2.5; PingPong is then 0.25 into the way
    // back, 7.5, and at 135 a quarter forwards again, 2.5. EaseIn at the middle is 1 - cos 45° =
    // 0.2929 of the way, EaseOut sin 45° = 0.7071. With a delay of 0.5 s, frame 60 is only half
    // way and the end comes at frame 90.
    for (const auto& c : cases) {
        Runtime::Get().Reset();
        GameObject* g = GameObject::Create("G");
        // Begin takes the current position, x = 0, as the start. The settings below are made
        // before the first frame, so they hold for the whole run.
        TweenPosition* t = TweenPosition::Begin(*g, 1, {10, 0, 0});
        t->method = c.method;
        t->style = c.style;
        t->delay = c.delay;
        Frames(c.frames);
        EXPECT_NEAR(g->transform().localPosition().x, c.expectedX, 1e-3f)
            << "method " << int(c.method) << " style " << int(c.style) << " delay " << c.delay << " frames " << c.frames;
        // Once switches itself off on arrival; Loop and PingPong stay enabled because they have no
        // end.
        EXPECT_EQ(t->enabled(), c.stillEnabled) << "method " << int(c.method) << " frames " << c.frames;
    }
}

TEST_F(UITweens, OnceRaisesFinishedOnceAndLandsExactly) {
    GameObject* g = GameObject::Create("G");
    g->transform().SetLocalScale({0.3f, 0.3f, 1});
    // 0.07 s ends between frame 4 (0.067 s) and frame 5 (0.083 s), so the last step overshoots and
    // has to be held at the target.
    TweenScale* t = TweenScale::Begin(*g, 0.07f, {1.1f, 0.9f, 1});
    int finished = 0;
    auto keep1 = t->onFinished().SubscribeGlobal([&](UITweener& tw) {
        ++finished;
        // current() names the tween for the time its handlers run.
        EXPECT_EQ(UITweener::current(), &tw);
    });
    Frames(5);  // 0.083 s
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(g->transform().localScale(), (Vec3{1.1f, 0.9f, 1})) << "exactly the target";
    // More frames after the end must not raise the event again.
    Frames(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(UITweens, PlayBackwardsAndResetToBeginning) {
    GameObject* g = GameObject::Create("Board");
    // An added tween is enabled from the start and plays without a call to PlayForward.
    TweenPosition* t = g->AddComponent<TweenPosition>();
    t->from = {0, 0, 0};
    t->to = {0, 8, 0};
    t->duration = 0.5f;
    Frames(40);
    EXPECT_FLOAT_EQ(g->transform().localPosition().y, 8) << "played forwards once";
    EXPECT_FALSE(t->enabled());

    // Sets the finished tween going again, from 8 towards 0: 15 of its 30 frames bring it to 4.
    t->PlayReverse();
    Frames(15);
    EXPECT_NEAR(g->transform().localPosition().y, 4, 1e-3f);
    Frames(20);
    EXPECT_FLOAT_EQ(g->transform().localPosition().y, 0) << "back at the start";
    EXPECT_FALSE(t->enabled());

    t->PlayForward();
    Frames(15);
    EXPECT_NEAR(g->transform().localPosition().y, 4, 1e-3f);
    // Puts the start value on the object without waiting for a frame. The tween keeps running, so
    // 15 frames later it is half way once more.
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(g->transform().localPosition().y, 0) << "sampled at once";
    Frames(15);
    EXPECT_NEAR(g->transform().localPosition().y, 4, 1e-3f);
}

TEST_F(UITweens, ADisabledTweenStandsStillAndTimeScaleCounts) {
    GameObject* g = GameObject::Create("Wheel");
    TweenRotation* t = g->AddComponent<TweenRotation>();
    // The start and the duration keep their defaults, which the first check shows: 15 frames make
    // a quarter turn, so a full turn takes 1 s from angle 0.
    t->to = {0, 0, -360};
    t->style = TweenStyle::Loop;
    Frames(15);
    EXPECT_NEAR(g->transform().localEulerAngles().z, -90, 1e-2f);
    t->SetEnabled(false);
    Frames(30);
    EXPECT_NEAR(g->transform().localEulerAngles().z, -90, 1e-2f);
    // Enabling goes on from where the tween stopped; it does not start over, or the angle would be
    // back at 0.
    t->SetEnabled(true);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(g->transform().localEulerAngles().z, -90, 1e-2f) << "game time stands still";
    Time::SetTimeScale(2);
    Frames(15);
    // 15 frames at double speed are 0.5 s of game time, another -180 on top of -90. The angle
    // reads back as -270, not as the equal 90.
    EXPECT_NEAR(g->transform().localEulerAngles().z, -270, 1e-2f) << "and runs twice as fast";
    Time::SetTimeScale(1);
}

TEST_F(UITweens, BeginRestartsTheSameTweenFromTheCurrentValue) {
    GameObject* g = GameObject::Create("G");
    TweenPosition* first = TweenPosition::Begin(*g, 1, {10, 0, 0});
    int finished = 0;
    auto keep2 = first->onFinished().SubscribeGlobal([&](UITweener&) { ++finished; });
    first->style = TweenStyle::PingPong;
    Frames(30);
    // The object stands at x = 5 after 30 frames, so this run goes from 5 to 0 and is at 2.5 half
    // way.
    TweenPosition* second = TweenPosition::Begin(*g, 1, {0, 0, 0});
    EXPECT_EQ(first, second) << "one tween of a kind per object";
    EXPECT_EQ(second->style, TweenStyle::Once) << "settings start afresh";
    EXPECT_NEAR(second->from.x, 5, 1e-3f);
    Frames(30);
    EXPECT_NEAR(g->transform().localPosition().x, 2.5f, 1e-3f);
    Frames(30);
    // The second run has just ended after its 60 frames; a handler kept from the first run would
    // have counted 1.
    EXPECT_EQ(finished, 0) << "the handlers of the old run are gone";
}

TEST_F(UITweens, ZeroDurationJumpsAndStaysDisabled) {
    GameObject* g = GameObject::Create("G");
    TweenScale* t = TweenScale::Begin(*g, 0, {2, 2, 2});
    EXPECT_EQ(g->transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(t->enabled());
    // A negative duration is treated like zero: the value is set inside Begin, before any frame.
    TweenPosition* p = TweenPosition::Begin(*g, -1, {1, 2, 3});
    EXPECT_EQ(g->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_FALSE(p->enabled());
}

TEST_F(UITweens, ContentSetsTheTween) {
    testing_support::TempAssets assets;
    assets.Scene("ui", R"({"objects": [
        {"name": "Star", "scale": 0, "components": [
            {"type": "TweenScale", "from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.5,
             "method": "EaseOut", "style": "Once", "delay": 0.25, "enabled": false}]},
        {"name": "Bad", "components": [{"type": "TweenPosition", "style": "Sideways"}]}]})");
    ASSERT_TRUE(assets.Mount());
    // One bad component makes the whole scene fail to load, although "Star" is in order.
    EXPECT_FALSE(Runtime::Get().LoadScene("ui")) << "an unknown style is an error";
    // The same scene name is written again, with the faulty object left out and the style given as
    // a number, which is accepted as well as a name.
    assets.Scene("ui", R"({"objects": [
        {"name": "Star", "scale": 0, "components": [
            {"type": "TweenScale", "from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.5,
             "method": "EaseOut", "style": 0, "delay": 0.25, "enabled": false}]}]})");
    ASSERT_TRUE(Runtime::Get().LoadScene("ui"));
    // 0.5 s is longer than the delay, so an enabled tween would have begun to grow the star.
    Frames(30);
    GameObject* star = Runtime::Get().activeScene().Find("Star");
    TweenScale* t = star->GetComponent<TweenScale>();
    EXPECT_EQ(t->method, TweenMethod::EaseOut);
    EXPECT_FLOAT_EQ(star->transform().localScale().x, 0) << "disabled in the content: waits";
    t->SetEnabled(true);  // enabling shows the star
    // 0.75 s, exactly the delay of 0.25 plus the duration of 0.5: the delay counts from enabling,
    // not from loading the scene.
    Frames(45);
    EXPECT_FLOAT_EQ(star->transform().localScale().x, 1);
}

}  // namespace
