#pragma once
// Records of one parsed question of a box level file, and the parser of its vector texts.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct CarBoxesData {
    engine::Vec2 carBoxesPilePosition;
    std::vector<engine::Vec2> carBoxesPosition;
};

struct BoxesData {
    engine::Vec2 boxesPilePosition;
    std::vector<engine::Vec2> boxesPosition;
};

// "(x, y)" to a vector: every parenthesis removed, split at ",", the first two parts parsed.
engine::Vec2 Vector2Parse(const std::string& s);
std::vector<engine::Vec2> Vector2Parses(const std::vector<std::string>& texts);

}  // namespace game
