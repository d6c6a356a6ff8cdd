// The garage ("carport") on the built content, headless, with all twenty machines' skeletons
// on screen:
//   GarageFrame      one frame of logic while nothing moves (the unlocks shown, no finger)
//   GarageDragFrame  one frame of logic while a finger drags a row to and fro, into its band
//   build/bench/bench_garage          (TI_ASSETS=<built assets> to use another content build)
#include <benchmark/benchmark.h>

#include "bench/HeadlessGame.h"

namespace {

// The first visit's unlocks (0.1 s + 14 x 0.4 s) are over after 480 frames.
struct Garage : bench_support::HeadlessGame {
    Garage() : HeadlessGame("carport", false, 480) {}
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
