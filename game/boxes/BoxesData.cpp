/*
 * Reads a box level from JSON text and checks that each question can stand on the field and, on
 * request, that it can be solved. LoadBoxLevel runs the whole path: ParseBoxLevel fills the level
 * through one Reader per question, then CheckQuestion tests numbers, cart boxes and piles, and
 * calls the solver last. The stages share one growing list of LevelFault, so a bad value is
 * recorded and reading goes on where it can. Parsing must come before checking, because a member
 * that failed to read keeps its default value and would draw misleading faults.
 */
#include "game/boxes/BoxesData.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/boxes/BoxSolver.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The result is a view into the caller's characters, so it lives only as long as they do; a text
// of nothing but blanks comes back empty.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal number with "." as decimal point; blanks around it allowed.
bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    float v = 0;
    // The fixed format leaves an exponent unread: for "1e3" parsing stops at the "e", and the end
    // test below then refuses the text. Unlike strtof, from_chars also ignores the locale, so the
    // decimal point is the same on every machine.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // The whole text must be consumed, and the finite test is needed because from_chars also reads
    // "inf" and "nan". `out` is written only after this line, so a failed call leaves the caller's
    // value alone.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The parts of a vector text: parentheses dropped, split at ",".
std::vector<std::string_view> VectorParts(std::string_view text, std::string& storage) {
    storage.clear();
    for (char c : text)
        if (c != '(' && c != ')') storage.push_back(c);
    std::vector<std::string_view> parts;
    // The parts are views into `storage`, which the caller owns and must keep unchanged while it
    // uses them. The view is taken only after the last push_back, since growth could move the
    // characters.
    std::string_view rest(storage);
    for (;;) {
        auto comma = rest.find(',');
        // With no comma left, substr up to npos yields the whole remainder, so there is at least
        // one part: "(1, 2)" gives "1" and " 2", and an empty text gives one empty part.
        parts.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return parts;
}

// %g drops trailing zeros and keeps six significant digits, so -6.5 prints as "-6.5" and 3 as "3".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string Pos(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// Builds paths such as "BoxesDatas[2]". Indexes count from 0 like the JSON arrays, whereas
// questions count from 1.
std::string Index(std::string_view name, std::size_t i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

// Collects the faults of one question while it is read.
struct Reader {
    // Only a view: the text behind it must outlive the Reader. Fault copies it into each entry, so
    // the faults themselves do not depend on it.
    std::string_view file;
    // 1 and up for a question, 0 for a fault of the document as a whole.
    int question;
    std::vector<LevelFault>& faults;
    // Cleared by the first Fault and not set again. It belongs to this Reader alone, so it tells
    // whether this question read well even when the shared list already holds faults of others.
    bool ok = true;

    void Fault(std::string member, std::string message) {
        faults.push_back({std::string(file), question, std::move(member), std::move(message)});
        ok = false;
    }

    // The library keeps three number kinds apart, but a level author sees one. The default covers
    // its binary and discarded kinds.
    static const char* TypeName(const Json& j) {
        switch (j.type()) {
            case Json::value_t::null: return "null";
            case Json::value_t::object: return "an object";
            case Json::value_t::array: return "an array";
            case Json::value_t::string: return "a text";
            case Json::value_t::boolean: return "true/false";
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned:
            case Json::value_t::number_float: return "a number";
            default: return "something else";
        }
    }

    // The member `key` of `obj`, or nullptr with a fault when it is missing.
    const Json* Member(const Json& obj, const char* key, const std::string& path) {
        // A key holding null counts as present here; the function that reads the value then
        // reports its type. The returned pointer leads into the parsed document and is valid only
        // while that document lives.
        auto it = obj.find(key);
        if (it == obj.end()) {
            Fault(path, "missing");
            return nullptr;
        }
        return &*it;
    }

    // `out` changes only on success. The return value repeats what has already been recorded as a
    // fault, so callers may ignore it.
    bool Vector(const Json& j, const std::string& path, engine::Vec2& out) {
        if (!j.is_string()) {
            Fault(path, std::string("is ") + TypeName(j) + ", not a vector text \"(x, y)\"");
            return false;
        }
        const auto& text = j.get_ref<const std::string&>();
        if (!TryVector2Parse(text, out)) {
            Fault(path, "\"" + text + "\" is not a vector text \"(x, y)\" of two decimal numbers");
            return false;
        }
        return true;
    }

    void Vectors(const Json& j, const std::string& path, std::vector<engine::Vec2>& out) {
        if (!j.is_array()) {
            Fault(path, std::string("is ") + TypeName(j) + ", not an array of vector texts");
            return;
        }
        // Sized before reading so that out[i] belongs to the i-th JSON entry. A bad entry keeps
        // its default and the loop goes on, giving each bad entry its own fault and keeping later
        // indexes true.
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) Vector(j[i], Index(path, i), out[i]);
    }

    // "RightNumber": a whole JSON number, or a text holding a decimal integer.
    void RightNumber(const Json& j, int& out) {
        const std::string path = "RightNumber";
        if (j.is_number_integer()) {
            // Unsigned values are compared as unsigned, because one above the int64 range would
            // turn negative in the signed read and could slip past the upper bound. For example,
            // 3000000000 is reported as out of range.
            if (j.is_number_unsigned() ? j.get<std::uint64_t>() > INT_MAX
                                       : (j.get<std::int64_t>() > INT_MAX || j.get<std::int64_t>() < INT_MIN)) {
                Fault(path, j.dump() + " is out of range");
                return;
            }
            // After the range test the value fits an int, so neither conversion can change it.
            out = static_cast<int>(j.get<std::int64_t>());
            return;
        }
        // The library stores a number written with a decimal point as a float, so 5.0 is refused
        // just like 5.5.
        if (j.is_number_float()) {
            Fault(path, j.dump() + " is not a whole number");
            return;
        }
        if (!j.is_string()) {
            Fault(path, std::string("is ") + TypeName(j) + ", not a whole number or a text holding one");
            return;
        }
        const auto& text = j.get_ref<const std::string&>();
        std::string_view s = Trim(text);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // " +7 " reads as 7. "7.5" stops at the point and fails the end test, while a number too
        // large for an int fails through `ec`.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
            Fault(path, "\"" + text + "\" is not a decimal whole number");
            return;
        }
        out = v;
    }

    // Members are read independently, so a missing RightNumber does not hide faults in the cart or
    // the piles. What could not be read stays at its default in `out`, and `ok` is what tells the
    // caller.
    void Question(const Json& q, BoxQuestionData& out) {
        if (!q.is_object()) {
            Fault("", std::string("is ") + TypeName(q) + ", not an object");
            return;
        }
        if (auto* r = Member(q, "RightNumber", "RightNumber")) RightNumber(*r, out.RightNumber);

        if (auto* car = Member(q, "CarBoxesData", "CarBoxesData")) {
            if (!car->is_object()) {
                Fault("CarBoxesData", std::string("is ") + TypeName(*car) + ", not an object");
            } else if (auto* boxes = Member(*car, "CarBoxesPosition", "CarBoxesData.CarBoxesPosition")) {
                Vectors(*boxes, "CarBoxesData.CarBoxesPosition", out._CarBoxesData.carBoxesPosition);
                // The pile position matters only when there are boxes to place.
                if (!out._CarBoxesData.carBoxesPosition.empty())
                    if (auto* pile = Member(*car, "CarBoxesPilePosition", "CarBoxesData.CarBoxesPilePosition"))
                        Vector(*pile, "CarBoxesData.CarBoxesPilePosition", out._CarBoxesData.carBoxesPilePosition);
            }
        }

        if (auto* piles = Member(q, "BoxesDatas", "BoxesDatas")) {
            if (!piles->is_array()) {
                Fault("BoxesDatas", std::string("is ") + TypeName(*piles) + ", not an array of piles");
                return;
            }
            // One entry per JSON pile, even for one that turns out unreadable, so pile indexes in
            // later messages match the file.
            out._BoxesDatas.resize(piles->size());
            for (std::size_t i = 0; i < piles->size(); ++i) {
                const Json& p = (*piles)[i];
                std::string path = Index("BoxesDatas", i);
                if (!p.is_object()) {
                    Fault(path, std::string("is ") + TypeName(p) + ", not an object");
                    // The unreadable pile stays behind as an empty entry, and the remaining piles
                    // are still read.
                    continue;
                }
                if (auto* pos = Member(p, "BoxesPilePosition", path + ".BoxesPilePosition"))
                    Vector(*pos, path + ".BoxesPilePosition", out._BoxesDatas[i].boxesPilePosition);
                if (auto* boxes = Member(p, "BoxesPosition", path + ".BoxesPosition"))
                    Vectors(*boxes, path + ".BoxesPosition", out._BoxesDatas[i].boxesPosition);
            }
        }
    }
};

}  // namespace

