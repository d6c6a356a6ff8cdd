// The garage ("carport") on the built content, headless, with all twenty machines' skeletons
// on screen:
//   GarageFrame      one frame of logic while nothing moves (the unlocks shown, no finger)
//   GarageDragFrame  one frame of logic while a finger drags a row to and fro, into its band
//   build/bench/bench_garage          (TI_ASSETS=<built assets> to use another content build)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Runner.h"
#include "engine/storage/Settings.h"
#include "tests/support/TempAssets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path Assets() {
    if (const char* a = std::getenv("TI_ASSETS")) return a;
    return fs::path(TI_SOURCE_DIR) / "build" / "assets";
}

struct Garage {
    fs::path data = testing_support::MakeTempDir("bench-garage");
    std::unique_ptr<Runner> runner;

    Garage() {
        Log::SetEcho(false);
        Settings::Close();
        RunOptions o;
        o.headless = true;
        o.assets = Assets();
        o.dataDir = data;
        o.scene = "carport";
        o.seed = 1;
        runner = std::make_unique<Runner>(o);
        if (!runner->Open("splash")) std::abort();
        runner->Step(480);  // the first visit's unlocks (0.1 s + 14 x 0.4 s) are over
    }
    ~Garage() {
        runner.reset();
        Settings::Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

void GarageFrame(benchmark::State& state) {
    Garage g;
    for (auto _ : state) g.runner->Step();
}
BENCHMARK(GarageFrame)->Unit(benchmark::kMicrosecond);

void GarageDragFrame(benchmark::State& state) {
    Garage g;
    // Finger 1 on the first row's floor, between machines 1 and 2 (1024x768: 51.2 px a unit).
    const float y = 384 - 51.2f * 4.55f;
    float x = 512 - 51.2f * 7.5f;
    float dir = 6;
    g.runner->Down(1, {x, y});
    for (auto _ : state) {
        x += dir;
        if (x < 50 || x > 700) dir = -dir;
        g.runner->Move(1, {x, y});
        g.runner->Step();
    }
    g.runner->Up(1, {x, y});
}
BENCHMARK(GarageDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
