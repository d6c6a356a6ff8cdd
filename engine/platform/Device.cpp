/*
 * Answers questions about the device from SDL, the environment, the clock and the desktop's
 * user-dirs file. The date is the one answer with state: a date fixed by SetLocalDate comes first,
 * then the command line's, then the clock. The text answers use an empty string for "unknown",
 * except the date, which always falls back to the clock.
 */
#include "engine/platform/Device.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"

namespace engine {

std::string PlatformName() { return SDL_GetPlatform(); }

std::string SystemLanguageCode() {
    // SDL reads the desktop's settings (and LANG/LANGUAGE on Linux) without being initialised.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The text is copied out before SDL_free, which releases the whole list, strings included.
        // The country may be null, which leaves the language alone, as in "ja".
        std::string code;
        if (locales[0].language) {
            code = locales[0].language;
            if (locales[0].country) code += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    // The order POSIX gives them: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

void ShutdownPlatform() { SDL_Quit(); }



namespace {
std::string& FixedDate() {
    static std::string date;
    return date;
}
}  // namespace

bool IsDate(const std::string& d) {
    // The length is checked first, so the fixed indexes below stay in range.
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    const int month = (d[5] - '0') * 10 + (d[6] - '0'), day = (d[8] - '0') * 10 + (d[9] - '0');
    // Days are not matched to the month: "2024-02-31" passes, "2024-13-01" does not.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string LocalDate() {
    if (!FixedDate().empty()) return FixedDate();
    if (auto given = CommandLine::Get("date"); given && !given->empty()) {
        if (IsDate(*given)) return *given;
        // The option is looked up on every call, so the static flag keeps a bad one from logging
        // each time.
        static bool warned = false;
        if (!warned) Log::Warning("--date " + *given + " is not a date of the form YYYY-MM-DD; the clock's date is used");
        warned = true;
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // Ten characters and the terminator fit.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void SetLocalDate(std::string date) {
    if (!date.empty() && !IsDate(date)) {
        Log::Warning("not a date of the form YYYY-MM-DD: " + date + "; the clock's date is used");
        // A refused date becomes empty, which also drops any date fixed earlier.
        date.clear();
    }
    FixedDate() = std::move(date);
}

std::string PicturesDir() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when absolute; otherwise ~/.config is used. A file that cannot
    // be opened yields no lines, so value stays empty and is turned down by the size check below.
    const std::filesystem::path file =
        (config && *config == '/' ? std::filesystem::path(config) : std::filesystem::path(home) / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line, value;
    const std::string name = "XDG_PICTURES_DIR=";
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) value = line.substr(name.size());
    // The file's own form: a quoted path that is absolute or starts with $HOME/; nothing else
    // (no other variables, no relative paths) is taken.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    // Index 5 keeps the slash: with HOME=/home/u, "$HOME/Pictures" becomes "/home/u/Pictures".
    if (value.rfind("$HOME/", 0) == 0) value = std::string(home) + value.substr(5);
    else if (value.empty() || value.front() != '/') return {};
    // Looks for "$" and backslash after the expansion, so the leading $HOME is already gone and
    // whatever remains is an unsupported variable or escape.
    if (value.find('$') != std::string::npos || value.find('\\') != std::string::npos) return {};
    std::filesystem::path dir = std::filesystem::path(value).lexically_normal();
    // "$HOME" itself means the user turned the folder off.
    if (dir == std::filesystem::path(home).lexically_normal() || dir.lexically_relative(home) == ".") return {};
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return dir.string();
}

}  // namespace engine
