/*
 * Builds the file name from island and level, reads the text and lets LoadBoxLevel judge it, so a
 * caller has only one empty result to handle for every kind of failure.
 */
#include "game/boxes/BoxLevelFile.h"

#include "game/app/App.h"
#include "game/services/MgrResource.h"

namespace game {

std::optional<BoxLevelData> BoxLevelFileLoad(int island, int level) {
    const std::string name = BoxLevelJsonName(island, level);
    auto text = App::MgrResource().JsonRead(name);  // warns "this is jsons is null !" itself
    if (!text) {
        App::LogError("The level file " + name + " cannot be played: it is missing or empty");
        return std::nullopt;
    }
    LevelCheckResult r = LoadBoxLevel(*text, name);
    if (!r.ok()) {
        std::string line = "The level file " + name + " cannot be played: " + r.faults.front().Text();
        // Three faults give the text of the first and "(and 2 more".
        if (r.faults.size() > 1) line += " (and " + std::to_string(r.faults.size() - 1) + " more; run levelcheck on it)";
        App::LogError(line);
        return std::nullopt;
    }
    // The level is a member of a local, which a plain return would copy.
    return std::move(r.level);
}

}  // namespace game
