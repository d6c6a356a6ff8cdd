// Cost of one physics step of a long water body.
//   build/bench/bench_water
// Step2000Nodes (target: ≤ 0.2 ms): 1,999 edges (2,000 nodes) with idle waves running and the
// camera in the middle, so 200 nodes near it are simulated (springs, spreading, the mesh's
// vertices); the rest stay frozen.
// Step2000NodesFar: the same body with the camera far beyond one end (nothing simulated).
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/Water.h"

using namespace engine;

namespace {

game::Water* Sea(float cameraX) {
    Runtime::Get().Reset();
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({cameraX, 0, -10});
    auto* go = GameObject::Create("Sea");
    go->AddComponent<MeshRenderer>();
    auto* w = go->AddComponent<game::Water>();
    w->_Type = game::Water::Type::Animation;  // the springs alone: no edge triggers to step
    w->_EdgeCount = 1999;
    w->_Size = {500, 3};
    w->_IdleWaveNum = 20;
    w->_IdleWaveForce = 0.01f;
    w->_IdleWavesSpeed = 15;
    w->CreateWater();
    w->Init();
    return w;
}

void Step(benchmark::State& state, float cameraX, int wantSimulated) {
    Log::SetEcho(false);
    game::Water* w = Sea(cameraX);
    Time::SetFixedStep(true);
    w->FixedUpdate();
    if (w->simulatedNodes() != wantSimulated) state.SkipWithError("the window is not what the benchmark measures");
    for (auto _ : state) {
        w->FixedUpdate();
        benchmark::DoNotOptimize(w->_NodeYs.data());
    }
    Time::SetFixedStep(false);
    Runtime::Get().Reset();
}

void Step2000Nodes(benchmark::State& state) { Step(state, 0, 200); }
void Step2000NodesFar(benchmark::State& state) { Step(state, 400, 0); }

}  // namespace

BENCHMARK(Step2000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Step2000NodesFar)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
