#pragma once
// The game opened headless on the built content for a benchmark, in a data folder of its own
// (TI_ASSETS=<built assets> to use another content build than build/assets).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Runner.h"
#include "engine/storage/Settings.h"
#include "tests/support/TempAssets.h"

namespace bench_support {

inline std::filesystem::path Assets() {
    if (const char* a = std::getenv("TI_ASSETS")) return a;
    return std::filesystem::path(TI_SOURCE_DIR) / "build" / "assets";
}

struct HeadlessGame {
    std::filesystem::path data;
    std::unique_ptr<engine::Runner> runner;

    // Opens `scene` (through the start scene) and runs `frames` frames; `draw` renders.
    HeadlessGame(const std::string& scene, bool draw, int frames) : data(testing_support::MakeTempDir("bench-game")) {
        engine::Log::SetEcho(false);
        engine::Settings::Close();
        engine::RunOptions o;
        o.headless = true;
        o.assets = Assets();
        o.dataDir = data;
        o.scene = scene;
        o.wantScreenshots = draw;  // a run that renders
        o.seed = 1;
        runner = std::make_unique<engine::Runner>(o);
        if (!runner->Open("splash")) std::abort();
        runner->Step(frames);
    }
    ~HeadlessGame() {
        runner.reset();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

}  // namespace bench_support