// The lenient reader: a component that is missing or unreadable keeps its default, and nothing is
// reported. "(3" gives x = 3 with y untouched. Use TryVector2Parse where a bad text must be
// noticed.
engine::Vec2 Vector2Parse(std::string_view text) {
    std::string storage;
    auto parts = VectorParts(text, storage);
    engine::Vec2 v{};
    if (!parts.empty()) ParseFloat(parts[0], v.x);
    if (parts.size() > 1) ParseFloat(parts[1], v.y);
    return v;
}

// Yields one vector per text in the same order, bad texts included, so indexes of input and output
// match.
std::vector<engine::Vec2> Vector2Parses(const std::vector<std::string>& texts) {
    std::vector<engine::Vec2> out;
    out.reserve(texts.size());
    for (const auto& t : texts) out.push_back(Vector2Parse(t));
    return out;
}

// Reads into a local first, so `out` is written only when both components are good and never half
// changed. Parts after the second are not looked at.
bool TryVector2Parse(std::string_view text, engine::Vec2& out) {
    std::string storage;
    auto parts = VectorParts(text, storage);
    engine::Vec2 v{};
    if (parts.size() < 2 || !ParseFloat(parts[0], v.x) || !ParseFloat(parts[1], v.y)) return false;
    out = v;
    return true;
}

