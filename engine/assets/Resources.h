#pragma once
// The packaged resource folder and the scenes shipped with the game.
//
// Assets are looked up by path without extension ("Prefabs/machinecar_15", "Jsons/BoxLevelJson_1_1");
// the folder is laid out by the content build (tools/build_content.py):
//   <assets>/resources/...   the resource folder
//   <assets>/scenes/NAME.json
// Every read goes through the one search path (SearchPath.h): an open bundle's entries are
// found ahead of the folder's files by the same call. Loaded templates are cached and shared;
// ReleaseUnused drops those nothing else holds, and a change of the search path (a bundle
// opened or unloaded) makes the next load look again. Other asset caches (sprites and
// textures, sound clips) register with AddCache, so that one call, ReleaseUnused, releases
// every asset nothing references any more.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/SearchPath.h"
#include "engine/core/ContentLoader.h"

namespace engine {

class Resources {
public:
    // Points the engine at an assets folder and installs it as the source of scenes and
    // templates. Returns false (with an error line) when the folder does not exist.
    static bool Mount(const std::filesystem::path& assetsRoot);
    static const std::filesystem::path& root();
    // Installs the runtime's source of scenes (scenes/NAME.json on the search path); Mount and
    // every opened bundle call it.
    static void ServeScenes();
    static std::filesystem::path resourceFolder() { return root() / "resources"; }

    // An asset read through the search path: its bytes and where it came from (a file of the
    // folder, or "<bundle>:<entry>"), for messages.
    struct File {
        std::string bytes;
        std::string origin;
    };
    // A resource by path without extension ("Textures/sea"), trying the given extensions in
    // order; from an open bundle first, then the folder. Paths that climb out ("..") are
    // refused; a file beyond the size limit is refused with an error line naming it.
    static std::optional<File> Read(const std::string& path, std::initializer_list<const char*> exts);
    // The same file opened for reading a piece at a time; `ext` says which extension matched.
    struct Stream {
        std::unique_ptr<SearchPath::Reader> reader;
        std::string origin, ext;
    };
    static std::optional<Stream> Open(const std::string& path, std::initializer_list<const char*> exts);
    static bool Exists(const std::string& path, std::initializer_list<const char*> exts);
    // A file of the resource folder itself (not a bundle) by path without extension.
    static std::optional<std::filesystem::path> Locate(const std::string& path, std::initializer_list<const char*> exts);
    // The text of a text asset (".json", ".txt"); nothing when there is none.
    static std::optional<std::string> LoadText(const std::string& path);
    // A template of the resource folder, parsed and cached.
    static TemplatePtr LoadTemplate(const std::string& path);
    static std::optional<std::string> SceneText(const std::string& sceneName);

    // Drops cached assets that only their caches still hold: templates, then every cache
    // added with AddCache, in the order they were added. Returns how many went in all.
    static int ReleaseUnused();
    static size_t cachedCount();  // templates

    // Another asset cache: `releaseUnused` drops what only it holds and says how many went.
    static bool AddCache(std::string name, std::function<int()> releaseUnused);

    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    // True when `path` is a plain relative path that stays inside its folder.
    static bool SafeRelative(const std::string& path);
};

}  // namespace engine
