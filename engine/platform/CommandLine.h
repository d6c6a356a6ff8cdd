#pragma once
// The command line as "--name value" options and "--flag" switches, readable anywhere
// (for example the language override, read by the language rule).
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
public:
    struct Option {
        const char* name;  // without the leading "--"
        bool takesValue;
        const char* help;
    };
    // Parses argv against the known options. False with `error` set on an unknown option
    // or a missing value: an empty one ("--name=", "--name ''") or, as a separate word, one
    // that begins with "--".
    static bool Parse(int argc, const char* const* argv, const std::vector<Option>& known, std::string& error);
    static bool Has(const std::string& name);
    static std::optional<std::string> Get(const std::string& name);
    static void Set(const std::string& name, const std::string& value);
    static void Clear();
    static std::string Usage(const std::vector<Option>& known);
};

}  // namespace engine