std::string BoxLevelJsonName(int island, int level) {
    return "BoxLevelJson_" + std::to_string(island) + "_" + std::to_string(level);
}

// Question 0 and an empty member drop out of the text, so a document fault reads "file: message"
// and a full one "file: Question_3: BoxesDatas[0]: message".
std::string LevelFault::Text() const {
    std::string s = file;
    if (question > 0) s += ": Question_" + std::to_string(question);
    if (!member.empty()) s += ": " + member;
    return s + ": " + message;
}

int BoxField::ColumnOf(float x) const {
    float k = (x - ColumnX(0)) / kCell;
    float r = std::round(k);
    // The distance to the nearest column is multiplied back by the cell size, so kExact is a
    // tolerance in world units, not in cells. The finite test must stay, since comparisons with
    // NaN are false and would let it through to the cast; the range is tested before the cast for
    // the same reason.
    if (!std::isfinite(k) || std::fabs(k - r) * kCell > BoxField::kExact || r < 0 || r >= static_cast<float>(columns)) return -1;
    return static_cast<int>(r);
}

// The same rounding for rows, counted from the lowest one up. The limit is kAllRows, not
// kFieldRows, so boxes above the field rows still get a row; CheckQuestion limits the bottom row
// of each pile separately.
int BoxField::RowOf(float y) {
    float k = (y - kFirstRow) / kCell;
    float r = std::round(k);
    if (!std::isfinite(k) || std::fabs(k - r) * kCell > BoxField::kExact || r < 0 || r >= static_cast<float>(kAllRows)) return -1;
    return static_cast<int>(r);
}

bool ParseBoxLevel(std::string_view text, std::string_view file, BoxLevelData& out, std::vector<LevelFault>& faults) {
    // The level is reset, but `faults` is only appended to, so a caller can gather several files
    // in one list.
    out = {};
    Reader whole{file, 0, faults};
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." → from "parse error".
        std::string what = e.what();
        // Cuts away the library's bracketed prefix. If the marker is absent, the whole message is
        // kept.
        auto at = what.find("] ");
        whole.Fault("", "not valid JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
        return false;
    }
    if (!doc.is_object()) {
        whole.Fault("", std::string("is ") + Reader::TypeName(doc) + ", not a JSON object of questions");
        return false;
    }
    bool ok = true;
    for (int n = 1; n <= kBoxLevelQuestions; ++n) {
        // A new Reader per question keeps one question's `ok` from being spoiled by another's
        // fault, while all of them write to the same list.
        Reader r{file, n, faults};
        auto it = doc.find("Question_" + std::to_string(n));
        if (it == doc.end())
            r.Fault("", "missing");
        else
            r.Question(*it, out.questions[static_cast<std::size_t>(n - 1)]);
        // A failed question does not end the loop, so later questions are still read and reported.
        ok = ok && r.ok;
    }
    return ok;
}

