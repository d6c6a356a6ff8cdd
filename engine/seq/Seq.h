#pragma once
// Sequences: timed behaviour written as C++20 coroutines that read like numbered steps.
//
//   engine::Seq Logo::Intro() {
//       App::MgrAudio().Play("loading_animation", false, 1, 1);
//       co_await engine::Wait(0.3);   // game time
//       canClick = true;
//   }
//   StartSequence(Intro());          // owned by the component
//
// A sequence runs at once until its first wait. It belongs to the component that started it:
// stopping that component's sequences, deactivating its object or destroying it destroys
// the suspended frame. A sequence may stop its own owner's sequences, or destroy its owner,
// while it runs: its frame is destroyed only once it has suspended or returned.
//
// Write sequences as member functions (or free functions taking their state as parameters).
// A lambda coroutine keeps its captures in the lambda object, not in the frame: a lambda
// that is called in place (`StartSequence([&]() -> Seq {...}())`) dangles after its first wait.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

// Identifies a started sequence; stays valid (and reads as not running) after it ends.
struct SeqHandle {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;  // 0: no sequence
    bool Running() const;
    explicit operator bool() const { return Running(); }
};

class [[nodiscard]] Seq {
public:
    struct promise_type {
        std::uint32_t slot = 0;
        Seq get_return_object() { return Seq(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Seq() = default;
    explicit Seq(Handle h) : h_(h) {}
    Seq(Seq&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Seq& operator=(Seq&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Seq() {
        if (h_) h_.destroy();  // never started
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

    // co_await on a sequence that has not been started: start it under the same owner
    // and resume when it has ended.
    struct Awaiter {
        Seq* seq;
        SeqHandle child{};
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{this}; }

private:
    Handle h_;
};

// --- Waits -----------------------------------------------------------------------------

// Seconds of game time (scaled; stands still at time scale 0). 0 or less: the next frame.
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of real time, unaffected by the time scale.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const;
    void await_resume() const noexcept {}
};

// After this frame's rendering and GUI, before deferred destroys.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked at once, then once per frame (after Update) until it holds.
//
// The condition must be trivially destructible: capture `this`, references or plain
// pointers, not shared pointers or strings by value. g++ 12 destroys a closure that is a
// temporary of a co_await expression twice, which frees what such captures own while the
// sequence still waits (a heap-use-after-free under ASan). The check below turns that into a
// compile error.
struct WaitUntil {
    std::function<bool()> condition;
    template <typename F>
    explicit WaitUntil(F c) : condition(std::move(c)) {
        static_assert(std::is_trivially_destructible_v<F>,
                      "WaitUntil: capture pointers or references only (see the note above WaitUntil)");
    }
    bool await_ready() const { return condition(); }
    void await_suspend(Seq::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    template <typename F>
    explicit WaitWhile(F c) : WaitUntil([c] { return !c(); }) {}
};

// Until another sequence has ended (or was stopped).
struct WaitFor {
    SeqHandle other;
    explicit WaitFor(SeqHandle h) : other(h) {}
    bool await_ready() const { return !other.Running(); }
    void await_suspend(Seq::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
