// When a window with a still screen may sleep, and until when: the rule the window's runner
// follows (Runner::IdleWait over Runtime::IdleSeconds), asked after headless frames, and the
// event wait that ends a sleep when input comes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Idle.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/seq/Seq.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenScale.h"
#include "render_support.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Owns the sequences and timers of a case; has no per-frame hooks of its own.
class IdleHost : public Component {
    ENGINE_COMPONENT(IdleHost)
};
ENGINE_REGISTER_COMPONENT(IdleHost);

// A per-frame hook that says nothing about itself.
class Spinner : public Component {
    ENGINE_COMPONENT(Spinner)
public:
    // Nothing tells the runtime when this hook could be skipped, so the case that adds it expects
    // an idle time of 0.
    void Update() override { transform().SetLocalPosition(transform().localPosition() + Vec3{0.01f, 0, 0}); }
};
ENGINE_REGISTER_COMPONENT(Spinner);

// Counts its fixed steps.
class Stepper : public Component {
    ENGINE_COMPONENT(Stepper)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
ENGINE_REGISTER_COMPONENT(Stepper);

// Length of one headless frame, a sixtieth of a second: six of them make the 0.1 s counted in the
// script test below.
constexpr double kFrame = Runner::kHeadlessFrame;

class Idle : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Scene("still", R"({"objects": [{"name": "Host", "components": [{"type": "IdleHost"}]}]})");
        RunOptions o;
        o.headless = true;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        // The end of the run is a deadline too. A minute lies far beyond the longest single wait,
        // so it does not decide the result in the tests that use this runner.
        o.runFor = 60;
        runner = std::make_unique<Runner>(o);
        ASSERT_TRUE(runner->Open("still"));
        runner->Step(2);  // the scene is active and started
        host = Runtime::Get().activeScene().FindComponent<IdleHost>();
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override { runner.reset(); }

    // Declared before the runner, so it is destroyed after it: the folder that the options point
    // into outlives the runner using it.
    testing_support::TempAssets assets;
    std::unique_ptr<Runner> runner;
    // Borrowed from the active scene, which owns it; it must not be used once that scene is gone.
    IdleHost* host = nullptr;
};

struct IdleCase {
    const char* name;
    // Game seconds per real second. A timer of 1 game second is due after 0.5 real seconds at 2,
    // and never at 0.
    double timeScale;
    std::function<void(IdleHost&)> setup;
    // Real seconds from the setup to the first moment anything needs a frame (kIdleForever: not
    // before input comes).
    double left;
};

// GoogleTest finds this overload by argument lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

Seq WaitGame(double s) { co_await Wait(s); }
Seq WaitReal(double s) { co_await WaitRealtime(s); }
// Asks to be resumed on each frame without end, so no sleep fits between two of its steps.
Seq EveryFrame() {
    for (;;) co_await NextFrame{};
}
// The runtime can learn the condition only by asking it, so this sequence needs frames even though
// the answer stays false.
Seq UntilNever() { co_await WaitUntil([] { return false; }); }

GameObject& Child(IdleHost& h, const char* name) { return *GameObject::Create(name, &h.gameObject()); }

// Returns the tween so that a case can still set its delay or ignoreTimeScale before the first
// frame runs it.
TweenScale& ScaleTween(IdleHost& h, float duration) {
    return *TweenScale::Begin(Child(h, "Tweened"), duration, {2, 2, 1});
}

// Used at both time scales: at 1 the new body is awake and needs frames, at 0 there is no game
// time for physics to step through.
void Body(IdleHost& h) {
    GameObject& g = Child(h, "Body");
    g.AddComponent<BoxCollider2D>();
    g.AddComponent<RigidBody2D>();
}