namespace {

// Names the box that took a grid point first, by its indexes in the file, so that a second box
// there can point to it.
struct BoxRef {
    std::size_t pile, box;
};

// What a field box at world point `p` covers of the waiting cart: its body, or one of its
// preset boxes (each box is a square of one cell); empty when nothing.
std::string CoversCart(const BoxQuestionData& q, const BoxField& field, engine::Vec2 p) {
    // Areas are given by their edges and boxes by their centres, so half a cell is needed to
    // compare the two.
    constexpr float kHalf = BoxField::kCell / 2;
    constexpr float kTouch = 1e-3f;  // squares that only share an edge do not overlap
    const auto& car = q._CarBoxesData;
    for (std::size_t k = 0; k < car.carBoxesPosition.size(); ++k) {
        // The preset pile stands 0.05 above its place, like a loaded one.
        const engine::Vec2 b = field.cartHolder + car.carBoxesPilePosition + car.carBoxesPosition[k] + engine::Vec2{0, 0.05f};
        // Two equal squares overlap when their centres are less than one cell apart in both x and
        // y. Because of the 0.05 lift, a field box exactly one cell above a preset box's unlifted
        // place is only 1.45 from it with cells of 1.5, and counts as covering it.
        if (std::fabs(p.x - b.x) < BoxField::kCell - kTouch && std::fabs(p.y - b.y) < BoxField::kCell - kTouch)
            return "covers the cart's preset box CarBoxesData.CarBoxesPosition[" + std::to_string(k) + "] at " +
                   Pos(b);
    }
    // The cart's areas are offsets from its holder, so the holder's position is added to each edge
    // before comparing.
    const engine::Vec2 h = field.cartHolder;
    for (const BoxField::Area& a : field.cartAreas)
        if (p.x + kHalf > h.x + a.left + kTouch && p.x - kHalf < h.x + a.right - kTouch &&
            p.y + kHalf > h.y + a.bottom + kTouch && p.y - kHalf < h.y + a.top - kTouch)
            return "stands on the waiting cart's picture (x " + Num(h.x + a.left) + " to " + Num(h.x + a.right) +
                   ", y " + Num(h.y + a.bottom) + " to " + Num(h.y + a.top) + ")";
    return {};
}

void CheckQuestion(const BoxQuestionData& q, int n, std::string_view file, const LevelCheckOptions& options,
                   std::vector<LevelFault>& faults) {
    // `faults` may already hold entries of other questions. This count lets the solver step at the
    // end see whether this question added its own.
    const std::size_t before = faults.size();
    auto fault = [&](std::string member, std::string message) {
        faults.push_back({std::string(file), n, std::move(member), std::move(message)});
    };
    const BoxField& field = options.field;
    const int maxNumber = BoxField::kMaxNumber;

    if (q.RightNumber < 1 || q.RightNumber > maxNumber)
        fault("RightNumber", std::to_string(q.RightNumber) + " is outside 1 to " + std::to_string(maxNumber));
    const int presets = static_cast<int>(q._CarBoxesData.carBoxesPosition.size());
    // The range of RightNumber is tested again so that a number already reported does not cause a
    // second fault that merely follows from it.
    if (q.RightNumber >= 1 && q.RightNumber <= maxNumber && q.NeedBoxNumber() < 1)
        fault("CarBoxesData.CarBoxesPosition",
              std::to_string(presets) + " preset boxes leave NeedBoxNumber " + std::to_string(q.NeedBoxNumber()) +
                  " for RightNumber " + std::to_string(q.RightNumber) + "; it must be at least 1");

    // Preset boxes: each on a slot column, stacked from the cart's surface without gaps.
    std::map<int, std::vector<std::pair<int, std::size_t>>> presetColumns;  // slot → (level, index)
    for (std::size_t k = 0; k < q._CarBoxesData.carBoxesPosition.size(); ++k) {
        // Relative to the cart's holder, as the slots are; CoversCart adds the holder and the lift
        // to the same sum.
        engine::Vec2 p = q._CarBoxesData.carBoxesPilePosition + q._CarBoxesData.carBoxesPosition[k];
        std::string member = Index("CarBoxesData.CarBoxesPosition", k);
        int slot = -1;
        for (std::size_t s = 0; s < field.cartSlotX.size(); ++s)
            if (std::fabs(p.x - field.cartSlotX[s]) < BoxField::kExact) slot = static_cast<int>(s);
        // Level 0 is a box standing on the cart: y = 0.75 gives 0, and y = 3.75 gives 2 with cells
        // of 1.5. As in ColumnOf, the deviation is compared in world units.
        float level = (p.y - 0.75f) / BoxField::kCell;
        float rl = std::round(level);
        if (slot < 0) {
            std::string slots;
            for (float x : field.cartSlotX) slots += (slots.empty() ? "" : ", ") + Num(x);
            fault(member, "the box stands at x = " + Num(p.x) + " on the cart, not on a slot (" + slots + ")");
        } else if (std::fabs(level - rl) * BoxField::kCell > BoxField::kExact || rl < 0) {
            fault(member, "the box stands at y = " + Num(p.y) + " on the cart; boxes stand at 0.75 + 1.5·k");
        } else {
            // Only boxes on a slot and at a proper height get here, so the stacking test below
            // works with whole levels.
            presetColumns[slot].push_back({static_cast<int>(rl), k});
        }
    }
    for (auto& [slot, levels] : presetColumns) {
        // Ordered by level, so the walk below goes from the bottom up whatever the order in the
        // file. A second box on one level is reported and left out, and so does not upset the
        // count.
        std::map<int, std::size_t> seen;
        for (auto [level, k] : levels) {
            if (auto it = seen.find(level); it != seen.end())
                fault(Index("CarBoxesData.CarBoxesPosition", k),
                      "stands on the same place as CarBoxesPosition[" + std::to_string(it->second) + "]");
            else
                seen[level] = k;
        }
        int expect = 0;
        for (auto& [level, k] : seen) {
            // Levels must run 0, 1, 2 and so on. With 0, 1 and 3 the count expects 2 when it meets
            // 3, and that box floats. Only the lowest gap of a column is reported, as boxes above
            // it would merely repeat it.
            if (level != expect) {
                fault(Index("CarBoxesData.CarBoxesPosition", k), "floats above the cart: nothing stands below it");
                break;
            }
            ++expect;
        }
    }

    if (q._BoxesDatas.empty()) fault("BoxesDatas", "there are no piles");

    // Piles: every box on a grid point, no two on one point, each pile edge-connected.
    std::map<std::pair<int, int>, BoxRef> taken;
    for (std::size_t i = 0; i < q._BoxesDatas.size(); ++i) {
        const BoxesData& pile = q._BoxesDatas[i];
        const std::string pilePath = Index("BoxesDatas", i);
        if (pile.boxesPosition.empty()) {
            fault(pilePath + ".BoxesPosition", "the pile has no boxes");
            // An empty pile must leave here, because the connection test below starts from its
            // first box.
            continue;
        }
        if (static_cast<int>(pile.boxesPosition.size()) > maxNumber)
            fault(pilePath + ".BoxesPosition", std::to_string(pile.boxesPosition.size()) +
                                                   " boxes; a pile shows at most " + std::to_string(maxNumber));
        std::vector<std::pair<int, int>> cells;
        // Cleared when a box has no grid point or shares one. The connection and bottom row tests
        // then make no sense for this pile and are skipped.
        bool onGrid = true;
        for (std::size_t k = 0; k < pile.boxesPosition.size(); ++k) {
            engine::Vec2 p = pile.boxesPilePosition + pile.boxesPosition[k];
            std::string member = Index(pilePath + ".BoxesPosition", k);
            // The column is tested first, so a box off the grid in both directions gets one fault,
            // for its column.
            int c = field.ColumnOf(p.x), r = BoxField::RowOf(p.y);
            if (c < 0) {
                fault(member, "the box at " + Pos(p) + " is not on a grid column (odd multiples of 0.75 from " +
                                  Num(field.ColumnX(0)) + " to " + Num(field.ColumnX(field.columns - 1)) + ")");
                onGrid = false;
                continue;
            }
            if (r < 0) {
                fault(member, "the box at " + Pos(p) + " is not on a grid row (-6.5 + 1.5·k, up to " +
                                  Num(BoxField::RowY(BoxField::kAllRows - 1)) + ")");
                onGrid = false;
                continue;
            }
            // Covering the cart leaves `onGrid` set: the box still has a proper grid point, so the
            // shape of its pile can be tested.
            if (std::string why = CoversCart(q, field, p); !why.empty()) fault(member, "the box at " + Pos(p) + " " + why);
            // insert keeps an existing entry, so `it` leads to the first box on this point and the
            // message can name it.
            auto [it, fresh] = taken.insert({{c, r}, BoxRef{i, k}});
            if (!fresh) {
                fault(member, "the box at " + Pos(p) + " stands on the same place as BoxesDatas[" +
                                  std::to_string(it->second.pile) + "].BoxesPosition[" + std::to_string(it->second.box) + "]");
                onGrid = false;
            }
            cells.push_back({c, r});
        }
        if (!onGrid) continue;
        // Edge-connected: a flood fill from the first box reaches every box.
        std::vector<bool> reached(cells.size(), false);
        // Past the test above each box has added exactly one cell, so cells[0] exists and an index
        // into `cells` is also the box's index in the file.
        std::vector<std::size_t> todo{0};
        reached[0] = true;
        while (!todo.empty()) {
            auto a = cells[todo.back()];
            todo.pop_back();
            // A step sum of 1 means a shared edge. Diagonal neighbours have a sum of 2 and do not
            // connect, so two boxes meeting only at a corner are not one pile.
            for (std::size_t b = 0; b < cells.size(); ++b)
                if (!reached[b] && std::abs(cells[b].first - a.first) + std::abs(cells[b].second - a.second) == 1) {
                    reached[b] = true;
                    todo.push_back(b);
                }
        }
        for (std::size_t b = 0; b < cells.size(); ++b)
            if (!reached[b]) {
                fault(Index(pilePath + ".BoxesPosition", b),
                      "the box does not touch the rest of its pile edge to edge (a pile is one connected group)");
                // One fault per pile is enough, since a single gap can cut off many boxes.
                break;
            }
        // Only the lowest box has to be within the field rows; a tall pile may reach above them.
        int bottom = cells[0].second;
        for (auto& c : cells) bottom = std::min(bottom, c.second);
        if (bottom >= BoxField::kFieldRows)
            fault(pilePath, "the pile's bottom row is at y = " + Num(BoxField::RowY(bottom)) +
                                ", above the top field row " + Num(BoxField::RowY(BoxField::kFieldRows - 1)));
    }

    // The solver runs only for a question without faults of its own, so it gets piles that are on
    // the grid, connected and free of overlaps. Faults of earlier questions do not hold it back.
    if (options.solve && faults.size() == before) {
        // Only the outcome, the reason and the state count are used; the moves are dropped, and a
        // solved question adds nothing.
        BoxSolution s = SolveBoxQuestion(q, field, options.maxSearchStates);
        if (s.outcome == BoxSolution::Outcome::Impossible)
            fault("", "no sequence of splits, combines and loads makes a pile of " + std::to_string(q.NeedBoxNumber()) +
                          " (" + s.reason + ")");
        else if (s.outcome == BoxSolution::Outcome::SearchLimit)
            fault("", "the solver found no answer within " + std::to_string(s.states) +
                          " states; make the question simpler or leave more room");
    }
}

}  // namespace

