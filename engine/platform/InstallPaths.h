#pragma once
// Where the game finds its built assets when no --assets folder is given.
//
// Run from the build folder, they are the "assets" folder beside the executable. Installed (by
// `make install` or the package), the executable is in bin/ and the assets in
// share/twentyisles/ under the same prefix; the build knows the way from one to the other, so a
// game installed under any prefix (or DESTDIR) finds its own assets, never another copy's.
#include <filesystem>

namespace engine {

// "assets" beside the executable when that folder exists, else the installed assets folder.
std::filesystem::path DefaultAssetsDir();

}  // namespace engine
