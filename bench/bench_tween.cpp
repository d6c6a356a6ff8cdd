// Frame cost of running tweens: 5,000 at once (target: one frame's tween work ≤ 1 ms).
//   build/bench/bench_tween
// The UI toolkit's position tweens run inside a whole engine frame (Runtime::Frame, no other
// work in the scene); the tween library's moves are advanced on their own (one pass of its
// driver); alpha tweens fade sprites through the widgets, in whole frames.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"

using namespace engine;

namespace {

constexpr int kTweens = 5000;

void BM_Frame5000PositionTweens(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime& rt = Runtime::Get();
    rt.Reset();
    for (int i = 0; i < kTweens; ++i) {
        GameObject* g = GameObject::Create("t");
        auto* t = TweenPosition::Begin(*g, 1.0f + float(i % 7) * 0.1f, {float(i % 50), 3, 0});
        t->style = TweenStyle::PingPong;  // never ends, so every frame moves all of them
        t->method = TweenMethod(i % 6);
    }
    rt.Frame(1.0 / 60);
    for (auto _ : state) rt.Frame(1.0 / 60);
    state.counters["tweens"] = kTweens;
    rt.Reset();
}
BENCHMARK(BM_Frame5000PositionTweens)->Unit(benchmark::kMicrosecond);

void BM_Update5000LibraryMoves(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime& rt = Runtime::Get();
    rt.Reset();
    for (int i = 0; i < kTweens; ++i) {
        GameObject* g = GameObject::Create("m");
        Tweens::MoveBy(*g, Axis(i % 2), 2.0f, 0.5 + (i % 5) * 0.1).SetEase(Ease(i % 25)).SetLoops(-1, LoopType::Yoyo);
    }
    rt.Frame(1.0 / 60);  // a tween moves from the frame after it was made
    for (auto _ : state) Tweens::Update(TweenUpdate::Normal, 1.0 / 60, 1.0 / 60);
    state.counters["tweens"] = double(Tweens::Count());
    rt.Reset();
}
BENCHMARK(BM_Update5000LibraryMoves)->Unit(benchmark::kMicrosecond);

void BM_Frame5000AlphaTweensOnSprites(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime& rt = Runtime::Get();
    rt.Reset();
    for (int i = 0; i < kTweens; ++i) {
        GameObject* g = GameObject::Create("s");
        g->AddComponent<SpriteRenderer>();
        TweenAlpha::Begin(*g, 0.8f, 0)->style = TweenStyle::PingPong;
    }
    rt.Frame(1.0 / 60);
    for (auto _ : state) rt.Frame(1.0 / 60);
    state.counters["tweens"] = kTweens;
    rt.Reset();
}
BENCHMARK(BM_Frame5000AlphaTweensOnSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
