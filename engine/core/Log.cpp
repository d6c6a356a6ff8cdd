#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Time.h"

namespace engine {

namespace {
bool g_echo = true;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

Event<LogLevel, const std::string&, const std::string&>& Log::Messages() {
    static Event<LogLevel, const std::string&, const std::string&> event;
    return event;
}

void Log::SetEcho(bool echo) { g_echo = echo; }

void Log::Write(LogLevel level, std::string_view text, std::string_view stack) {
    std::string t(text), s(stack);
    if (g_echo) std::fprintf(stderr, "[%s %.3f] %s\n", LogLevelName(level), Time::time(), t.c_str());
    Messages().Raise(level, t, s);
}

void Log::Info(std::string_view text) { Write(LogLevel::Log, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

}  // namespace engine
