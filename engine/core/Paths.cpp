#include "engine/core/Paths.h"

#include <cstdlib>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path g_dataDir;
bool g_checked = false;
}  // namespace

void Paths::SetDataDir(const fs::path& dir) {
    g_dataDir = dir;
    g_checked = false;
}

fs::path Paths::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "twentyisles";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/twentyisles";
    return fs::current_path() / "twentyisles-data";
}

fs::path Paths::DataDir() {
    if (g_dataDir.empty()) g_dataDir = DefaultDataDir();
    if (!g_checked) {
        std::error_code ec;
        fs::create_directories(g_dataDir, ec);
        if (ec || !fs::is_directory(g_dataDir, ec)) {
            Log::Error("The data folder " + g_dataDir.string() + " cannot be created: " + ec.message());
            return {};
        }
        g_checked = true;
    }
    return g_dataDir;
}

fs::path Paths::ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

}  // namespace engine
