#include "game/boxes/BoxesData.h"

#include <cstdlib>

namespace game {

engine::Vec2 Vector2Parse(const std::string& s) {
    std::string t;
    for (char c : s)
        if (c != '(' && c != ')') t += c;
    std::vector<std::string> parts(1);
    for (char c : t) {
        if (c == ',') parts.emplace_back();
        else parts.back() += c;
    }
    auto num = [&](size_t i) { return i < parts.size() ? std::strtof(parts[i].c_str(), nullptr) : 0.0f; };
    return {num(0), num(1)};
}

std::vector<engine::Vec2> Vector2Parses(const std::vector<std::string>& texts) {
    std::vector<engine::Vec2> out;
    out.reserve(texts.size());
    for (auto& t : texts) out.push_back(Vector2Parse(t));
    return out;
}

}  // namespace game
