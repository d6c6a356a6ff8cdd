#pragma once
// A small assets folder made by the test (resource folder, scenes, bundles) and a headless run
// on it, for the content-service managers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio_fixture.h"
#include "engine/bundle_fixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Runner.h"
#include "game/app/App.h"

namespace services_test {

namespace fs = std::filesystem;

struct ClipSpec {
    const char* name;
    double seconds;
};
// Lengths are whole frames at 60 per second, so timings in the tests are exact.
inline const std::vector<ClipSpec> kClips = {
    {"button_click", 0.5}, {"number_hit1", 0.25}, {"number_hit2", 0.25}, {"number_hit3", 0.25}, {"music_loop", 1.0}};

inline const char* kCarTemplate = R"({"name": "machinecar_15", "components": [], "children": [{"name": "Body"}]})";
// A 1x1 PNG picture; `width` and `height` rewrite its header (the pixels stay one).
inline std::string Png(std::uint32_t width = 1, std::uint32_t height = 1) {
    std::string png("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 70);
    for (int i = 0; i < 4; ++i) {
        png[size_t(16 + i)] = char((width >> (24 - 8 * i)) & 255);
        png[size_t(20 + i)] = char((height >> (24 - 8 * i)) & 255);
    }
    return png;
}
inline const char* kSkeleton = R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}]})";

inline const char* kScene = R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10]}]})";

class Assets {
public:
    Assets() : dir_("services") {
        using bundle_test::WriteFile;
        auto res = root() / "resources";
        WriteFile(res / "App.json", R"({"name": "App", "components": [{"type": "App"}]})");
        for (auto& c : kClips) WriteFile(res / "Audios" / (std::string(c.name) + ".wav"), audio_test::Wav(c.seconds, 44100));
        WriteFile(res / "Prefabs" / "machinecar_15.json", kCarTemplate);
        WriteFile(res / "Jsons" / "BoxLevelJson_1_1.json", R"({"island": 1})");
        WriteFile(res / "Textures" / "dot.png", Png());
        WriteFile(res / "Animations" / "stick.json", kSkeleton);
        WriteFile(res / "Jsons" / "BoxLevelJson_9_9.json", "");
        WriteFile(root() / "scenes" / "start.json", kScene);
        WriteFile(root() / "scenes" / "isle.json", kScene);
        WriteFile(root() / "project.json", R"({"startScene": "start"})");
    }
    fs::path root() const { return dir_.path() / "assets"; }
    fs::path data() const { return dir_.path() / "data"; }
    fs::path streaming() const { return root() / "StreamingAssets"; }
    void AddBundle(const std::string& bundleName, std::vector<std::pair<std::string, std::string>> entries) const {
        bundle_test::WriteFile(streaming() / (bundleName + ".bundle"), bundle_test::Zip(entries));
    }

private:
    bundle_test::TempDir dir_;
};

// A headless run on the fixture's assets, recording the report; log lines are kept.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RunOptions opt;
        opt.headless = true;
        opt.assets = assets.root();
        opt.dataDir = assets.data();
        runner = std::make_unique<engine::Runner>(opt);
        ASSERT_TRUE(runner->Open("start"));
        runner->Step(1);  // the start scene becomes active at the end of the first frame
        sub = engine::Log::Messages().SubscribeGlobal([this](engine::LogLevel level, const std::string& text, const std::string&) {
            lines.push_back({level, text});
        });
    }
    void TearDown() override {
        sub.Reset();
        runner.reset();
    }
    void Frames(int n) { runner->Step(n); }
    // Frames until `done` holds. Downloads run on worker threads in real time, while headless
    // frames run as fast as they can: the bound is real time, not a number of frames.
    // Returns how many frames it took.
    int FramesUntil(const std::function<bool()>& done, double seconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int n = 0;
        while (!done() && std::chrono::steady_clock::now() < until) {
            runner->Step(1);
            ++n;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return n;
    }
    int Count(engine::LogLevel level, const std::string& text) const {
        int n = 0;
        for (auto& [l, t] : lines)
            if (l == level && t == text) ++n;
        return n;
    }
    nlohmann::json Sounds() const { return runner->Report()["sounds"]; }
    void SetAssetType(game::AssetType t) { game::App::MgrConfig()._AssetType = t; }

    Assets assets;
    std::unique_ptr<engine::Runner> runner;
    engine::Subscription sub;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

}  // namespace services_test
