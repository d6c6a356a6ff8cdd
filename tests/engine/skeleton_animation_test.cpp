// The skeleton animation component on track 0: set and queue, loops, events and completes,
// time scales, unknown names, tint, cross-fades and listeners that change things.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonCache.h"
#include "skeleton_fixture.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// The frame counts below are read against this step: 15 frames make 0.25 s, 30 make 0.5 s and 60
// make 1 s.
constexpr double kFrame = 1.0 / 60.0;

// Gives each test a fresh runtime with one object playing the "toy" skeleton. Two handlers write
// events and completes into a log, and Frames moves the runtime on, so a test can check both what
// fired and on which frame.
class SkeletonAnim : public ::testing::Test {
protected:
    // The runtime and the skeleton cache are global, so they are emptied before anything is built.
    // The toy file and its sprites must be written and mounted before SetSkeleton, which loads
    // them by name.
    void SetUp() override {
        Runtime::Get().Reset();
        skeleton::SkeletonCache::Clear();
        skeleton_test::WriteSprites(assets);
        assets.Resource("Animations/toy", skeleton_test::kToy);
        ASSERT_TRUE(assets.Mount());
        go = GameObject::Create("Toy");
        anim = go->AddComponent<SkeletonAnimation>();
        ASSERT_TRUE(anim->SetSkeleton("toy"));
        // An event on frame 15 becomes "step:left@15", and one without an argument keeps the
        // colon, as in "start:@1". Count relies on this layout, and so does the event table
        // further down.
        eventSub = anim->animationEvent().SubscribeGlobal([this](const std::string& name, const std::string& arg) {
            log.push_back(name + ":" + arg + "@" + Now());
        });
        completeSub = anim->animationComplete().SubscribeGlobal([this](const std::string& name) { log.push_back("complete " + name + "@" + Now()); });
    }
    // Runs before the fixture's members are destroyed, so the runtime is reset while the log and
    // the temporary assets still exist.
    void TearDown() override {
        Runtime::Get().Reset();
        skeleton::SkeletonCache::Clear();
    }
    // Members rather than locals of SetUp, so they last as long as the fixture that both handlers
    // capture.
    Subscription eventSub, completeSub;
    // Frames counted since the start of the test, so expectations read as frame numbers.
    std::string Now() const { return std::to_string(frames); }
    // The counter goes up before the frame runs, so anything logged during the n-th frame carries
    // the number n. Called with n = 0 it does nothing.
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            ++frames;
            Runtime::Get().Frame(dt);
        }
    }
    // The bone's own rotation in degrees, not its world angle. The index is looked up on each
    // call, so it stays right after a test switches to another skeleton.
    float ArmRotation() const { return anim->pose()->bones[size_t(anim->data()->FindBone("arm"))].rotation; }
    float RootY() const { return anim->pose()->bones[0].y; }
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test. "step" therefore counts both "step:left@15" and "step:right@45".
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    testing_support::TempAssets assets;
    GameObject* go = nullptr;
    SkeletonAnimation* anim = nullptr;
    // Entries stand in the order they fired, with events and completes mixed, so their relative
    // order can be checked as well.
    std::vector<std::string> log;
    int frames = 0;
};

// The entry is tested as a bool before its fields are read, because a name the skeleton lacks
// gives an entry that is false.
TEST_F(SkeletonAnim, SetReturnsTheEntryWhoseEndTimeIsTheDuration) {
    auto e = anim->SetAnimation("jump", false);
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e.animationEnd(), 0.5f);
    EXPECT_EQ(e.name(), "jump");
    EXPECT_FLOAT_EQ(anim->SetAnimation("blink", true).animationEnd(), 1.0f);  // duration given by the file
}

// Both entries stay readable after the change: jump still answers that it is complete once wave
// has taken its place. Wave starts with a track time of 0 because frame 30 lands on jump's end
// with nothing left over.
TEST_F(SkeletonAnim, QueuedAnimationStartsOnTheFrameTheFirstOneEnds) {
    auto jump = anim->SetAnimation("jump", false);
    auto wave = anim->QueueAnimation("wave", true);
    Frames(29);  // 29/60 s: jump still runs
    EXPECT_TRUE(jump.isPlaying());
    EXPECT_FALSE(wave.isPlaying());
    Frames(1);  // 30/60 s = 0.5 s, jump's end
    EXPECT_FALSE(jump.isPlaying());
    EXPECT_TRUE(jump.isComplete());
    EXPECT_TRUE(wave.isPlaying());
    EXPECT_NEAR(wave.trackTime(), 0.0, 1e-6);
    Frames(15);  // a quarter of a second into the wave: arm half way up
    EXPECT_NEAR(ArmRotation(), 45.0f, 1e-3);
    EXPECT_EQ(anim->current().name(), "wave");
}

