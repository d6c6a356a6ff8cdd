#pragma once
// Shared set-up of the application-core tests: a clean runtime, the built assets mounted, the
// in-memory settings store, scenes given as JSON text, and the log lines of a test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CommandLine.h"
#include "engine/storage/Settings.h"
#include "engine/storage_support.h"

namespace app_test {

using storage_test::TempDir;

// The built assets and game: TI_ASSETS and TI_BINARY, else where the build puts them beside
// the test programs (ctest runs them from <build>/tests).
inline std::filesystem::path FromEnvOrBuild(const char* var, const char* besideTests) {
    if (const char* v = std::getenv(var); v && *v) return v;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / besideTests;
}
inline std::filesystem::path BuiltAssets() { return FromEnvOrBuild("TI_ASSETS", "assets"); }
inline std::filesystem::path BuiltGame() { return FromEnvOrBuild("TI_BINARY", "twentyisles"); }

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every log line of the test, with its level.
class LogLines {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    LogLines() {
        sub_ = engine::Log::Messages().SubscribeGlobal([this](engine::LogLevel level, const std::string& text, const std::string&) {
            lines.push_back({level, text});
        });
    }
    ~LogLines() { sub_.Reset(); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += std::string(engine::LogLevelName(l.level)) + ": " + l.text + "\n";
        return out;
    }
    std::vector<Line> lines;

private:
    engine::Subscription sub_;
};

// Scenes given as JSON text, found by name while the fixture exists.
class Scenes {
public:
    Scenes() {
        id_ = engine::Runtime::Get().AddSceneProvider([this](const std::string& name) -> std::optional<engine::Runtime::SceneText> {
            auto it = texts_.find(name);
            if (it == texts_.end()) return std::nullopt;
            return engine::Runtime::SceneText{it->second, "test scene " + name};
        });
    }
    ~Scenes() { engine::Runtime::Get().RemoveSceneProvider(id_); }
    void Add(const std::string& name, const std::string& json) { texts_[name] = json; }

private:
    std::map<std::string, std::string> texts_;
    int id_ = 0;
};

// A clean runtime with the built assets and an in-memory store; everything reset afterwards.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Get().Reset();
        engine::CommandLine::Clear();
        ASSERT_TRUE(engine::Resources::Mount(BuiltAssets())) << "TI_ASSETS must name the built assets";
        engine::Settings::Install(engine::Settings::InMemory());
    }
    void TearDown() override {
        engine::Runtime::Get().Reset();
        engine::CommandLine::Clear();
        engine::Settings::Close();
    }
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.0 / 60.0);
    }
};

}  // namespace app_test
