#pragma once
// The engine's log: three levels, written to stderr with the game time, and raised as an
// event so a console or the headless report can listen.
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class LogLevel { Log, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text, std::string_view stack = {});

    // (level, text, stack trace). Stack traces are empty: C++ gives none cheaply.
    static Event<LogLevel, const std::string&, const std::string&>& Messages();

    // A line longer than kMaxLine (a 50 MB name, say) is cut there, with its full length.
    static constexpr size_t kMaxLine = 2000;
    static std::string Cut(std::string_view text, size_t limit = kMaxLine);

    // Tests silence stderr; the event is raised either way.
    static void SetEcho(bool echo);
};

}  // namespace engine