// The delay is added to the end of the animation in front: 0.5 s + 0.25 s = 0.75 s, which is frame
// 45. At frame 44 (0.733 s) the wave still waits.
TEST_F(SkeletonAnim, QueueDelayCountsFromTheEnd) {
    anim->SetAnimation("jump", false);
    auto wave = anim->QueueAnimation("wave", false, 0.25f);
    Frames(44);
    EXPECT_FALSE(wave.isPlaying());
    EXPECT_NEAR(RootY(), 0.0f, 1e-5);  // jump holds its last pose while waiting
    Frames(1);                          // 0.75 s
    EXPECT_TRUE(wave.isPlaying());
}

// A loop has no end of its own, so the queue uses the end of the pass running at the time of the
// call. Queued at 1.5 s into a 1 s loop, jump starts at 2.0 s, which is 90 + 30 = 120 frames.
TEST_F(SkeletonAnim, QueueBehindALoopWaitsForTheEndOfThePass) {
    anim->SetAnimation("wave", true);
    Frames(90);  // 1.5 s: in the second pass
    auto jump = anim->QueueAnimation("jump", false);
    Frames(29);
    EXPECT_FALSE(jump.isPlaying());
    Frames(1);  // 2.0 s: the second pass ends
    EXPECT_TRUE(jump.isPlaying());
}

// With nothing to wait for, the entry plays as soon as the call returns, before any frame has run.
TEST_F(SkeletonAnim, QueueOnAnEmptyTrackStartsNow) {
    auto e = anim->QueueAnimation("jump", false);
    EXPECT_TRUE(e.isPlaying());
    Frames(15);
    EXPECT_NEAR(RootY(), 1.0f, 1e-4);  // top of the jump at 0.25 s
}

// 120 frames are 2 s, well past the end of blink at 1 s, so a wave left in the queue would have
// started by then.
TEST_F(SkeletonAnim, SetDropsTheQueue) {
    anim->SetAnimation("jump", false);
    auto queued = anim->QueueAnimation("wave", true);
    anim->SetAnimation("blink", false);
    Frames(120);
    EXPECT_FALSE(queued.isPlaying());
    EXPECT_EQ(anim->current().name(), "blink");
}

// The arm rises from 0 to 90 degrees in half a second and comes back in the other half. After 75
// frames the track is at 1.25 s, 0.25 s into the second pass, so the arm is at 45 again. The
// completes come at 1 s and 2 s.
TEST_F(SkeletonAnim, ALoopingAnimationLoops) {
    anim->SetAnimation("wave", true);
    Frames(30);
    EXPECT_NEAR(ArmRotation(), 90.0f, 1e-3);
    Frames(45);  // 1.25 s: a quarter into the second pass
    EXPECT_NEAR(ArmRotation(), 45.0f, 1e-3);
    EXPECT_EQ(Count("complete wave"), 1);
    Frames(45);  // 2.0 s
    EXPECT_EQ(Count("complete wave"), 2);
}

// The track runs to 2.5 s, two and a half times the animation's length, yet it completes once and
// the arm stays at the last key's 0 degrees.
TEST_F(SkeletonAnim, AOneShotHoldsItsLastPose) {
    anim->SetAnimation("wave", false);
    Frames(30);
    EXPECT_NEAR(ArmRotation(), 90.0f, 1e-3);
    Frames(120);
    EXPECT_NEAR(ArmRotation(), 0.0f, 1e-3);
    EXPECT_EQ(Count("complete wave"), 1);
    EXPECT_TRUE(anim->current().isComplete());
}

