#pragma once
// Runs a shell command for a test and gives back what it printed, with its wait status.
#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

inline std::string RunCommand(const std::string& cmd, int& status) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    status = pclose(p);
    return out;
}

}  // namespace testing_support
