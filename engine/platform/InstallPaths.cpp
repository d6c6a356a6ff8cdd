#include "engine/platform/InstallPaths.h"

#include "engine/core/Paths.h"

// The installed assets folder relative to the installed executable's folder, from the build's
// install directories ("../share/twentyisles" for bin/ and share/).
#ifndef TI_ASSETS_FROM_BINARY
#define TI_ASSETS_FROM_BINARY "../share/twentyisles"
#endif

namespace engine {

std::filesystem::path DefaultAssetsDir() {
    const std::filesystem::path exe = Paths::ExecutableDir();
    std::error_code ec;
    if (std::filesystem::is_directory(exe / "assets", ec)) return exe / "assets";
    return (exe / TI_ASSETS_FROM_BINARY).lexically_normal();
}

}  // namespace engine
