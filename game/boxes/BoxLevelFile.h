#pragma once
// Reading a box level file into its five questions, with a message that names the member at
// fault when the file cannot be played.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/boxes/BoxesData.h"

namespace game {

struct BoxQuestion;

// One question object ("RightNumber", "CarBoxesData", "BoxesDatas"); `where` prefixes faults.
bool ParseBoxQuestion(const nlohmann::json& q, const std::string& where, BoxQuestion& out, std::string& fault);
// "Question_1" to "Question_5" of a level document; other members are not read.
bool ParseBoxLevel(const nlohmann::json& doc, std::vector<BoxQuestion>& out, std::string& fault);

}  // namespace game
