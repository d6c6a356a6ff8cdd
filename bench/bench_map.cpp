// The island map on the built content, headless:
//   MapBuild/D/C      the scene built from its file and activated: when something renders
//                     (D = 1, the software renderer) its pictures are decoded here, while the
//                     loading screen shows; C = 1 releases the textures before each load (a
//                     first load), C = 0 leaves them to the caches (coming back to the map).
//   MapFirstFrame/D/C the first frame after that load: the map's opening step, every Start,
//                     the frame's logic and, with D = 1, its drawing.
//   MapSwipeFrame     one frame of logic while a finger drags the strip (input, physics step,
//                     the strip following, tweens), no drawing.
//   build/bench/bench_map          (TI_ASSETS=<built assets> to use another content build)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Runner.h"
#include "engine/storage/Settings.h"
#include "bench/HeadlessGame.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Game : bench_support::HeadlessGame {
    explicit Game(bool draw) : HeadlessGame("selectlevel", draw, 30) {}
};

// One load of the map: `timeLoad` times the build and activation (where the pictures are
// decoded when something renders), otherwise the first frame after it.
void MapLoad(benchmark::State& state, bool timeLoad) {
    Game game(state.range(0) != 0);
    const bool cold = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        Runtime::Get().LoadScene("Loading");  // a small scene in between
        game.runner->Step(2);
        if (cold) Resources::ReleaseUnused();  // textures and templates go: the next load is a first one
        if (timeLoad) state.ResumeTiming();
        if (!Runtime::Get().LoadScene("selectlevel")) state.SkipWithError("no selectlevel scene");
        game.runner->Step();  // built now, active at the end of this frame
        if (timeLoad) state.PauseTiming();
        else state.ResumeTiming();
        game.runner->Step();  // the map's first frame: its opening step, every Start, a frame
        if (timeLoad) state.ResumeTiming();
    }
}
void MapBuild(benchmark::State& state) { MapLoad(state, true); }
void MapFirstFrame(benchmark::State& state) { MapLoad(state, false); }
BENCHMARK(MapBuild)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MapFirstFrame)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->Iterations(20);

void MapSwipeFrame(benchmark::State& state) {
    Game game(false);
    float x = 900;
    float dir = -4;
    game.runner->Down(1, {x, 384});
    for (auto _ : state) {
        x += dir;
        if (x < 100 || x > 924) dir = -dir;
        game.runner->Move(1, {x, 384});
        game.runner->Step();
    }
    game.runner->Up(1, {x, 384});
}
BENCHMARK(MapSwipeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