// Events fire once per pass at their time, whatever the frame length, including frames that
// skip over several of them.
struct EventCase {
    // Also becomes the end of the test's name, so it must be unique in the table and hold letters,
    // digits and underscores only.
    const char* name;
    const char* animation;
    bool loop;
    double frame;  // seconds per frame
    int frameCount;
    std::vector<std::string> expected;  // "event:argument" or "complete name", in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// EventCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class SkeletonEvents : public SkeletonAnim, public ::testing::WithParamInterface<EventCase> {};

// The frame number is cut off at the '@', which lets cases with different frame lengths share one
// kind of expectation. Comparing whole lists catches an event that is missing, doubled or out of
// order.
TEST_P(SkeletonEvents, FireOncePerPassInOrder) {
    const EventCase& c = GetParam();
    anim->SetAnimation(c.animation, c.loop);
    Frames(c.frameCount, c.frame);
    std::vector<std::string> seen;
    for (auto& l : log) seen.push_back(l.substr(0, l.find('@')));
    EXPECT_EQ(seen, c.expected);
}

// Wave has its steps at 0.25 s and 0.75 s, jump its events at 0 s and 0.5 s. Looping wave for 150
// frames gives 2.5 s: two full passes and the left step at 2.25 s. Seven frames of a third of a
// second give 2.33 s and must yield the same list. Looping jump for 61 frames passes the ends at
// 0.5 s and 1.0 s, so "start:" comes a third time. Where two passes meet, the order is end event,
// complete, then the next pass's start event.
INSTANTIATE_TEST_SUITE_P(
    Skeleton, SkeletonEvents,
    ::testing::Values(
        EventCase{"one_shot", "wave", false, kFrame, 180, {"step:left", "step:right", "complete wave"}},
        EventCase{"loop_two_and_a_half_passes", "wave", true, kFrame, 150,
                  {"step:left", "step:right", "complete wave", "step:left", "step:right", "complete wave", "step:left"}},
        // One third of a second per frame: every frame skips over a quarter of a second or more.
        EventCase{"long_frames_skip_over_events", "wave", true, 1.0 / 3.0, 7,
                  {"step:left", "step:right", "complete wave", "step:left", "step:right", "complete wave", "step:left"}},
        // Events at the start and at the very end of a one-shot fire exactly once.
        EventCase{"events_at_zero_and_at_the_end", "jump", false, kFrame, 60, {"start:", "end:", "complete jump"}},
        EventCase{"start_event_every_pass", "jump", true, kFrame, 61,
                  {"start:", "end:", "complete jump", "start:", "end:", "complete jump", "start:"}}),
    [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

// The size is asserted first because log[0] must not be read from an empty log. The right step at
// 0.75 s falls on frame 15 + 30 = 45.
TEST_F(SkeletonAnim, EventsFireOnTheFrameThatReachesTheirTime) {
    anim->SetAnimation("wave", false);
    Frames(15);  // exactly 0.25 s
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "step:left@15");
    Frames(30);
    EXPECT_EQ(log[1], "step:right@45");
}

// Wave is replaced at 10 frames (0.167 s), before its first step at 0.25 s. The 120 frames that
// follow cover both step times.
TEST_F(SkeletonAnim, EventsOfAReplacedAnimationDoNotFire) {
    anim->SetAnimation("wave", false);
    Frames(10);
    anim->SetAnimation("blink", false);
    Frames(120);
    EXPECT_EQ(Count("step"), 0);
}

// At 10 frames the arm is at 30 degrees. The two frozen seconds are not made up afterwards: five
// more frames bring the track to 0.25 s, so the arm is at 45 and only the left step has fired.
TEST_F(SkeletonAnim, TimeScaleZeroFreezes) {
    anim->SetAnimation("wave", true);
    Frames(10);
    const float before = ArmRotation();
    anim->SetTimeScale(0);
    Frames(120);
    EXPECT_FLOAT_EQ(ArmRotation(), before);
    EXPECT_TRUE(log.empty());
    anim->SetTimeScale(1);
    Frames(5);  // 15 frames in total
    EXPECT_NEAR(ArmRotation(), 45.0f, 1e-3);
    EXPECT_EQ(log.size(), 1u);
}

// The two scales multiply. Thirty frames at 0.5 give 0.25 s of track time; fifteen more at 0.5 × 2
// run at normal speed and add another 0.25 s. Time's scale is global, so it is put back to 1 at
// the end.
TEST_F(SkeletonAnim, FollowsTheGameTimeScale) {
    anim->SetAnimation("wave", true);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_FLOAT_EQ(ArmRotation(), 0.0f);
    Time::SetTimeScale(0.5);
    Frames(30);  // 0.25 s of game time
    EXPECT_NEAR(ArmRotation(), 45.0f, 1e-3);
    anim->SetTimeScale(2);
    Frames(15);  // 0.25 s more at double speed: 0.5 s
    EXPECT_NEAR(ArmRotation(), 90.0f, 1e-3);
    Time::SetTimeScale(1);
}

// The first half shows that the queue does start by frame 40 when time runs. The second repeats it
// with the component frozen: a whole second of frames passes, but the wait is measured on the
// track, so wave never gets its turn.
TEST_F(SkeletonAnim, AQueuedChangeWaitsWhileFrozen) {
    anim->SetAnimation("jump", false);
    auto wave = anim->QueueAnimation("wave", true);
    Frames(40);
    EXPECT_TRUE(wave.isPlaying());
    anim->SetAnimation("jump", false);
    wave = anim->QueueAnimation("wave", true);
    anim->SetTimeScale(0);
    Frames(60);
    EXPECT_FALSE(wave.isPlaying());
}

TEST_F(SkeletonAnim, AnUnknownNameWarnsOnceAndTheCurrentAnimationGoesOn) {
    anim->SetAnimation("wave", true);
    Frames(6);
    // Created just before the bad call, so the count of one belongs to that call. It is still one
    // nine frames later, which shows that the warning is not repeated on each frame.
    testing_support::LogCapture logCapture;
    auto e = anim->SetAnimation("dance", false);
    EXPECT_FALSE(e);
    EXPECT_FLOAT_EQ(e.animationEnd(), 0.0f);  // safe to read
    EXPECT_EQ(logCapture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(logCapture.Contains("\"toy\""));
    EXPECT_TRUE(logCapture.Contains("\"dance\""));
    EXPECT_EQ(anim->current().name(), "wave");
    Frames(9);  // 15 frames in
    EXPECT_NEAR(ArmRotation(), 45.0f, 1e-3);
    EXPECT_EQ(logCapture.Count(LogLevel::Warning), 1);

    // Each bad call warns for itself, so a failed queue raises the count to two. The running wave
    // keeps its loop flag.
    EXPECT_FALSE(anim->QueueAnimation("dance", true));
    EXPECT_EQ(logCapture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(anim->current().loop());
}

// The tint multiplies each channel instead of replacing it. In the body's green, 128/255 × 0.5 is
// about 0.25, while its full red becomes 0.5.
TEST_F(SkeletonAnim, TintReachesEveryPart) {
    anim->SetAnimation("wave", true);
    anim->SetColor({0.5f, 0.5f, 0.5f, 1});
    std::vector<skeleton::Quad> quads;
    anim->CollectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].color.r, 0.5f);                   // body: slot white-red × tint
    EXPECT_NEAR(quads[0].color.g, 0.5f * 128 / 255.0f, 1e-4);  // slot colour #ff8080
    EXPECT_FLOAT_EQ(quads[1].color.r, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].color.g, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].color.a, 1.0f);
    // An attachment's own colour multiplies too, and a switched attachment is tinted as well.
    anim->SetAnimation("blink", false);
    Frames(30);
    // Emptied before collecting again, so the size check below counts the quads of one collection.
    quads.clear();
    anim->CollectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].attachment->name, "arm_up");
    EXPECT_NEAR(quads[1].color.r, 0.5f * 128 / 255.0f, 1e-4);
    EXPECT_FLOAT_EQ(quads[1].color.g, 0.5f);
}