// The result tells whether this call added faults, not whether the list is empty, so a list with
// earlier entries may be passed in.
bool CheckBoxLevel(const BoxLevelData& level, std::string_view file, const LevelCheckOptions& options,
                   std::vector<LevelFault>& faults) {
    const std::size_t before = faults.size();
    for (int n = 1; n <= kBoxLevelQuestions; ++n) CheckQuestion(level.Question(n), n, file, options, faults);
    return faults.size() == before;
}

// For a single question that is already in memory; `n` only labels the faults.
bool CheckBoxQuestion(const BoxQuestionData& q, int n, std::string_view file, const LevelCheckOptions& options,
                      std::vector<LevelFault>& faults) {
    const std::size_t before = faults.size();
    CheckQuestion(q, n, file, options, faults);
    return faults.size() == before;
}

LevelCheckResult LoadBoxLevel(std::string_view text, std::string_view file, const LevelCheckOptions& options) {
    LevelCheckResult r;
    if (!ParseBoxLevel(text, file, r.level, r.faults)) {
        // Check the questions that did read, so one run names every fault it can.
        std::vector<LevelFault> more;
        for (int n = 1; n <= kBoxLevelQuestions; ++n) {
            bool readOk = true;
            // A fault of question 0 concerns the whole document and rules out every question:
            // after invalid JSON the level is blank, and checking it would report missing piles
            // that the file may well contain.
            for (auto& f : r.faults)
                if (f.question == 0 || f.question == n) readOk = false;
            if (readOk) CheckQuestion(r.level.Question(n), n, file, options, more);
        }
        r.faults.insert(r.faults.end(), more.begin(), more.end());
        return r;
    }
    // The return value is not needed, since the caller reads success from the fault list in the
    // result.
    CheckBoxLevel(r.level, file, options, r.faults);
    return r;
}

}  // namespace game
