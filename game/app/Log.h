#pragma once
// The game's log at its three levels, for any value: texts as they are, True/False, numbers,
// anything printable. A thin front over the engine's log (engine/core/Log.h), which stamps
// the game time and raises the line as an event for the console and the headless report.
//
//     LogWarning("Clip '" + name + "' is missing");
//
// App::Log, App::LogWarning and App::LogError say the same through the root's front.
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

namespace game {

namespace detail {
template <typename T>
std::string LogText(const T& ob) {
    if constexpr (std::is_same_v<T, bool>) {
        return ob ? "True" : "False";
    } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
        return ob ? std::string(ob) : std::string("Null");
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(ob));
    } else {
        std::ostringstream s;
        s << ob;
        return s.str();
    }
}
}  // namespace detail

template <typename T>
void LogInfo(const T& ob) {
    engine::Log::Info(detail::LogText(ob));
}
template <typename T>
void LogWarning(const T& ob) {
    engine::Log::Warning(detail::LogText(ob));
}
template <typename T>
void LogError(const T& ob) {
    engine::Log::Error(detail::LogText(ob));
}

}  // namespace game