// The object is moved to x = 10, yet the quads' corners stay in the skeleton's own space, with the
// body's left edge at -0.5. BoneWorldPosition does include the object, which puts the arm at 10 +
// 0.5.
TEST_F(SkeletonAnim, PartsSitAtTheirBonesAndFollowTheObject) {
    go->transform().SetLocalPosition({10, 0, 0});
    std::vector<skeleton::Quad> quads;
    anim->CollectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    // body: 1x2 with its pivot at the bottom middle, on the body bone at (0, 1).
    EXPECT_NEAR(quads[0].corners[0].x, -0.5f, 1e-5);
    EXPECT_NEAR(quads[0].corners[0].y, 1.0f, 1e-5);
    EXPECT_NEAR(quads[0].corners[2].x, 0.5f, 1e-5);
    EXPECT_NEAR(quads[0].corners[2].y, 3.0f, 1e-5);
    Vec3 arm;
    ASSERT_TRUE(anim->BoneWorldPosition("arm", arm));
    EXPECT_NEAR(arm.x, 10.5f, 1e-5);
    EXPECT_NEAR(arm.y, 2.5f, 1e-5);
    // Half way up the wave the arm points up: its far end is above the shoulder.
    anim->SetAnimation("wave", false);
    Frames(30);
    quads.clear();
    anim->CollectQuads(quads);
    // Seen from the arm bone, this corner is at (1, -0.25). A turn of +90 degrees takes (x, y) to
    // (-y, x), giving (0.25, 1), and the bone's position (0.5, 2.5) is added to that.
    EXPECT_NEAR(quads[1].corners[1].x, 0.5f + 0.25f, 1e-4);  // bottom-right corner after +90°
    EXPECT_NEAR(quads[1].corners[1].y, 2.5f + 1.0f, 1e-4);
    EXPECT_FALSE(anim->BoneWorldPosition("tail", arm));
}

