/*
 * Turns each message into one stderr line stamped with the game time and one event for listeners.
 * The three level shortcuts go through Write, which cuts the text once and gives the same copy to
 * both outputs; the stack goes to the event alone, uncut.
 */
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

std::string Log::Cut(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Back to the start of a UTF-8 character, so the line stays valid text.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    // With limit 5, the 6 bytes of "abcdé" are cut at 4, because the é would be split; the note
    // comes on top of the limit.
    return std::string(text.substr(0, end)) + "… (cut: " + std::to_string(text.size()) + " bytes in all)";
}

void Log::Write(LogLevel level, std::string_view text, std::string_view stack) {
    std::string t = Cut(text), s(stack);
    if (g_echo) std::fprintf(stderr, "[%s %.3f] %s\n", LogLevelName(level), Time::time(), t.c_str());
    Messages().Raise(level, t, s);
}

void Log::Info(std::string_view text) { Write(LogLevel::Log, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

}  // namespace engine
