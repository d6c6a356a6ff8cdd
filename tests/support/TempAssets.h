#pragma once
// A throw-away assets folder for tests: write scenes and templates, mount it, and it is
// removed when the test ends. The real content is mounted with MountBuiltAssets().
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/assets/Resources.h"

namespace testing_support {

inline std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class TempAssets {
public:
    TempAssets() : root_(MakeTempDir("ti-assets")) {
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "resources");
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void Scene(const std::string& name, const std::string& json) const { Write("scenes/" + name + ".json", json); }
    void Resource(const std::string& path, const std::string& json) const { Write("resources/" + path + ".json", json); }
    bool Mount() const { return engine::Resources::Mount(root_); }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// The content build's output (set by the test environment).
inline std::filesystem::path BuiltAssets() {
    const char* dir = std::getenv("TI_ASSETS");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("assets");
}

}  // namespace testing_support
