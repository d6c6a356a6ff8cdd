#include "game/boxes/BoxLevelFile.h"

#include <cerrno>
#include <cstdlib>

#include "game/boxes/BoxLevelManage.h"

namespace game {

namespace {

// A decimal number with nothing else around it but blanks.
bool StrictFloat(const std::string& s, float& out) {
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t') ++b;
    if (!*b) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(b, &end);
    if (end == b || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

// "(x, y)": two numbers in parentheses (a third part is allowed and ignored).
bool VectorText(const nlohmann::json& v, engine::Vec2& out) {
    if (!v.is_string()) return false;
    std::string t = v.get<std::string>();
    const auto open = t.find('('), close = t.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    t = t.substr(open + 1, close - open - 1);
    const auto comma = t.find(',');
    if (comma == std::string::npos) return false;
    const auto comma2 = t.find(',', comma + 1);
    float x = 0, y = 0;
    if (!StrictFloat(t.substr(0, comma), x)) return false;
    if (!StrictFloat(t.substr(comma + 1, comma2 == std::string::npos ? std::string::npos : comma2 - comma - 1), y))
        return false;
    out = {x, y};
    return true;
}

bool VectorList(const nlohmann::json& q, const char* key, const std::string& where, std::vector<engine::Vec2>& out,
                std::string& fault) {
    if (!q.contains(key)) return fault = where + "." + key + ": missing", false;
    const auto& a = q[key];
    if (!a.is_array()) return fault = where + "." + key + ": expected a list of vector texts", false;
    out.clear();
    for (size_t i = 0; i < a.size(); ++i) {
        engine::Vec2 v;
        if (!VectorText(a[i], v))
            return fault = where + "." + key + "[" + std::to_string(i) + "]: expected a vector text \"(x, y)\", found " +
                           a[i].dump(),
                   false;
        out.push_back(v);
    }
    return true;
}

bool Vector(const nlohmann::json& q, const char* key, const std::string& where, engine::Vec2& out, std::string& fault) {
    if (!q.contains(key)) return fault = where + "." + key + ": missing", false;
    if (!VectorText(q[key], out))
        return fault = where + "." + key + ": expected a vector text \"(x, y)\", found " + q[key].dump(), false;
    return true;
}

}  // namespace

bool ParseBoxQuestion(const nlohmann::json& q, const std::string& where, BoxQuestion& out, std::string& fault) {
    if (!q.is_object()) return fault = where + ": expected an object", false;
    if (!q.contains("RightNumber")) return fault = where + ".RightNumber: missing", false;
    const auto& rn = q["RightNumber"];
    if (rn.is_number_integer()) {
        out.rightNumber = rn.get<int>();
    } else if (rn.is_string()) {
        const std::string s = rn.get<std::string>();
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 10);
        if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000)
            return fault = where + ".RightNumber: not a whole number: " + rn.dump(), false;
        out.rightNumber = int(v);
    } else {
        return fault = where + ".RightNumber: expected a whole number, found " + rn.dump(), false;
    }
    if (!q.contains("CarBoxesData") || !q["CarBoxesData"].is_object())
        return fault = where + ".CarBoxesData: missing or not an object", false;
    const auto& car = q["CarBoxesData"];
    const std::string carWhere = where + ".CarBoxesData";
    if (!VectorList(car, "CarBoxesPosition", carWhere, out.car.carBoxesPosition, fault)) return false;
    if (!out.car.carBoxesPosition.empty() && !Vector(car, "CarBoxesPilePosition", carWhere, out.car.carBoxesPilePosition, fault))
        return false;
    if (!q.contains("BoxesDatas") || !q["BoxesDatas"].is_array())
        return fault = where + ".BoxesDatas: missing or not a list", false;
    out.piles.clear();
    const auto& piles = q["BoxesDatas"];
    for (size_t i = 0; i < piles.size(); ++i) {
        const std::string pw = where + ".BoxesDatas[" + std::to_string(i) + "]";
        if (!piles[i].is_object()) return fault = pw + ": expected an object", false;
        BoxesData d;
        if (!Vector(piles[i], "BoxesPilePosition", pw, d.boxesPilePosition, fault)) return false;
        if (!VectorList(piles[i], "BoxesPosition", pw, d.boxesPosition, fault)) return false;
        if (d.boxesPosition.empty()) return fault = pw + ".BoxesPosition: a pile needs at least one box", false;
        out.piles.push_back(std::move(d));
    }
    const int need = out.rightNumber - int(out.car.carBoxesPosition.size());
    if (out.rightNumber < 1 || out.rightNumber > 20)
        return fault = where + ".RightNumber: " + std::to_string(out.rightNumber) + " is outside 1 to 20", false;
    if (need < 1)
        return fault = where + ".RightNumber: the cart already carries " +
                       std::to_string(out.car.carBoxesPosition.size()) + " boxes, nothing is left to load",
               false;
    return true;
}

bool ParseBoxLevel(const nlohmann::json& doc, std::vector<BoxQuestion>& out, std::string& fault) {
    if (!doc.is_object()) return fault = "expected an object with the members Question_1 to Question_5", false;
    out.assign(5, {});
    for (int n = 1; n <= 5; ++n) {
        const std::string key = "Question_" + std::to_string(n);
        if (!doc.contains(key)) return fault = key + ": missing", false;
        if (!ParseBoxQuestion(doc[key], key, out[size_t(n - 1)], fault)) return false;
    }
    return true;
}

}  // namespace game
