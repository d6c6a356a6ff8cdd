// The tween library: easing curves, relative moves, shakes, paths, loops, killing, and the
// lifetime rules (a tween dies with its target and with its scene).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Each TweenLib test resets the runtime, builds its objects, starts tweens through Tweens, steps
// time with Frames and compares positions with values worked out by hand. A tween moves only while
// frames run, so the frame count fixes how far it has got: 30 frames are 0.5 s. The Ease tests
// need no runtime and call the curve functions directly. Runtime, random generator and time scale
// are shared by the whole program, hence the reset on both sides of a test and the fixed seed for
// the shakes.
class TweenLib : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Random::Seed(7);
    }
    void TearDown() override { Runtime::Get().Reset(); }
    // Tweens made before a frame run from that frame on: n frames of 1/60 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
};

// The middle of a curve tells the shapes apart; the ends are checked for every curve in the second
// loop.
TEST(Ease, CurvesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked out from the formulas: OutQuad at 0.5 is 1 - 0.5² = 0.75, InExpo is 2^-5 = 0.03125.
    // InOutQuad is taken at 0.25, giving 2 × 0.25² = 0.125, because a symmetric curve passes
    // through 0.5 at its middle whatever its shape. The Back and Elastic values show that a curve
    // may leave the range 0 to 1.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},      {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},  {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::InSine, 0.5f, 0.292893f},
        {Ease::OutSine, 0.5f, 0.707107f}, {Ease::InOutSine, 0.5f, 0.5f},   {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f}, {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease);
    // Walks the enum by number, so it relies on Linear being the first curve and InOutBounce the
    // last, with no gaps. A curve added after InOutBounce would be skipped here. The ends are
    // compared exactly, since a tween's final value depends on them.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Evaluate(Ease(e), 0), 0.0f) << EaseName(Ease(e));
        EXPECT_EQ(Evaluate(Ease(e), 1), 1.0f) << EaseName(Ease(e));
    }
}

TEST(Ease, Names) {
    Ease e = Ease::Linear;
    EXPECT_TRUE(EaseFromName("OutQuad", e));
    EXPECT_EQ(e, Ease::OutQuad);
    // A name is accepted in snake case as well as in the enum's own spelling.
    EXPECT_TRUE(EaseFromName("in_out_sine", e));
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_FALSE(EaseFromName("wobbly", e));
}

TEST_F(TweenLib, RelativeMoveOfOneAxisWithAnEasing) {
    GameObject* g = GameObject::Create("Box");
    g->transform().SetLocalPosition({1, 2, 0});
    bool done = false;
    Tweens::MoveBy(*g, Axis::Y, 3, 1.0).SetEase(Ease::OutQuad).OnComplete([&] { done = true; });
    Frames(30);
    // 30 of 60 frames: OutQuad(0.5) = 0.75, so y is 2 + 2.25 = 4.25.
    EXPECT_NEAR(g->transform().localPosition().y, 2 + 3 * 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(g->transform().localPosition().x, 1) << "the other axes are left alone";
    EXPECT_FALSE(done);
    Frames(30);
    EXPECT_FLOAT_EQ(g->transform().localPosition().y, 5);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Tweens::IsTweening(*g));
}

// If the start were read when the tween is made, x would end at 1 instead of 11.
TEST_F(TweenLib, RelativeMovesTakeTheirStartAfterTheDelay) {
    GameObject* g = GameObject::Create("Box");
    Tweens::MoveBy(*g, Axis::X, 1, 0.5).SetDelay(0.5);
    // 0.25 s, half of the delay, so the tween has not yet read its start.
    Frames(15);
    g->transform().SetLocalPosition({10, 0, 0});  // moved by something else while waiting
    // 75 frames in all, 1.25 s, past the 0.5 s delay plus the 0.5 s move.
    Frames(60);
    EXPECT_FLOAT_EQ(g->transform().localPosition().x, 11);
}

TEST_F(TweenLib, ShakeStaysWithinItsStrengthAndReturnsExactly) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetLocalPosition({3, 0, -10});
    auto h = Tweens::ShakePosition(*cam, 0.5, 0.6f, 16, 90, false, true);
    float farthest = 0;
    // The shake lasts 30 frames; stopping at 29 keeps each sample inside it.
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        Vec3 off = cam->transform().localPosition() - Vec3{3, 0, -10};
        EXPECT_LE(off.Length(), 0.6f + 1e-4f);
        EXPECT_FLOAT_EQ(off.z, 0) << "a float strength shakes in the plane";
        farthest = std::max(farthest, off.Length());
    }
    // Without this bound a shake that did nothing would pass the checks above.
    EXPECT_GT(farthest, 0.2f) << "it does shake";
    Frames(2);
    EXPECT_FALSE(h.IsActive());
    // Compared exactly: an offset left over, however small, would add up over repeated shakes.
    EXPECT_EQ(cam->transform().localPosition(), (Vec3{3, 0, -10}));
}

