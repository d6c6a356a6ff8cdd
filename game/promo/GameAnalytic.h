#pragma once
// The game's single entry point for analytics events: plain named events, no parameters.
// The event names the game sends are built by their callers (scene entries and exits, islands,
// levels, battles, the assembly scene, taps on promoted apps).
#include <string>

namespace game {

class GameAnalytic {
public:
    // Sends one event. A failure of the service is logged with the "[Analytics] " prefix and
    // never reaches the caller; nothing is retried or queued.
    static void LogEvent(const std::string& name);
};

}  // namespace game
