#pragma once
// Where work that must not hold up a frame runs: on a thread of its own where the platform has
// threads, else (a browser page that forbids them) in a queue the runner empties between
// frames, on the game's thread. A job queued in one frame has run when the next one starts.
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class BackgroundJobs {
public:
    // False in a browser build without threads: callers then Post instead of starting one.
    static constexpr bool ThreadsAllowed() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        return false;
#else
        return true;
#endif
    }

    // Queues `job` for the next pass between frames.
    static void Post(std::function<void()> job);
    // Queues a job that can only be moved (one holding a promise or a token).
    template <class F>
    static void PostMoved(F&& job) {
        auto held = std::make_shared<std::decay_t<F>>(std::forward<F>(job));
        Post([held] { (*held)(); });
    }
    // Runs every job queued so far (and those they queue, in the next call); the runner calls
    // this between frames. The number of jobs run.
    static int RunQueued();
    static int queued();
};

}  // namespace engine
