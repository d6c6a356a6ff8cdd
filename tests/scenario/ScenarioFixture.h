#pragma once
// Plays the real game headless on the built content, with a fresh data folder per test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/storage/Settings.h"
#include "support/TempAssets.h"

namespace scenario {

class Scenario : public ::testing::Test {
protected:
    void TearDown() override {
        runner.reset();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    // Opens the game at `scene` (empty: the start scene).
    void Open(const std::string& scene = "", bool screenshots = false) { OpenSized(scene, 1024, 768, screenshots); }
    // The same on a screen of `width` x `height`, with the random generator seeded with `seed`.
    void OpenSized(const std::string& scene, int width, int height, bool screenshots = false, std::uint64_t seed = 1) {
        engine::Settings::Close();  // the next store opens in this test's data folder
        data = keepData.empty() ? testing_support::MakeTempDir("ti-data") : keepData;
        engine::RunOptions o;
        o.headless = true;
        o.assets = testing_support::BuiltAssets();
        o.dataDir = data;
        o.scene = scene;
        o.width = width;
        o.height = height;
        o.wantScreenshots = screenshots;
        o.seed = seed;
        runner = std::make_unique<engine::Runner>(o);
        ASSERT_TRUE(runner->Open(StartScene()));
        runner->Step();  // the first scene becomes active at the end of the first frame
    }
    static std::string StartScene() { return "splash"; }

    std::string SceneName() const { return engine::Runtime::Get().activeScene().name(); }
    void Run(double seconds) { runner->StepSeconds(seconds); }
    // Runs until the scene is active (or the time is up); true when it is.
    bool RunUntilScene(const std::string& name, double limit) {
        const double end = engine::Time::unscaledTime() + limit;
        while (SceneName() != name && engine::Time::unscaledTime() < end) runner->Step();
        return SceneName() == name;
    }
    engine::GameObject* Find(const std::string& path) const { return engine::Runtime::Get().activeScene().Find(path); }
    // Taps the middle of an object, through the main camera.
    void TapObject(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        engine::Vec2 p = cam->WorldToScreen(go->transform().position());
        runner->Tap(p);
    }
    // The scene names activated so far, in order.
    std::vector<std::string> ScenesSeen() const {
        std::vector<std::string> out;
        const auto report = runner->Report();
        for (auto& s : report["scenes"]) out.push_back(s["name"]);
        return out;
    }
    int LogCount(const std::string& part) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& l : report["log"]) n += l["text"].get<std::string>().find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path data;
    std::filesystem::path keepData;  // when set, the data folder every Open uses (it is not emptied)
    std::unique_ptr<engine::Runner> runner;
};

}  // namespace scenario
