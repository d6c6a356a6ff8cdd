#pragma once
// Every analytics event the game sends, by name, in one place. The texts are the keys of the
// analytics reports, so they stay exactly as they are (the Chinese ones too): a report that
// counts "进入岛屿_2_箱子关卡_3" today must count the same event next year. Game code sends
// GameAnalytic::LogEvent(events::...) and never spells an event inline.
//
// Numbers are decimal without leading zeros: island 1-6, level 1-15, machine 1-3 of an island,
// assembled part 1-4, free-battle bout 1-3.
#include <string>
#include <string_view>

namespace game::events {

namespace detail {
inline std::string Island(std::string_view prefix, int island, std::string_view what, int number) {
    return std::string(prefix) + std::to_string(island) + std::string(what) + std::to_string(number);
}
inline constexpr std::string_view kEnterIsland = "进入岛屿_";
inline constexpr std::string_view kExitIsland = "退出岛屿_";
}  // namespace detail

// A scene that carries SceneAnalyticLog is entered or left.
inline std::string EnterScene(std::string_view scene) { return "Enter_" + std::string(scene); }
inline std::string ExitScene(std::string_view scene) { return "Exit_" + std::string(scene); }

// A box level starts or ends.
inline std::string EnterBoxLevel(int island, int level) {
    return detail::Island(detail::kEnterIsland, island, "_箱子关卡_", level);
}
inline std::string ExitBoxLevel(int island, int level) {
    return detail::Island(detail::kExitIsland, island, "_箱子关卡_", level);
}

// An island battle starts or is left.
inline std::string EnterIslandBattle(int island, int level) {
    return detail::Island(detail::kEnterIsland, island, "_对战关卡_", level);
}
inline std::string ExitIslandBattle(int island, int level) {
    return detail::Island(detail::kExitIsland, island, "_对战关卡_", level);
}

// The assembly scene after a box level starts or ends: the island's machine and its part.
inline std::string EnterAssembly(int island, int machine, int part) {
    return detail::Island(detail::kEnterIsland, island, "_车", machine) + "_组装" + std::to_string(part);
}
inline std::string ExitAssembly(int island, int machine, int part) {
    return detail::Island(detail::kExitIsland, island, "_车", machine) + "_组装" + std::to_string(part);
}

// A free battle (its scene's name) starts, starts a bout, or is left.
inline std::string EnterFreeBattle(std::string_view scene) { return "进入_" + std::string(scene); }
inline std::string FreeBattleBout(std::string_view scene, int bout) {
    return std::string(scene) + "对战_" + std::to_string(bout);
}
inline std::string ExitFreeBattle(std::string_view scene) { return "退出_" + std::string(scene); }

// A promoted app's picture is tapped.
inline std::string PromotedAppTap(std::string_view app) { return "onclick_" + std::string(app); }

}  // namespace game::events
