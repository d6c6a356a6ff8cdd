// Frame cost of the engine core: updates, sequences, template instantiation.
//   build/bench/bench_core
#include <benchmark/benchmark.h>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/seq/Seq.h"

using namespace engine;

namespace {

// Measures per-frame updates, resumed coroutines and template instantiation on the one shared
// Runtime. Each benchmark resets it before building its own objects and again at the end, so
// nothing carries over into the next. The two frame benchmarks run one untimed frame after their
// setup, which keeps first-frame work out of the figures.
class Spinner : public Component {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

// The loop has no end, so the number of waiting sequences stays constant however many frames are
// timed. All of them run on a single component and raise the same counter.
class Waiter : public Component {
    ENGINE_COMPONENT(Waiter)
public:
    long resumes = 0;
    Seq Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

// One frame over 10,000 objects, each with a per-frame update.
void BM_FrameWith10kUpdates(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    for (int i = 0; i < 10000; ++i) GameObject::Create("o")->AddComponent<Spinner>();
    rt.Frame(1.0 / 60);
    for (auto _ : state) rt.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    rt.Reset();
}
BENCHMARK(BM_FrameWith10kUpdates)->Unit(benchmark::kMillisecond);

// Resuming 10,000 sequences that wait one frame each.
void BM_Resume10kSequences(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) w->StartSequence(w->Loop());
    rt.Frame(1.0 / 60);
    for (auto _ : state) rt.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    rt.Reset();
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMillisecond);

// Instantiating and destroying a 50-object template.
void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    // 49 children and the root make the 50 objects that the per_object counter below assumes;
    // change both together.
    for (int i = 0; i < 49; ++i)
        root["children"].push_back({{"name", "c" + std::to_string(i)}, {"position", {i, 0, 0}}});
    Template tpl{"bench", "bench", root};
    for (auto _ : state) {
        // Destroyed at once in the same iteration, so live objects do not pile up as the
        // iterations grow.
        GameObject* go = ContentLoader::Instantiate(tpl);
        GameObject::DestroyImmediate(go);
    }
    // Seconds per object (instantiate + destroy), shown by the harness with its unit prefix.
    state.counters["per_object"] =
        benchmark::Counter(50.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    rt.Reset();
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Done here, ahead of all benchmarks, since none of them turns the echo off itself.
    Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