TEST_F(SkeletonAnim, CrossFadeStartsFromThePoseOnScreen) {
    // Makes a copy of the toy whose default mix is 0.2 s. The 8 is the length of the text being
    // replaced; if the fixture's text no longer contained it, replace would throw out_of_range.
    assets.Resource("Animations/toy_mix", std::string(skeleton_test::kToy).replace(std::string(skeleton_test::kToy).find("\"mix\": 0"), 8, "\"mix\": 0.2"));
    ASSERT_TRUE(anim->SetSkeleton("toy_mix"));
    anim->SetAnimation("wave", false);
    Frames(30);
    ASSERT_NEAR(ArmRotation(), 90.0f, 1e-3);
    anim->SetAnimation("jump", false);  // jump leaves the arm at its setup angle 0
    // No frame has run since the change, so the fade must begin at the old pose and not jump to
    // the new one. It then takes 12 frames, 0.2 s.
    EXPECT_NEAR(ArmRotation(), 90.0f, 1e-3);
    float last = 90;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        EXPECT_LE(ArmRotation(), last + 1e-4) << "frame " << i;  // moves one way only
        last = ArmRotation();
    }
    EXPECT_NEAR(ArmRotation(), 0.0f, 1e-3);  // done after 0.2 s
}

// Jump ends on frame 30 and its handler starts wave from inside the callback. By frame 45 wave has
// run 15 frames, exactly the 0.25 s its left step needs. The name check keeps wave's own complete
// from setting it again.
TEST_F(SkeletonAnim, ListenersMaySetAnimations) {
    auto keep3 = anim->animationComplete().SubscribeGlobal([this](const std::string& name) {
        if (name == "jump") anim->SetAnimation("wave", false);
    });
    anim->SetAnimation("jump", false);
    Frames(31);
    EXPECT_EQ(anim->current().name(), "wave");
    Frames(14);
    EXPECT_EQ(Count("step:left"), 1);
}

TEST_F(SkeletonAnim, AListenerMayDestroyTheObject) {
    // Destroys the object from inside its own event. From then on anim points to a destroyed
    // component, so the test reads only go and the log. Clearing go keeps a second call from
    // destroying the object twice.
    auto keep4 = anim->animationEvent().SubscribeGlobal([this](const std::string&, const std::string&) {
        if (go) GameObject::DestroyImmediate(go);
        go = nullptr;
    });
    anim->SetAnimation("wave", true);
    anim->SetTimeScale(3);
    Frames(1, 1.0 / 3.0);  // a whole pass in one frame: the second event must not reach a dead object
    Frames(3);
    EXPECT_EQ(go, nullptr);
    EXPECT_EQ(Count("step"), 1);
}

// The content names no loop flag, and the start animation loops all the same. The alpha byte 80 is
// 128 of 255. At time scale 2, 15 frames cover 0.5 s of wave, where the arm is at its highest.
TEST_F(SkeletonAnim, ContentFieldsStartAnAnimation) {
    assets.Resource("Prefabs/Toy", R"({"name": "Toy", "components": [
        {"type": "SkeletonAnimation", "skeleton": "toy", "animation": "wave", "timeScale": 2, "color": "#ffffff80"}]})");
    GameObject* t = ContentLoader::Instantiate("Prefabs/Toy");
    ASSERT_NE(t, nullptr);
    auto* a = t->GetComponent<SkeletonAnimation>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->current().name(), "wave");
    EXPECT_TRUE(a->current().loop());
    EXPECT_FLOAT_EQ(a->color().a, 128 / 255.0f);
    Frames(15);  // twice as fast: half way through
    EXPECT_NEAR(a->pose()->bones[2].rotation, 90.0f, 1e-3);
}

