// Skeletal animation per frame: 40 animated skeletons of 30 bones each (the target: at most
// 1 ms for the whole frame's animation step), and the same skeletons turned into quads the way
// the renderer asks for them.
//   build/bench/bench_skeleton
// The skeleton is made here: a body chain with two arms and a tail, every bone keyed in rotation,
// translation and scale with eased keys, slot colours, attachment switches and events; each
// skeleton starts at its own point in the loop, so no two are in step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonCache.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSkeletons = 40;
constexpr int kBones = 30;

json MakeSkeleton() {
    json bones = json::array({{{"name", "b0"}}});
    json slots = json::array(), skin = json::object(), anim = json::object(), slotAnim = json::object();
    for (int i = 1; i < kBones; ++i) {
        // Three chains hanging from the first bones: a spine, two arms and a tail.
        const int parent = i < 10 ? i - 1 : (i < 17 ? (i == 10 ? 5 : i - 1) : (i < 24 ? (i == 17 ? 5 : i - 1) : (i == 24 ? 1 : i - 1)));
        bones.push_back({{"name", "b" + std::to_string(i)}, {"parent", "b" + std::to_string(parent)}, {"x", 0.3}, {"y", 0.1 * (i % 3)}});
    }
    for (int i = 0; i < kBones; ++i) {
        const std::string b = "b" + std::to_string(i);
        slots.push_back({{"name", b}, {"bone", b}, {"attachment", "a"}});
        skin[b] = {{"a", {{"sprite", "bench/part"}, {"width", 0.5}, {"height", 0.3}, {"pivot", {0.1, 0.5}}}},
                   {"b", {{"sprite", "bench/part_b"}, {"width", 0.5}, {"height", 0.3}, {"pivot", {0.1, 0.5}}}}};
        const double phase = 0.02 * i;
        anim[b] = {{"rotate", {{0, 0, "sineInOut"}, {0.4 + phase, 12, "easeOut"}, {1.0, -8, json::array({0.42, 0, 0.58, 1})}, {2.0, 0}}},
                   {"translate", {{0, 0, 0, "sineInOut"}, {1.0, 0.05, -0.03, "sineInOut"}, {2.0, 0, 0}}},
                   {"scale", {{0, 1, 1, "sineInOut"}, {0.7, 1.04, 0.97, "backOut"}, {2.0, 1, 1}}}};
        if (i % 3 == 0) slotAnim[b]["color"] = {{0, "#ffffff", "sineInOut"}, {1.0, "#ffd0d0", "sineInOut"}, {2.0, "#ffffff"}};
        if (i % 5 == 0) slotAnim[b]["attachment"] = {{0, "a"}, {0.9, "b"}, {1.1, "a"}};
    }
    return {{"kind", "bench"},
            {"bones", bones},
            {"slots", slots},
            {"skins", {{"default", skin}}},
            {"events", {{"step", json::object()}}},
            {"animations", {{"move", {{"bones", anim}, {"slots", slotAnim}, {"events", {{0.5, "step"}, {1.5, "step"}}}}}}}};
}

struct Setup {
    fs::path dir;
    std::vector<SkeletonAnimation*> skeletons;
    int events = 0;
    std::vector<Subscription> subs;

    Setup() {
        Log::SetEcho(false);
        std::random_device rd;
        dir = fs::temp_directory_path() / ("bench-skeleton-" + std::to_string(rd()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "resources" / "Animations");
        std::ofstream(dir / "resources" / "Animations" / "bench.json") << MakeSkeleton().dump();
        Resources::Mount(dir);
        Runtime::Get().Reset();
        for (int i = 0; i < kSkeletons; ++i) {
            auto* go = GameObject::Create("Skeleton " + std::to_string(i));
            go->transform().SetLocalPosition({float(i % 8) * 3, float(i / 8) * 3, 0});
            auto* s = go->AddComponent<SkeletonAnimation>();
            if (!s->SetSkeleton("bench") || !s->SetAnimation("move", true)) std::abort();
            subs.push_back(s->animationEvent().SubscribeGlobal([this](const std::string&, const std::string&) { ++events; }));
            skeletons.push_back(s);
        }
        // Spread the skeletons over the loop: frame i advances skeleton j only when j > i.
        for (int f = 0; f < kSkeletons; ++f) {
            for (int j = 0; j < kSkeletons; ++j) skeletons[size_t(j)]->SetTimeScale(j > f ? 1.0f : 0.0f);
            Runtime::Get().Frame(1.0 / 60.0);
        }
        for (auto* s : skeletons) s->SetTimeScale(1);
    }
    ~Setup() {
        Runtime::Get().Reset();
        skeleton::SkeletonCache::Clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Setup& S() {
    static Setup s;
    return s;
}

// One frame of the runtime: every skeleton advances, fires its events and poses its bones.
void BM_AnimateFortySkeletons(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) Runtime::Get().Frame(1.0 / 60.0);
    state.counters["skeletons"] = double(s.skeletons.size());
    state.counters["bones_each"] = kBones;
    state.counters["events"] = double(s.events);
}
BENCHMARK(BM_AnimateFortySkeletons)->Unit(benchmark::kMicrosecond);

// What drawing adds on top: the quads of every part of the forty skeletons.
void BM_QuadsOfFortySkeletons(benchmark::State& state) {
    Setup& s = S();
    std::vector<skeleton::Quad> quads;
    for (auto _ : state) {
        quads.clear();
        for (auto* sk : s.skeletons) sk->CollectQuads(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_QuadsOfFortySkeletons)->Unit(benchmark::kMicrosecond);

}  // namespace

// Reading a skeleton file of many bones, slots and keyed bones: the time per bone stays the
// same from 5,000 to 50,000 bones (reading is linear in the size of the file).
void BM_ReadManyBones(benchmark::State& state) {
    const int n = int(state.range(0));
    json doc;
    doc["bones"] = json::array({{{"name", "b0"}}});
    for (int i = 1; i < n; ++i) doc["bones"].push_back({{"name", "b" + std::to_string(i)}, {"parent", "b" + std::to_string(i / 2)}});
    for (int i = 0; i < n; i += 4) doc["slots"].push_back({{"name", "s" + std::to_string(i)}, {"bone", "b" + std::to_string(i)}});
    for (int i = 0; i < n; i += 2) doc["animations"]["a"]["bones"]["b" + std::to_string(i)]["rotate"] = json::array({json::array({0, 5})});
    const std::string text = doc.dump();
    for (auto _ : state) {
        auto r = skeleton::ParseSkeleton(text, "many", "many.json", nullptr);
        if (!r.data) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["per_bone"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadManyBones)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
