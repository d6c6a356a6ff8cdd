#pragma once
// The packaged resource folder and the scenes shipped with the game.
//
// Assets are looked up by path without extension ("Prefabs/machinecar_15", "Jsons/BoxLevelJson_1_1");
// the folder is laid out by the content build (tools/build_content.py):
//   <assets>/resources/...   the resource folder
//   <assets>/scenes/NAME.json
// Loaded templates are cached and shared; ReleaseUnused drops those nothing else holds.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/ContentLoader.h"

namespace engine {

class Resources {
public:
    // Points the engine at an assets folder and installs it as the source of scenes and
    // templates. Returns false (with an error line) when the folder does not exist.
    static bool Mount(const std::filesystem::path& assetsRoot);
    static const std::filesystem::path& root();
    static std::filesystem::path resourceFolder() { return root() / "resources"; }

    // A file of the resource folder by path without extension, trying the given extensions
    // in order. Paths that climb out of the folder ("..") are refused.
    static std::optional<std::filesystem::path> Locate(const std::string& path, std::initializer_list<const char*> exts);
    // The text of a text asset (".json", ".txt"); nothing when there is none.
    static std::optional<std::string> LoadText(const std::string& path);
    // A template of the resource folder, parsed and cached.
    static TemplatePtr LoadTemplate(const std::string& path);
    static std::optional<std::string> SceneText(const std::string& sceneName);

    // Drops cached assets that only the cache still holds; returns how many went.
    static int ReleaseUnused();
    static size_t cachedCount();

    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    // True when `path` is a plain relative path that stays inside its folder.
    static bool SafeRelative(const std::string& path);
};

}  // namespace engine
