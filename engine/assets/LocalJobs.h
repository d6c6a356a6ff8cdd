#pragma once
// Background work that only reads local files: file:// downloads, hits of the download
// cache, entries read from an open bundle. Each such job is counted from the moment it is
// handed to a worker until its result is ready.
//
// A headless run waits for these jobs at the start of every frame, so a local job started in
// one frame is always done when the next frame polls it, however busy the machine is. That
// keeps a headless run a function of its content, seed and script. Network jobs are not
// counted: they keep real time.
#include <chrono>
#include <cstdint>

namespace engine {

class LocalJobs {
public:
    // Called on the thread that hands the job over, before the worker can finish it.
    static void Begin();
    // Called by the worker once the result is visible to the polling thread.
    static void End();
    static int pending();
    // Blocks until no local job is under way or `limit` has passed; true when none is left.
    static bool WaitIdle(std::chrono::milliseconds limit);

    // Set by a headless run: a job is then never seen done in the frame it was started in,
    // even when its worker happens to be that quick, so every run sees it in the next one.
    static void SetFrameBound(bool on);
    // Whether a job started in `startFrame` may be seen done now.
    static bool Visible(std::int64_t startFrame);
    static std::int64_t Now();

    // A counted job: Begin on construction, End when released (or destroyed unreleased).
    class Token {
    public:
        Token() { Begin(); }
        ~Token() { Release(); }
        Token(Token&& o) noexcept : live_(o.live_) { o.live_ = false; }
        Token& operator=(Token&&) = delete;
        Token(const Token&) = delete;
        void Release() {
            if (live_) End();
            live_ = false;
        }

    private:
        bool live_ = true;
    };
};

}  // namespace engine
