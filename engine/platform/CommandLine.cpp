/*
 * Turns argv into one process-wide map from option name to text, which Has and Get then query.
 * Parse checks each word against the caller's option table before storing it and stops at the
 * first error. Only Clear empties the map, so another Parse or Set adds to it or overwrites
 * entries.
 */
#include "engine/platform/CommandLine.h"

#include <map>

namespace engine {

namespace {
// A function-local static is built on first use, so the map exists even for a caller that runs
// during static initialisation.
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

// Starts at 1 because argv[0] is the program. Options stored before a failing word stay in the map
// when this returns false.
bool CommandLine::Parse(int argc, const char* const* argv, const std::vector<Option>& known, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        std::string name = arg.substr(2), value;
        bool hasEquals = false;  // "--name=value": the value is what follows "=", even when empty
        // Splits at the first "=" only: "--a=b=c" gives the name "a" and the value "b=c".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasEquals = true;
        }
        const Option* opt = nullptr;
        for (auto& o : known)
            if (name == o.name) opt = &o;
        if (!opt) {
            error = "unknown option '--" + name + "'";
            return false;
        }
        if (!opt->takesValue && hasEquals) {
            error = "option '--" + name + "' takes no value";
            return false;
        }
        if (opt->takesValue && hasEquals && value.empty()) {
            error = "option '--" + name + "=' needs a value after '='";
            return false;
        }
        if (opt->takesValue && !hasEquals) {
            if (i + 1 >= argc) {
                error = "option '--" + name + "' needs a value";
                return false;
            }
            // Advancing i here consumes the value, so the loop does not take it for an option.
            value = argv[++i];
            // An empty word ("--data-dir ''") would quietly stand for the default, and an option
            // in the value's place ("--data-dir --headless") is a value forgotten: both refused,
            // like "--name=". ("-" alone is a value: the report's stdout.)
            if (value.empty()) {
                error = "option '--" + name + "' needs a value, not an empty one";
                return false;
            }
            if (value.rfind("--", 0) == 0) {
                error = "option '--" + name + "' needs a value, not the option '" + value + "'";
                return false;
            }
        }
        // A switch is stored with an empty value, so Has finds it; a repeated option keeps its
        // last value.
        Values()[name] = value;
    }
    return true;
}

bool CommandLine::Has(const std::string& name) { return Values().count(name) > 0; }

// An absent option gives nullopt, a switch that was given an empty string.
std::optional<std::string> CommandLine::Get(const std::string& name) {
    auto it = Values().find(name);
    if (it == Values().end()) return std::nullopt;
    return it->second;
}

void CommandLine::Set(const std::string& name, const std::string& value) { Values()[name] = value; }
void CommandLine::Clear() { Values().clear(); }

std::string CommandLine::Usage(const std::vector<Option>& known) {
    std::string out;
    for (auto& o : known) {
        std::string left = std::string("  --") + o.name + (o.takesValue ? " VALUE" : "");
        // Pads to a common help column: "  --seed VALUE" is 14 characters and gets 10 spaces. A
        // longer entry is not cut; its help just starts further right.
        if (left.size() < 24) left.resize(24, ' ');
        out += left + " " + o.help + "\n";
    }
    return out;
}

}  // namespace engine
