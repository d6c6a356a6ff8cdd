#pragma once
// The headless script: one action per line, "at <seconds> <action>", seconds counted from
// the start of the run (real time; in headless runs each frame is 1/60 s).
//
//   at 0.5 tap 512 384          finger 0 down, and up on the next frame
//   at 1.0 down 1 100 200       finger 1 down at (100, 200) screen pixels
//   at 1.2 move 1 300 200
//   at 1.4 up 1 300 200
//   at 2.0 key escape           the back key, pressed for one frame ("key any": any key;
//                               "key 0".."key 9": a digit typed; "key delete": delete)
//   at 3.0 screenshot out.png   the rendered screen to a PNG file
// Blank lines and lines starting with # are skipped.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct ScriptAction {
    enum class Kind { Tap, Down, Move, Up, Key, Screenshot };
    double t = 0;
    Kind kind = Kind::Tap;
    int finger = 0;
    Vec2 pos;
    Key key = Key::Other;
    char typed = 0;  // a key that types: a digit, or '\b' for delete
    std::string file;
    int line = 0;
};

// Parses a script; on a bad line returns nothing and sets `error` to "<origin>:<line>: why".
std::optional<std::vector<ScriptAction>> ParseScript(const std::string& text, const std::string& origin, std::string& error);

}  // namespace engine
