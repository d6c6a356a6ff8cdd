#pragma once
// What a run did, for the headless report: scenes activated, log lines, and sections that
// other systems add (sounds, analytics). Recording is off unless a run asks for it.
//
// Shapes (kept stable; scripts outside the tests read them):
//   {"scene": name, "scenes": [{"name", "t"}], "log": [{"level", "text", "t"}],
//    "sounds": [{"clip", "t", "loop", "volume"}], "analytics": [{"event", "t"}]}
// A window run adds "frames": [{"count", "medianMs", "p99Ms", "maxMs"}], the time between frame
// starts after its first second, and "window": [{"x", "y", "width", "height", "usable"}], where
// its window opened on the display's usable area ("usable": [x, y, width, height]).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class RunReport {
public:
    static void Start();  // begins recording (subscribes to the log and scene changes)
    static void Stop();
    static bool recording();
    // Appends an entry to a section; a no-op while not recording.
    static void Add(const std::string& section, nlohmann::json entry);
    static nlohmann::json Build();
    static void Clear();
};

}  // namespace engine
