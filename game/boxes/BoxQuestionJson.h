#pragma once
// Writing one question back out in the level-file form (see BoxesData.h), in the style of the
// shipped files: members in the order the loader documents them, vector texts without blanks
// and with as few digits as the value needs ("(-8.25,-6.5)", "(0,1.5)"), one blank of indent.
//
// Also the two small rules the level layout tool shares with the level files: where a pile's
// position (and its number sign) goes, and the two-decimal coordinate labels authors read.
//
// Pure data and functions: no scene, no managers.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/boxes/BoxesData.h"

namespace game {

// Where the preset pile stands on the cart's box holder; its boxes are then (slot x, 1.5·k).
inline constexpr engine::Vec2 kPresetPilePosition{0.0f, 0.75f};

// "(x,y)" rounded to two decimals, each number as short as it reads: 1.5 → "1.5", 3.0 → "3",
// -0.0 → "0".
std::string VectorText(engine::Vec2 v);
// "(x,y)" with both numbers formatted with at least one digit before the point and exactly two
// after: (1.5, -5) → "(1.50,-5.00)". A value that rounds to zero reads "0.00", never "-0.00".
std::string CoordinateLabel(engine::Vec2 v);

// The position of a pile whose boxes stand at `boxes` (world positions, at least one): the
// centre of their bounding box when that falls between boxes (a pile of two, a row of even
// length, a 2×2 block), else the box nearest that centre (the last of equally near ones).
engine::Vec2 PileAnchor(const std::vector<engine::Vec2>& boxes);

// {"RightNumber", "CarBoxesData", "BoxesDatas"} of one question. "CarBoxesPilePosition" is
// written only when there are preset boxes, as the loader reads it only then.
nlohmann::ordered_json BoxQuestionJson(const BoxQuestionData& q);
// {"Question_<n>": ...} as text, ready to paste into a level file; ends with a newline.
std::string BoxQuestionFileText(const BoxQuestionData& q, int n);

}  // namespace game