// The names become test names, so they must be unique and made of letters and digits. Cases at
// scale 0 show which clock a thing runs on: work on game time falls to kIdleForever, while
// WaitReal(0.5) still counts 0.5 s and a tween with ignoreTimeScale still needs the next frame.
const IdleCase kCases[] = {
    {"NothingAtAll", 1, [](IdleHost&) {}, kIdleForever},
    {"ATimerInOneSecond", 1, [](IdleHost& h) { h.Invoke("later", 1.0, [] {}); }, 1.0},
    {"ATimerAtTimeScaleTwo", 2, [](IdleHost& h) { h.Invoke("later", 1.0, [] {}); }, 0.5},
    {"ATimerWhileGameTimeStands", 0, [](IdleHost& h) { h.Invoke("later", 1.0, [] {}); }, kIdleForever},
    {"ASequenceWaitingHalfASecond", 1, [](IdleHost& h) { h.StartSequence(WaitGame(0.5)); }, 0.5},
    {"ARealTimeWaitWhileGameTimeStands", 0, [](IdleHost& h) { h.StartSequence(WaitReal(0.5)); }, 0.5},
    {"ASequenceWaitingEveryFrame", 1, [](IdleHost& h) { h.StartSequence(EveryFrame()); }, 0},
    {"ASequenceWaitingForACondition", 1, [](IdleHost& h) { h.StartSequence(UntilNever()); }, 0},
    {"ARunningUiTween", 1, [](IdleHost& h) { ScaleTween(h, 1); }, 0},
    {"AUiTweenWhileGameTimeStands", 0, [](IdleHost& h) { ScaleTween(h, 1); }, kIdleForever},
    {"AUiTweenOnRealTimeWhileGameTimeStands", 0, [](IdleHost& h) { ScaleTween(h, 1).ignoreTimeScale = true; }, 0},
    {"AUiTweenInItsDelay", 1, [](IdleHost& h) { ScaleTween(h, 1).delay = 0.5f; }, 0.5},
    {"ARunningPathTween", 1, [](IdleHost& h) { Tweens::MoveBy(Child(h, "Moved"), Axis::X, 3, 1); }, 0},
    {"APathTweenWhileGameTimeStands", 0, [](IdleHost& h) { Tweens::MoveBy(Child(h, "Moved"), Axis::X, 3, 1); }, kIdleForever},
    {"APathTweenInItsDelay", 1, [](IdleHost& h) { Tweens::MoveBy(Child(h, "Moved"), Axis::X, 3, 1).SetDelay(0.5); }, 0.5},
    {"AComponentWithItsOwnUpdate", 1, [](IdleHost& h) { Child(h, "Spins").AddComponent<Spinner>(); }, 0},
    {"AnAwakeBody", 1, Body, 0},
    {"ABodyWhileGameTimeStands", 0, Body, kIdleForever},
};

class IdleRule : public Idle, public ::testing::WithParamInterface<IdleCase> {};

// Checks two layers: Runtime::IdleSeconds gives the earliest deadline without a cap, and
// Runner::IdleWait gives the same limited to kMaxIdleWait.
TEST_P(IdleRule, TheLoopSleepsUntilTheEarliestDeadline) {
    const IdleCase& c = GetParam();
    // Set before the setup, so that the one frame below passes wholly at this scale.
    Time::SetTimeScale(c.timeScale);
    c.setup(*host);
    // One frame lets new components and sequences begin. It also uses up kFrame of the time left,
    // which the checks below subtract.
    runner->Step();
    std::string why;
    const double idle = Runtime::Get().IdleSeconds(&why);
    if (c.left == kIdleForever) {
        EXPECT_EQ(idle, kIdleForever) << why;
        EXPECT_DOUBLE_EQ(runner->IdleWait(), Runner::kMaxIdleWait) << "a still screen still looks up now and then";
    } else if (c.left == 0) {
        EXPECT_EQ(idle, 0) << why;
        EXPECT_EQ(runner->IdleWait(), 0);
    } else {
        // A wait of 0.5 s has 0.5 - 1/60, about 0.483 s, left after the step. IdleWait then cuts
        // that to its cap, so a long deadline is reached in several sleeps.
        EXPECT_NEAR(idle, c.left - kFrame, 1e-9) << why;
        EXPECT_NEAR(runner->IdleWait(), std::min(c.left - kFrame, Runner::kMaxIdleWait), 1e-9);
    }
}

// The last argument names each instance after its case, so a failure or a filter shows the case's
// name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, IdleRule, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

TEST_F(Idle, ATimerIsMetOnTimeAfterTheSleepsItAllows) {
    // A window following the rule: frames of the length it allows, as a sleep would make them.
    int fired = 0;
    host->Invoke("later", 1.0, [&] { ++fired; });
    const double start = Time::unscaledTime();
    int frames = 0;
    // The bound only stops a timer that never fires from hanging the test: 200 frames of kFrame
    // already cover more than 3 s.
    while (!fired && frames < 200) {
        const double wait = runner->IdleWait();
        // A wait of 0 still has to move time forward, so a frame is at least kFrame long. This may
        // overshoot the timer by up to one frame, hence the tolerance of kFrame below.
        Runtime::Get().Frame(std::max(wait, kFrame));
        ++frames;
    }
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(Time::unscaledTime() - start, 1.0, kFrame) << "game time kept pace with the clock";
    EXPECT_LE(frames, 6) << "about four sleeps of a quarter second, not sixty frames";
}

// Time slept on purpose moves game time but must not be made up in physics steps, or waking would
// cost a burst of them.
TEST_F(Idle, TheFrameAfterAWaitOwesNoFixedStepsForIt) {
    auto* stepper = Child(*host, "Stepper").AddComponent<Stepper>();
    runner->Step();  // started
    // The steps due come from frame minus waited. 0.25 s with no wait owes 12 whole steps and is
    // cut to 8; 0.25 - 0.25 owes none; 0.25 - 0.19 leaves 0.06 s, which is 3 steps.
    struct Case {
        double frame, waited;
        int steps;
    };
    // Fixed steps of 0.02 s, at most 8 a frame.
    for (const Case& c : {Case{0.25, 0, 8}, Case{0.25, 0.25, 0}, Case{0.25, 0.19, 3}}) {
        // Cleared here, after the zero-length frame that ended the previous case, so that a step
        // run there is not counted.
        stepper->steps = 0;
        const double before = Time::time();
        Runtime::Get().Frame(c.frame, c.waited);
        EXPECT_EQ(stepper->steps, c.steps) << c.frame << " s, " << c.waited << " of them waited";
        EXPECT_NEAR(Time::time() - before, c.frame, 1e-12) << "game time covers the wait";
        Runtime::Get().Frame(0, 0);  // no step left owing from this case
    }
}

