#pragma once
// The level file as the box level scene reads it: loaded from the resource folder, parsed and
// checked in one call, so a broken file never reaches the field.
#include <optional>

#include "game/boxes/BoxesData.h"

namespace game {

// The level file "BoxLevelJson_<island>_<level>" from "Jsons/", parsed and checked (solver
// included). When it is missing, empty or has a fault, logs one error that names the file and
// its first fault (and how many more there are) and returns nothing: the caller then leaves
// the level instead of playing it half.
std::optional<BoxLevelData> BoxLevelFileLoad(int island, int level);

}  // namespace game
