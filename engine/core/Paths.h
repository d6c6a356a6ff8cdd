#pragma once
// Where the game keeps what it writes: $XDG_DATA_HOME/twentyisles (when it is an absolute
// path), else ~/.local/share/twentyisles, or the folder given with --data-dir.
#include <filesystem>

namespace engine {

class Paths {
public:
    static void SetDataDir(const std::filesystem::path& dir);
    // Created on first use; empty when it cannot be created (the caller falls back). The
    // error is logged once; ReportRepeats says how often it was met again.
    static std::filesystem::path DataDir();
    static void ReportRepeats();
    static std::filesystem::path DefaultDataDir();
    // The folder of the running executable (assets are found beside it).
    static std::filesystem::path ExecutableDir();
};

}  // namespace engine