TEST_F(Idle, InputKeepsTheLoopAwakeUntilItIsOver) {
    // The screen must be idle beforehand, or the zeros below would prove nothing about input.
    ASSERT_GT(runner->IdleWait(), 0);
    runner->Down(1, {10, 10});
    EXPECT_EQ(runner->IdleWait(), 0) << "input queued for the next frame";
    runner->Step(3);
    EXPECT_EQ(runner->IdleWait(), 0) << "a finger held down";
    // Lifting the finger does not free the loop at once: one frame has to report the end of the
    // touch and another has to drop it.
    runner->Up(1, {10, 10});
    runner->Step();  // the finger's end is seen
    runner->Step();  // and it is gone
    EXPECT_GT(runner->IdleWait(), 0);
}

TEST_F(Idle, TheEndOfTheRunAndTheScriptAreDeadlinesToo) {
    testing_support::TempAssets more;
    more.Scene("still", R"({"objects": [{"name": "Host", "components": [{"type": "IdleHost"}]}]})");
    more.Write("script.txt", "at 0.2 key escape\n");
    RunOptions o;
    o.headless = true;
    o.assets = more.root();
    o.dataDir = more.root() / "data";
    o.script = more.root() / "script.txt";
    o.runFor = 0.3;
    // Destroys the old runner first. The assignment alone would build the new one while the old
    // still lived, and both work on the one Runtime.
    runner.reset();
    runner = std::make_unique<Runner>(o);
    ASSERT_TRUE(runner->Open("still"));
    runner->Step(6);  // 0.1 s
    EXPECT_NEAR(runner->IdleWait(), 0.1, 1e-9) << "the script's key at 0.2 s";
    // Moves past the key at 0.2 s to about 0.25 s, so the end of the run at 0.3 s is now the
    // nearest deadline, some 0.05 s away and below the cap.
    runner->StepSeconds(0.15);
    EXPECT_NEAR(runner->IdleWait(), 0.3 - Time::unscaledTime(), 1e-9) << "the end of the run";
}

TEST(IdleDrawing, AFrameThatDrewIsFollowedByAnother) {
    // Nothing here says it moves: only the drawing tells that the screen changed.
    testing_support::TempAssets assets;
    render_test::WritePicture(assets.root() / "resources/Textures/white.png", 16, 16, 0xffffffff);
    assets.Scene("s", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "backgroundColor": "#204080"}]},
        {"name": "Box", "scale": [10, 10, 1], "components": [{"type": "SpriteRenderer", "sprite": "white"}]}]})");
    RunOptions o;
    o.headless = true;
    o.wantScreenshots = true;  // drawn offscreen
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("s"));
    runner.Step(3);
    EXPECT_GT(runner.IdleWait(), 0) << "drawn once, then still";
    GameObject* box = Runtime::Get().activeScene().Find("Box");
    ASSERT_NE(box, nullptr);
    // Set from outside, with no tween, sequence or Update involved, so IdleSeconds has no moving
    // thing to report.
    box->transform().SetPosition({2, 0, 0});
    runner.Step();
    EXPECT_EQ(runner.IdleWait(), 0) << "the frame drew the move";
    // This frame draws the same picture as the one before, and that is what lets the loop sleep
    // again.
    runner.Step();
    EXPECT_GT(runner.IdleWait(), 0);
}

TEST(IdleEvents, AKeyEndsTheWaitAndTheNextFrameSeesIt) {
    std::unique_ptr<Window> window = Window::Open(320, 240, "idle");
    ASSERT_TRUE(window);
    window->PumpEvents();  // what opening the window queued
    Input::Reset();
    EXPECT_FALSE(Window::WaitForEvent(0.001)) << "nothing queued: the wait runs out";
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Were the key not to end the wait, this would take a minute and say false.
    EXPECT_TRUE(Window::WaitForEvent(60));
    // The input frame begins before the events are pumped, so the press counts as new in this
    // frame. The wait must have left the key in the queue for the pump to find it.
    Input::BeginFrame();
    window->PumpEvents();
    EXPECT_TRUE(Input::backKeyDown()) << "the frame after the wait gets the key";
    // Input is shared by the whole process; without this the pressed key would carry over into
    // later tests.
    Input::Reset();
}

}  // namespace