// The prefab is inactive, so the call reaches the component before it has run. Its choice must win
// over the content's "wave", and jump must start from its beginning: 15 frames after the object is
// shown, the root is at the top.
TEST_F(SkeletonAnim, AHiddenSkeletonCanBeToldWhatToPlayBeforeItIsShown) {
    assets.Resource("Prefabs/Hidden", R"({"name": "Hidden", "active": false, "components": [
        {"type": "SkeletonAnimation", "skeleton": "toy", "animation": "wave"}]})");
    GameObject* h = ContentLoader::Instantiate("Prefabs/Hidden");
    ASSERT_NE(h, nullptr);
    auto* a = h->GetComponent<SkeletonAnimation>();
    auto e = a->SetAnimation("jump", false);  // the parachute is told to open as it is switched on
    ASSERT_TRUE(e);
    h->SetActive(true);
    Frames(15);
    EXPECT_EQ(a->current().name(), "jump") << "the content's start animation does not override it";
    EXPECT_NEAR(a->pose()->bones[0].y, 1.0f, 1e-4);
}

// The object is still created, with a component that has no skeleton data. Setting an animation
// then gives a false entry, frames run and no quads come out, all without adding to the one error
// from loading.
TEST_F(SkeletonAnim, ABrokenSkeletonFileIsReportedAndNothingCrashes) {
    assets.Resource("Animations/broken", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})");
    assets.Resource("Prefabs/Broken", R"({"name": "Broken", "components": [{"type": "SkeletonAnimation", "skeleton": "broken", "animation": "idle"}]})");
    testing_support::LogCapture logCapture;
    GameObject* b = ContentLoader::Instantiate("Prefabs/Broken");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(logCapture.Contains("broken.json: slots[0].bone: no bone named \"nope\"")) << logCapture.Errors();
    auto* a = b->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(a->data(), nullptr);
    EXPECT_FALSE(a->SetAnimation("idle", true));
    EXPECT_EQ(logCapture.Count(LogLevel::Error), 1) << "the broken file is reported once";
    Frames(3);
    std::vector<skeleton::Quad> quads;
    a->CollectQuads(quads);
    EXPECT_TRUE(quads.empty());
}

TEST_F(SkeletonAnim, AMissingSkeletonFileIsNamed) {
    testing_support::LogCapture logCapture;
    EXPECT_FALSE(anim->SetSkeleton("ghost"));
    EXPECT_TRUE(logCapture.Contains("Animations/ghost.json")) << logCapture.Errors();
    // A name that climbs out of the animation folder is refused as well; here just the result is
    // checked, not the message.
    EXPECT_FALSE(anim->SetSkeleton("../secret"));
}

// Zero asks for the next frame and kIdleForever for none. After 41 frames (0.68 s) the 0.5 s jump
// is over. The game's scale goes back to 1 before the component's is set to 0, so the last check
// depends on the component's scale alone.
TEST_F(SkeletonAnim, AsksForFramesWhileItMovesAndNotWhileItHoldsOrTimeStands) {
    anim->SetAnimation("jump", false);  // a one-shot of 0.5 s
    Frames(1);
    EXPECT_EQ(anim->IdleSeconds(), 0);
    Frames(40);
    EXPECT_EQ(anim->IdleSeconds(), kIdleForever) << "a one-shot that has ended holds its last pose";
    anim->SetAnimation("wave", true);
    Frames(1);
    EXPECT_EQ(anim->IdleSeconds(), 0);
    Frames(120);
    EXPECT_EQ(anim->IdleSeconds(), 0) << "a loop goes on";
    Time::SetTimeScale(0);
    EXPECT_EQ(anim->IdleSeconds(), kIdleForever) << "game time stands still";
    Time::SetTimeScale(1);
    anim->SetTimeScale(0);
    EXPECT_EQ(anim->IdleSeconds(), kIdleForever) << "its own time stands still";
}

}  // namespace
