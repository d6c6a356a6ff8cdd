/*
 * Counts local background jobs under one mutex and lets a waiting thread sleep until the count
 * reaches zero, while a separate flag makes Visible hide a job for the frame it started in.
 */
#include "engine/assets/LocalJobs.h"

#include <condition_variable>
#include <mutex>

#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int pending = 0;
};
// Never destroyed: a worker may still end a job while the program exits.
State& S() {
    static State* s = new State;
    return *s;
}
bool g_frameBound = false;  // main thread only
}  // namespace

void LocalJobs::SetFrameBound(bool on) { g_frameBound = on; }
std::int64_t LocalJobs::Now() { return std::int64_t(Time::frameCount()); }
// With the flag on, a job started in frame 7 stays hidden while Now() is 7 and shows from frame 8.
bool LocalJobs::Visible(std::int64_t startFrame) { return !g_frameBound || Now() != startFrame; }

void LocalJobs::Begin() {
    std::lock_guard lock(S().mutex);
    ++S().pending;
}

void LocalJobs::End() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        // An unmatched End must not take the count below zero, since WaitIdle waits for exactly
        // zero.
        if (s.pending > 0) --s.pending;
    }
    s.idle.notify_all();
}

int LocalJobs::pending() {
    std::lock_guard lock(S().mutex);
    return S().pending;
}

bool LocalJobs::WaitIdle(std::chrono::milliseconds limit) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    return s.idle.wait_for(lock, limit, [&] { return s.pending == 0; });
}

}  // namespace engine
