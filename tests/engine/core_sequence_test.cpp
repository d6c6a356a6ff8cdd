// Sequences and named timers: waits on game and real time, ownership, cancellation, time scale.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/seq/Scheduler.h"
#include "engine/seq/Seq.h"

using namespace engine;

namespace {

// Coroutine sequences and named timers are started on a component, frames are stepped by hand, and
// the tests check what ran and on which frame. The empty component serves as the owner, since
// stopping, deactivating or destroying it must end its sequences. The fixture resets the shared
// runtime around each test and advances it by a fixed sixtieth of a second, so due times turn into
// exact frame counts. The bodies are lambdas that mostly capture locals by reference, so both the
// lambda and those locals must outlive the sequence.
class Host : public Component {
    ENGINE_COMPONENT(Host)
};

// Sets a flag when the frame that holds it is destroyed.
struct Guard {
    // Points at a bool outside the coroutine, which must outlive the guard because the destructor
    // writes through it unchecked.
    bool* flag;
    ~Guard() { *flag = true; }
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset also restarts the frame count, which lets tests expect absolute frame numbers.
        Runtime::Get().Reset();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override { Runtime::Get().Reset(); }
    void Frame() { Runtime::Get().Frame(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Not an owning pointer: once a test destroys the object, it must not be used again.
    Host* host = nullptr;
};

TEST_F(Sequences, RunAtOnceUntilTheFirstWaitAndResumeOnTheDueFrame) {
    std::vector<std::pair<std::string, std::int64_t>> log;
    auto seq = [&]() -> Seq {
        log.push_back({"begin", Time::frameCount()});
        co_await Wait(0.3);
        log.push_back({"0.3 s", Time::frameCount()});
        // A wait of zero still gives up the current frame: it resumes on frame 20, not at once on
        // frame 19.
        co_await Wait(0);
        log.push_back({"next frame", Time::frameCount()});
        co_await NextFrame{};
        log.push_back({"next frame again", Time::frameCount()});
    };
    Frame();  // frame 1
    host->StartSequence(seq());
    // The body has run up to its first wait inside StartSequence, without a frame being stepped.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].second, 1);
    Frames(30);
    ASSERT_EQ(log.size(), 4u);
    // 0.3 s at 60 frames per second is 18 frames after frame 1, on every run.
    EXPECT_EQ(log[1].second, 19);
    EXPECT_EQ(log[2].second, 20);
    EXPECT_EQ(log[3].second, 21);
}

TEST_F(Sequences, AWaitMadeDuringUpdateDoesNotResumeInTheSameFrame) {
    int resumed = 0;
    auto seq = [&]() -> Seq {
        co_await NextFrame{};
        ++resumed;
    };
    host->StartSequence(seq());
    EXPECT_EQ(resumed, 0);
    Frame();
    EXPECT_EQ(resumed, 1);
}

TEST_F(Sequences, DestroyingTheOwnerDestroysTheSuspendedFrame) {
    bool destroyed = false, continued = false;
    auto seq = [&]() -> Seq {
        Guard g{&destroyed};
        co_await Wait(1.0);
        continued = true;
    };
    host->StartSequence(seq());
    // Ten frames are about 0.17 s, so the sequence is still suspended in its one-second wait when
    // the owner goes.
    Frames(10);
    GameObject::Destroy(&host->gameObject());
    // Destroy is followed by a frame before the guard is checked, unlike DestroyImmediate further
    // down.
    Frame();
    EXPECT_TRUE(destroyed);
    // Two seconds pass, well beyond the moment the wait would have ended.
    Frames(120);
    EXPECT_FALSE(continued);
    EXPECT_EQ(Scheduler::Get().liveCount(), 0u);
}

TEST_F(Sequences, ASequenceMayStopItsOwnOwnersSequencesWhileItRuns) {
    bool selfDestroyed = false, otherDestroyed = false, after = false;
    auto other = [&]() -> Seq {
        Guard g{&otherDestroyed};
        co_await Wait(5);
    };
    auto stopper = [&]() -> Seq {
        Guard g{&selfDestroyed};
        co_await Wait(0.1);
        // The caller is among the sequences being stopped. Destroying a coroutine that is not
        // suspended is undefined behaviour, so its own frame has to wait, while the other one,
        // parked in its wait, is destroyed before this call returns.
        host->StopAllSequences();
        // Still running: the frame is destroyed only once it suspends.
        EXPECT_FALSE(selfDestroyed);
        EXPECT_TRUE(otherDestroyed);
        after = true;
        // Suspending here is what lets the stopped sequence be destroyed and its guard set the
        // flag.
        co_await Wait(1);
        ADD_FAILURE() << "resumed after being stopped";
    };
    // Started first, so it is already suspended when the stopper acts at 0.1 s, six frames in.
    host->StartSequence(other());
    host->StartSequence(stopper());
    Frames(20);
    EXPECT_TRUE(after);
    EXPECT_TRUE(selfDestroyed);
    EXPECT_EQ(host->RunningSequenceCount(), 0);
}

TEST_F(Sequences, ASequenceMayDestroyItsOwnerImmediately) {
    bool destroyed = false;
    auto seq = [&]() -> Seq {
        Guard g{&destroyed};
        co_await NextFrame{};
        // The host pointer dangles from here on, so neither the body nor the test uses it again.
        GameObject::DestroyImmediate(&host->gameObject());
        co_await NextFrame{};
        ADD_FAILURE() << "resumed after its owner was destroyed";
    };
    host->StartSequence(seq());
    Frames(3);
    EXPECT_TRUE(destroyed);
}

TEST_F(Sequences, DeactivatingTheOwnerStopsItsSequences) {
    bool destroyed = false;
    auto seq = [&]() -> Seq {
        Guard g{&destroyed};
        co_await Wait(1);
    };
    host->StartSequence(seq());
    host->gameObject().SetActive(false);
    // No frame is stepped in between: deactivation itself must destroy the suspended coroutine.
    EXPECT_TRUE(destroyed);
}

TEST_F(Sequences, TimeScaleZeroFreezesGameTimeButNotRealTimeOrFrames) {
    int game = 0, real = 0, frame = 0, invoked = 0;
    // A lambda coroutine keeps its captures in the lambda object: name it so that it
    // outlives the sequence.
    auto onGame = [&]() -> Seq {
        co_await Wait(0.1);
        ++game;
    };
    auto onReal = [&]() -> Seq {
        co_await WaitRealtime(0.1);
        ++real;
    };
    auto onFrame = [&]() -> Seq {
        co_await NextFrame{};
        ++frame;
    };
    host->StartSequence(onGame());
    host->StartSequence(onReal());
    host->StartSequence(onFrame());
    host->Invoke("Tick", 0.1, [&] { ++invoked; });
    Time::SetTimeScale(0);
    // Thirty frames are 0.5 s of real time but no game time, so only the real-time wait and the
    // frame wait can finish.
    Frames(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(invoked, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(frame, 1);
    Time::SetTimeScale(1);
    // The frozen wait and timer still have their 0.1 s to go, which is six frames; ten leave a
    // margin.
    Frames(10);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(invoked, 1);
}

TEST_F(Sequences, WaitsForConditionsChildSequencesAndTheEndOfTheFrame) {
    std::vector<std::string> order;
    bool ready = false;
    auto child = [&]() -> Seq {
        order.push_back("child begins");
        co_await Wait(0.05);
        order.push_back("child ends");
    };
    auto parent = [&]() -> Seq {
        // The child runs at once up to its own first wait, so its first entry exists before
        // StartSequence returns to the test.
        co_await child();
        order.push_back("after child");
        co_await WaitUntil([&] { return ready; });
        order.push_back("ready");
        co_await EndOfFrame{};
        order.push_back("end of frame");
    };
    host->StartSequence(parent());
    EXPECT_EQ(order, (std::vector<std::string>{"child begins"}));
    // The child's 0.05 s wait is three frames, so five are enough for it to end and for the parent
    // to reach the condition, which is still false.
    Frames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"child begins", "child ends", "after child"}));
    ready = true;
    // One frame must do both steps: the condition is found true, then the end-of-frame wait
    // resumes within that same frame.
    Frame();
    EXPECT_EQ(order.back(), "end of frame");

    // Waiting for a sequence by handle, including one that is stopped instead of ending.
    bool waited = false;
    SeqHandle longOne = host->StartSequence([]() -> Seq { co_await Wait(100); }());  // captures nothing
    auto waiter = [&]() -> Seq {
        // This wait ends when the handle is no longer running, whether the sequence finished or
        // was stopped.
        co_await WaitFor(longOne);
        waited = true;
    };
    host->StartSequence(waiter());
    Frames(2);
    EXPECT_TRUE(longOne.Running());
    EXPECT_FALSE(waited);
    host->StopSequence(longOne);
    Frame();
    EXPECT_FALSE(longOne.Running());
    EXPECT_TRUE(waited);
}

TEST_F(Sequences, NamedTimersOnceRepeatingCancelledAndAsked) {
    std::vector<std::string> calls;
    host->Invoke("Once", 0.5, [&] { calls.push_back("once"); });
    // The first number is the delay and the second the interval: ticks fall on frames 12, 27, 42
    // and so on.
    host->InvokeRepeating("Tick", 0.2, 0.25, [&] { calls.push_back("tick"); });
    EXPECT_TRUE(host->IsInvoking("Once"));
    EXPECT_TRUE(host->IsInvoking("Tick"));
    EXPECT_FALSE(host->IsInvoking("Other"));
    Frames(12);  // 0.2 s
    EXPECT_EQ(calls, (std::vector<std::string>{"tick"}));
    Frames(18);  // 0.5 s: tick at 0.45, then once
    EXPECT_EQ(calls, (std::vector<std::string>{"tick", "tick", "once"}));
    // A timer that fires once gives up its name afterwards.
    EXPECT_FALSE(host->IsInvoking("Once"));
    host->CancelInvoke("Tick");
    EXPECT_FALSE(host->IsInvoking("Tick"));
    // One second would have held four more ticks, on frames 42, 57, 72 and 87, had the cancel not
    // worked.
    Frames(60);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Sequences, TimersDieWithTheirOwner) {
    int calls = 0;
    host->InvokeRepeating("Tick", 0.1, 0.1, [&] { ++calls; });
    // Seven frames lie between the first tick on frame 6 and the second on frame 12.
    Frames(7);
    EXPECT_EQ(calls, 1);
    GameObject::Destroy(&host->gameObject());
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(Sequences, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject().SetActive(false);
    bool ran = false;
    auto body = [&]() -> Seq {
        ran = true;
        // Without a wait in the body, this is what makes the lambda a coroutine.
        co_return;
    };
    // Calling the lambda only creates the coroutine; its body does not start until a sequence is
    // accepted, so a refusal leaves the flag false. The returned handle can still be asked and
    // reports that nothing is running.
    SeqHandle h = host->StartSequence(body());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.Running());
}

}  // namespace
