#include "engine/core/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path g_dataDir;
bool g_checked = false;
bool g_failureSaid = false;
int g_failuresSince = 0;
}  // namespace

void Paths::SetDataDir(const fs::path& dir) {
    // Comes first, because the message names the old folder and the count belongs to it.
    ReportRepeats();
    g_dataDir = dir;
    g_checked = false;
    g_failureSaid = false;
}

void Paths::ReportRepeats() {
    if (g_failuresSince > 0)
        Log::Error("The data folder " + g_dataDir.string() + " could not be created " + std::to_string(g_failuresSince) +
                   (g_failuresSince == 1 ? " more time" : " more times"));
    g_failuresSince = 0;
}

fs::path Paths::DefaultDataDir() {
    // A relative XDG_DATA_HOME is no place at all (the XDG rules say to ignore it): it would put
    // the child's progress wherever the game was started from, next to the program perhaps.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "twentyisles";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".local/share/twentyisles";
    // No usable HOME (a service, a bare environment): the account's own home folder.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return fs::path(pw->pw_dir) / ".local/share/twentyisles";
    return fs::current_path() / "twentyisles-data";
}

fs::path Paths::DataDir() {
    // An empty path given to SetDataDir therefore selects the default.
    if (g_dataDir.empty()) g_dataDir = DefaultDataDir();
    if (!g_checked) {
        std::error_code ec;
        fs::create_directories(g_dataDir, ec);
        if (ec || !fs::is_directory(g_dataDir, ec)) {
            // Asked for every event and every write: said once, counted after that.
            if (g_failureSaid) {
                ++g_failuresSince;
            } else {
                Log::Error("The data folder " + g_dataDir.string() + " cannot be created: " +
                           (ec ? ec.message() : std::string("a file of that name is in the way")));
                g_failureSaid = true;
            }
            return {};
        }
        g_checked = true;
    }
    return g_dataDir;
}

fs::path Paths::ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the working folder stands in.
    return ec ? fs::current_path() : exe.parent_path();
}

}  // namespace engine
