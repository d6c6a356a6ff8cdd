/*
 * Turns the text of a script into a list of actions ordered by time. Each line is split into words
 * at white space, checked by its action's own rule for word count and values, and stored with its
 * line number. The first bad line ends the parse with no list at all, so a caller gets either the
 * whole script or an error. A text with no actions gives an empty list, which is not a failure.
 */
#include "engine/platform/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace engine {

namespace {
// A finite number, all of the word: "nan" and "inf" are not times or places.
bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}
// The end check refuses a partly read word: "1.5" stops at the dot. A number too large for int
// sets `ec` and fails too.
bool ToInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

std::optional<std::vector<ScriptAction>> ParseScript(const std::string& text, const std::string& origin, std::string& error) {
    std::vector<ScriptAction> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Holds `lineNo` by reference, so the message names the line being read when it is called.
    auto fail = [&](const std::string& why) {
        error = origin + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string word; ls >> word;) w.push_back(word);
        // `>>` never yields an empty word, so `w[0][0]` exists.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptAction a;
        a.line = lineNo;
        if (w.size() < 3 || w[0] != "at") return fail("expected 'at <seconds> <action>'");
        if (!ToDouble(w[1], a.t) || a.t < 0) return fail("'" + w[1] + "' is not a time in seconds");
        const std::string& act = w[2];
        auto number = [&](size_t i, double& v) { return i < w.size() && ToDouble(w[i], v); };
        if (act == "tap") {
            double x, y;
            if (w.size() != 5 || !number(3, x) || !number(4, y)) return fail("expected 'tap X Y' with finite numbers");
            a.kind = ScriptAction::Kind::Tap;
            a.pos = {float(x), float(y)};
        } else if (act == "down" || act == "move" || act == "up") {
            double x, y;
            if (w.size() != 6 || !ToInt(w[3], a.finger) || a.finger < 0 || !number(4, x) || !number(5, y))
                return fail("expected '" + act + " F X Y' with a finger number F and finite numbers X Y");
            a.kind = act == "down" ? ScriptAction::Kind::Down : act == "move" ? ScriptAction::Kind::Move : ScriptAction::Kind::Up;
            a.pos = {float(x), float(y)};
        } else if (act == "key") {
            if (w.size() != 4) return fail("expected 'key escape', 'key any', 'key 0'..'key 9' or 'key delete'");
            a.kind = ScriptAction::Kind::Key;
            // A digit or delete sets only `typed` and leaves `key` at its default, `Other`.
            if (w[3] == "escape" || w[3] == "back") a.key = Key::Escape;
            else if (w[3] == "any") a.key = Key::Space;
            else if (w[3].size() == 1 && w[3][0] >= '0' && w[3][0] <= '9') a.typed = w[3][0];
            else if (w[3] == "delete") a.typed = '\b';
            else return fail("unknown key '" + w[3] + "' (escape, any, 0-9, delete)");
        } else if (act == "screenshot") {
            // Words split at spaces, so a file name containing one fails here.
            if (w.size() != 4) return fail("expected 'screenshot FILE'");
            a.kind = ScriptAction::Kind::Screenshot;
            a.file = w[3];
        } else {
            return fail("unknown action '" + act + "' (tap, down, move, up, key, screenshot)");
        }
        out.push_back(a);
    }
    // Lines may stand in any order. Stable, so that a down and an up both at 1.0 keep their order
    // in the file.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.t < b.t; });
    return out;
}

}  // namespace engine
