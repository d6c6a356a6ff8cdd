#pragma once
// Named events for the analytics service.
//
// Each event is
//   - appended as one JSON line {"event", "time" (UTC, ISO 8601), "session"} to
//     analytics.jsonl in the data folder (Paths::DataDir()),
//   - added to the headless run report ("analytics": {"event", "t"}),
//   - and, when an endpoint is set, posted there once (the same JSON as the body) by a
//     background sender, so that a slow or dead server never holds up a frame.
// Nothing is retried or kept for later: an event whose file write or post fails is logged as a
// warning beginning with "[Analytics] " and dropped. No failure ever reaches the caller.
//
// Call from the main thread. Failures of posts are reported by the sender thread and logged on
// the main thread: at the end of every frame of a run (a backend of the runner) and whenever
// an event is logged.
#include <chrono>
#include <string>
#include <string_view>

namespace engine {

class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kLogPrefix = "[Analytics] ";

    static void LogEvent(std::string_view name);

    // Where events are posted. Only http:// and https:// addresses are accepted; an empty
    // address turns posting off. Any other address is refused with a warning, posting is then
    // off, and the result is false.
    static bool SetEndpoint(std::string_view url);
    static std::string endpoint();

    // Random, 16 hex digits, new for every run of the program.
    static std::string sessionId();

    // The longest one post may take, connecting included (default 10 s).
    static void SetPostTimeout(std::chrono::milliseconds timeout);

    // Logs what the sender has reported since the last call.
    static void Poll();
    // Waits until every post handed over has finished or the time is up, then polls.
    // True when nothing is left under way. For tests and tools; the game never waits.
    static bool WaitIdle(std::chrono::milliseconds limit);
    // At the end of a run: waits at most `limit` for the posts under way, then drops what is
    // left with one warning naming the count. True when nothing was dropped.
    static constexpr std::chrono::milliseconds kExitBound{1500};
    static bool Flush(std::chrono::milliseconds limit);
    // Stops the sender thread: posts still waiting or on the wire are dropped (and logged).
    // The thread is also stopped and joined at exit; a later post starts it again.
    static void Shutdown();
};

}  // namespace engine