TEST_F(TweenLib, SnappingShakesInWholeUnits) {
    GameObject* g = GameObject::Create("G");
    Tweens::ShakePosition(*g, 1.0, Vec3{3, 3, 0}, 10, 90, true, false);
    // 50 of the shake's 60 frames. The object starts at the origin, so whole-unit offsets give
    // whole positions.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        Vec3 p = g->transform().localPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
}

TEST_F(TweenLib, LinearPathAtAnEvenSpeedThroughLocalWayPoints) {
    GameObject* parent = GameObject::Create("Map");
    parent->transform().SetLocalPosition({100, 0, 0});
    GameObject* ball = GameObject::Create("Ball", parent);
    // From (0,0): 3 units right, then 1 unit up: 4 units in 2 s.
    Tweens::Path(*ball, {{3, 0, 0}, {3, 1, 0}}, 2.0);
    // A quarter of the time covers a quarter of the length, 1 unit. Sharing the time equally
    // between the two legs would give x = 1.5 here.
    Frames(30);
    EXPECT_NEAR(ball->transform().localPosition().x, 1.0f, 1e-4f);
    // 1.5 s in all, 3 of the 4 units: exactly at the corner, before any upward movement.
    Frames(60);
    EXPECT_NEAR(ball->transform().localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(ball->transform().localPosition().y, 0.0f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(ball->transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().x, 103.0f, 1e-3f) << "way points are local";
}

TEST_F(TweenLib, CurvedPathPassesThroughItsPointsAndTurnsAlongIt) {
    GameObject* ship = GameObject::Create("Ship");
    std::vector<Vec3> way = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}};
    Tweens::Path(*ship, way, 1.0, PathType::CatmullRom, PathMode::Sidescroller2D, 10).SetLookAhead(0.01f);
    // The straight line to the first peak at (2, 2) rises at 45 degrees, so the early heading must
    // lie well between flat and vertical.
    Frames(3);
    // Going up to the right at first.
    const float early = ship->transform().localEulerAngles().z;
    EXPECT_GT(early, 10);
    EXPECT_LT(early, 80);
    Frames(57);
    EXPECT_NEAR(ship->transform().localPosition().x, 4, 1e-4f);
    EXPECT_NEAR(ship->transform().localPosition().y, 0, 1e-4f);
    // Relies on the angle being read back with its sign; a reading of 0 to 360 would fail here.
    EXPECT_LT(ship->transform().localEulerAngles().z, -10) << "coming down at the end";
}

TEST_F(TweenLib, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        int frames;
        float expectedX;
    };
    // A move by 1 over 0.5 s (30 frames), linear.
    const Case cases[] = {
        {LoopType::Restart, 3, 45, 0.5f},      // second cycle, half way
        {LoopType::Yoyo, 3, 45, 0.5f},         // coming back, half way
        {LoopType::Yoyo, 2, 55, 1.0f / 6.0f},  // almost back
        {LoopType::Incremental, 3, 75, 2.5f},  // third cycle starts at 2
        {LoopType::Yoyo, 2, 70, 0.0f},         // ended back at the start
        {LoopType::Incremental, 2, 70, 2.0f},  // ended two steps on
        {LoopType::Restart, -1, 615, 0.5f},    // for ever
    };
    // 30 frames make one cycle. Yoyo at frame 55 is 25 frames into the way back, 1 - 25/30 = 1/6.
    // Incremental at 75 has two full steps behind it and half of the third, 2.5. The endless
    // Restart at 615 has done 20 cycles and 15 frames, so it is half way again.
    for (const auto& c : cases) {
        // SetUp runs once for the whole table, so each row clears the tweens and objects of the
        // row before, the endless one included.
        Runtime::Get().Reset();
        GameObject* g = GameObject::Create("G");
        Tweens::MoveBy(*g, Axis::X, 1, 0.5).SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_NEAR(g->transform().localPosition().x, c.expectedX, 1e-4f)
            << "type " << int(c.type) << " loops " << c.loops << " frames " << c.frames;
    }
}

