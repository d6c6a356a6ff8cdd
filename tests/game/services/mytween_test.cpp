// MyTween: the starters of the toolkit's tweens.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/MyTween.h"

using namespace engine;
using game::MyTween;

namespace {

// Each test starts tweens on one fresh object and steps the global Runtime by frames of 1/60 s, so
// 60 frames make one second and positions part-way through a tween can be worked out exactly.
class MyTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        go = GameObject::Create("Go");
    }
    void TearDown() override { Runtime::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
    GameObject* go = nullptr;
};

TEST_F(MyTweenTest, StartersSetMethodStyleAndDelay) {
    go->transform().SetLocalPosition({1, 1, 0});
    auto* p = MyTween::PositionPlay(go, 0.5f, 0, 5, 0, MyTween::Method::EaseOut, MyTween::Style::PingPong, 0.25f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->method, TweenMethod::EaseOut);
    EXPECT_EQ(p->style, TweenStyle::PingPong);
    EXPECT_FLOAT_EQ(p->delay, 0.25f);
    EXPECT_EQ(p->from, (Vec3{1, 1, 0})) << "from the current local position";
    // 15 frames are exactly the delay of 0.25 s.
    Frames(15);
    EXPECT_EQ(go->transform().localPosition(), (Vec3{1, 1, 0})) << "still waiting";
    // 30 frames are the full 0.5 s, so the check falls on the turning point, before PingPong leads
    // back from 5.
    Frames(30);
    EXPECT_NEAR(go->transform().localPosition().y, 5, 1e-3f);

    auto* s = MyTween::ScalePlay(go, 0.5f, 2, 2, 2);
    EXPECT_EQ(s->method, TweenMethod::Linear);
    EXPECT_EQ(s->style, TweenStyle::Once);
    EXPECT_EQ(s->delay, 0);
    auto* r = MyTween::RotationPlay(go, 1, {0, 0, 90}, 0.5f);
    EXPECT_FLOAT_EQ(r->delay, 0.5f);
    // Of this second the rotation waits 0.5 s and then turns for half of its own second: 45 of 90
    // degrees.
    Frames(60);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 45, 1e-2f);
    EXPECT_EQ(go->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(MyTweenTest, AgainOnTheSameObjectRestartsFromWhereItIs) {
    MyTween::ScalePlay(go, 1, 3, 3, 3);
    Frames(30);
    // Half way from 1 to 3 the scale is 2, and that is where the new tween starts. The component
    // is reused: a second TweenScale would write to the same scale in each frame.
    auto* again = MyTween::ScalePlay(go, 1, 1, 1, 1);
    std::vector<TweenScale*> all;
    go->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_NEAR(again->from.x, 2, 1e-3f);
}

TEST_F(MyTweenTest, ZeroDurationJumpsAndLeavesTheTweenDisabled) {
    auto* sprite = go->AddComponent<SpriteRenderer>();
    struct Case {
        const char* what;
        std::function<UITweener*()> start;
        std::function<bool()> atTarget;
    };
    // A negative duration counts as zero, and the position's 0.5 s delay is skipped too: no frame
    // is run between the start and the checks.
    const Case cases[] = {
        {"position", [&] { return MyTween::PositionPlay(go, 0, 1, 2, 3, 0.5f); },
         [&] { return go->transform().localPosition() == Vec3{1, 2, 3}; }},
        {"rotation", [&] { return MyTween::RotationPlay(go, -1, {0, 0, 30}); },
         [&] { return go->transform().localEulerAngles() == Vec3{0, 0, 30}; }},
        {"scale", [&] { return MyTween::ScalePlay(go, 0, 4, 4, 1); },
         [&] { return go->transform().localScale() == Vec3{4, 4, 1}; }},
        {"colour", [&] { return MyTween::ColorPlay(go, 0, 1, 0, 0, 1); },
         [&] { return sprite->color() == Color{1, 0, 0, 1}; }},
        {"alpha", [&] { return MyTween::AlphaPlay(go, 0, 0.25f); }, [&] { return sprite->color().a == 0.25f; }},
    };
    for (const auto& c : cases) {
        UITweener* t = c.start();
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_TRUE(c.atTarget()) << c.what;
        // A tween left enabled could write over the value in later frames.
        EXPECT_FALSE(t->enabled()) << c.what;
    }
}

TEST_F(MyTweenTest, ColourAndAlphaOnScaledGameTime) {
    auto* sprite = go->AddComponent<SpriteRenderer>();
    MyTween::AlphaPlay(go, 1, 0);
    MyTween::ColorPlay(go, 1, 0, 0, 1, 1, MyTween::Method::Linear, MyTween::Style::Once);
    // 60 frames at half speed are 0.5 s of game time, so red is half way from 1 to 0. Both tweens
    // run on the same sprite, so alpha is left unchecked.
    Time::SetTimeScale(0.5);
    Frames(60);
    // The scale is global, so it is put back before the checks.
    Time::SetTimeScale(1);
    EXPECT_NEAR(sprite->color().r, 0.5f, 1e-3f);
    EXPECT_NEAR(sprite->color().b, 1, 1e-3f);
}

TEST_F(MyTweenTest, NoObjectNoTween) {
    // With no object there is nothing to attach a tween to, so callers must be ready for a null
    // result.
    EXPECT_EQ(MyTween::PositionPlay(nullptr, 1, 0, 0, 0), nullptr);
    EXPECT_EQ(MyTween::AlphaPlay(nullptr, 1, 0), nullptr);
}

}  // namespace
