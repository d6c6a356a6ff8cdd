/*
 * Turns one box question into level-file JSON text, and holds the rule for a pile's anchor point.
 * The question goes through a builder that yields an ordered JSON object, which is then wrapped
 * under its numbered key and dumped. Coordinates become strings on the way, through one of two
 * number formats joined by a shared pair helper. No state is kept between calls.
 */
#include "game/boxes/BoxQuestionJson.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

std::string ShortNumber(float value) {
    const double v = std::round(double(value) * 100.0) / 100.0;
    char buf[32];
    // Testing after rounding lets 2.999 print as "3"; the integer cast also drops the sign of
    // -0.0.
    if (v == std::trunc(v))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string TwoDecimals(float value) {
    double v = std::round(double(value) * 100.0) / 100.0;
    if (v == 0) v = 0;  // no "-0.00"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "(" + a + "," + b + ")" when optimising.
std::string Pair(const std::string& x, const std::string& y) {
    std::string s;
    s.reserve(x.size() + y.size() + 3);
    s += '(';
    s += x;
    s += ',';
    s += y;
    s += ')';
    return s;
}

}  // namespace

std::string VectorText(engine::Vec2 v) { return Pair(ShortNumber(v.x), ShortNumber(v.y)); }

std::string CoordinateLabel(engine::Vec2 v) { return Pair(TwoDecimals(v.x), TwoDecimals(v.y)); }

engine::Vec2 PileAnchor(const std::vector<engine::Vec2>& boxes) {
    if (boxes.empty()) return {};
    engine::Vec2 lo = boxes[0], hi = boxes[0];
    for (auto& p : boxes) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const engine::Vec2 centre = (lo + hi) * 0.5f;
    float best = 1e9f;
    engine::Vec2 nearest = boxes[0];
    for (auto& p : boxes) {
        const float d = (p - centre).Length();
        // With <=, the later of two equally near boxes wins.
        if (d <= best) {
            best = d;
            nearest = p;
        }
    }
    int count = 0;
    for (auto& p : boxes)
        if (std::fabs((p - centre).Length() - best) < 0.1f) ++count;
    // With cells 1.5 apart, a pair or an even row has two boxes 0.75 from the centre, and a 2×2
    // block four at about 1.06. An L of three also measures 1.06 but counts three, so it gets a
    // box.
    return (best < 0.9f && count == 2) || (best < 1.2f && count == 4) ? centre : nearest;
}

nlohmann::ordered_json BoxQuestionJson(const BoxQuestionData& q) {
    using J = nlohmann::ordered_json;
    J car = J::object();
    if (q.HaveCarBoxes()) car["CarBoxesPilePosition"] = VectorText(q._CarBoxesData.carBoxesPilePosition);
    // Made an array explicitly, so a question without preset boxes writes [] and not null.
    J presets = J::array();
    for (auto& p : q._CarBoxesData.carBoxesPosition) presets.push_back(VectorText(p));
    car["CarBoxesPosition"] = std::move(presets);
    J piles = J::array();
    for (auto& pile : q._BoxesDatas) {
        J boxes = J::array();
        for (auto& b : pile.boxesPosition) boxes.push_back(VectorText(b));
        piles.push_back(J{{"BoxesPilePosition", VectorText(pile.boxesPilePosition)}, {"BoxesPosition", std::move(boxes)}});
    }
    J out = J::object();
    // ordered_json keeps insertion order, so these assignments fix the member order in the file.
    out["RightNumber"] = q.RightNumber;
    out["CarBoxesData"] = std::move(car);
    out["BoxesDatas"] = std::move(piles);
    return out;
}

std::string BoxQuestionFileText(const BoxQuestionData& q, int n) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["Question_" + std::to_string(n)] = BoxQuestionJson(q);
    return doc.dump(1) + "\n";
}

}  // namespace game