TEST_F(TweenLib, KillStopsEveryTweenOfTheTarget) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    bool completed = false;
    Tweens::MoveBy(*a, Axis::X, 1, 1).OnComplete([&] { completed = true; });
    Tweens::MoveBy(*a, Axis::Y, 1, 1);
    Tweens::MoveBy(*b, Axis::X, 1, 1);
    Frames(30);
    // The return value counts the tweens stopped: both of A's, and not B's.
    EXPECT_EQ(Tweens::Kill(*a), 2);
    const Vec3 stopped = a->transform().localPosition();
    Frames(30);
    EXPECT_EQ(a->transform().localPosition(), stopped);
    EXPECT_FALSE(completed) << "a killed tween does not complete";
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 1);

    // No frame runs between this start and the kill, yet completing must still take the start from
    // where A stands (0.5) and put it at 1.5.
    Tweens::MoveBy(*a, Axis::X, 1, 1).OnComplete([&] { completed = true; });
    EXPECT_EQ(Tweens::Kill(*a, true), 1);
    EXPECT_TRUE(completed) << "killed with completion";
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, stopped.x + 1);
}

TEST_F(TweenLib, ATweenDiesWithItsTarget) {
    GameObject* g = GameObject::Create("G");
    bool completed = false;
    Tweens::MoveBy(*g, Axis::X, 1, 1).OnComplete([&] { completed = true; });
    Frames(10);
    GameObject::Destroy(g);
    // The tween had 50 frames left, so it would have completed by now had it outlived its target.
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenLib, TimeScaleAndRealTime) {
    GameObject* scaled = GameObject::Create("Scaled");
    GameObject* real = GameObject::Create("Real");
    Tweens::MoveBy(*scaled, Axis::X, 1, 1);
    // The second argument makes the tween follow real time, so a time scale of 0 does not hold it.
    Tweens::MoveBy(*real, Axis::X, 1, 1).SetUpdate(TweenUpdate::Normal, true);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 0) << "stands still at time scale 0";
    EXPECT_NEAR(real->transform().localPosition().x, 0.5f, 1e-4f);
    // The time scale is global; it is put back so that what runs next starts at normal speed.
    Time::SetTimeScale(1);
}

TEST_F(TweenLib, FixedUpdateTweensRunInTheFixedStep) {
    GameObject* g = GameObject::Create("G");
    Tweens::MoveBy(*g, Axis::X, 1, 1).SetUpdate(TweenUpdate::Fixed);
    // 30 frames would be exactly 25 steps, where rounding could lose the last one; the extra frame
    // keeps the count at 25, half of the move.
    Frames(31);  // 31/60 s hold 25 fixed steps of 0.02 s, and a bit
    EXPECT_NEAR(g->transform().localPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenLib, TweensWithoutATargetStopWhenTheirSceneIsReleased) {
    testing_support::TempAssets assets;
    assets.Scene("one", R"({"objects": []})");
    assets.Scene("two", R"({"objects": []})");
    ASSERT_TRUE(assets.Mount());
    ASSERT_TRUE(Runtime::Get().LoadScene("one"));
    Frames(1);
    float seen = 0;
    // With no target given, this tween belongs to the scene that is active now, "one".
    Tweens::Float(0, 1, 1.0, [&](float v) { seen = v; });
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->MarkPersistent();
    float kept = 0;
    Tweens::Float(0, 1, 1.0, [&](float v) { kept = v; }, keeper);
    Frames(15);
    EXPECT_GT(seen, 0);
    ASSERT_TRUE(Runtime::Get().LoadScene("two"));
    // The old scene's value is read after this frame, once the change of scene has gone through.
    Frames(1);
    const float atRelease = seen;
    Frames(30);
    EXPECT_EQ(seen, atRelease) << "stopped with its scene";
    // 46 frames since its start, about 0.77. Stopped along with scene "one" it would have stayed
    // near 0.25.
    EXPECT_GT(kept, 0.5f) << "a tween of a persistent object goes on";
}

TEST_F(TweenLib, CallbacksMayStartAndKillTweens) {
    GameObject* g = GameObject::Create("G");
    int legs = 0;
    // Held in a named std::function so that the callback can hand itself on to the next tween.
    std::function<void()> next = [&] {
        // The first two completions each start another move and the third stops the chain, so with
        // the one started outside there are three moves of 1 unit. At 6 frames each they fit into
        // the 30 frames below.
        if (++legs < 3) Tweens::MoveBy(*g, Axis::X, 1, 0.1).OnComplete(next);
    };
    Tweens::MoveBy(*g, Axis::X, 1, 0.1).OnComplete(next);
    Frames(30);
    EXPECT_EQ(legs, 3);
    EXPECT_FLOAT_EQ(g->transform().localPosition().x, 3);
}

}  // namespace
