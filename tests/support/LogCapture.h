/*
 * Subscribes to the engine's log on construction and keeps each message with its level, in order
 * of arrival, for a test to count or search.
 */
#pragma once
// Collects log lines while alive.
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    LogCapture() {
        sub_ = engine::Log::Messages().SubscribeGlobal(
            [this](engine::LogLevel l, const std::string& t, const std::string&) { lines.push_back({l, t}); });
    }
    // The callback writes through this, so the subscription must end before the lines are
    // destroyed.
    ~LogCapture() { sub_.Reset(); }

    int Count(engine::LogLevel level) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& l : lines) n += l.level == level;
        return n;
    }
    bool Contains(const std::string& part) const {
        for (auto& l : lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Joins the error lines, one per row; empty when there were none.
    std::string Errors() const {
        std::string out;
        for (auto& l : lines)
            if (l.level == engine::LogLevel::Error) out += l.text + "\n";
        return out;
    }
    std::vector<Line> lines;

private:
    engine::Subscription sub_;
};

}  // namespace testing_support
