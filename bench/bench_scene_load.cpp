// An asynchronous load of a 2,000-object scene, frame by frame (target: no frame over 8 ms).
//   build/bench/bench_scene_load
// The scene (made in a temporary folder) has 400 top-level objects with four children each,
// a sprite renderer on every object and a collider on every top-level one. Each iteration
// starts Runtime::LoadSceneAsync from an empty scene and runs frames until the scene is
// active; counters: the longest frame of a load (longest_frame_ms, the median over the loads;
// longest_frame_max_ms, the worst), how many frames a load takes (frames), the frame that
// activates the scene (activation_frame_ms: every object wakes in it), and the largest step
// of the loading bar between two frames (largest_step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/bundle_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Setup {
    std::unique_ptr<bundle_test::TempDir> dir = std::make_unique<bundle_test::TempDir>("bench-scene-load");

    Setup() {
        Log::SetEcho(false);
        std::string objects;
        for (int i = 0; i < 400; ++i) {
            if (i) objects += ",\n";
            std::string children;
            for (int k = 0; k < 4; ++k) {
                if (k) children += ", ";
                children += R"({"name": "Part)" + std::to_string(k) + R"(", "position": [0, )" + std::to_string(k) +
                            R"(], "components": [{"type": "SpriteRenderer", "color": "#FFCC00", "sortingOrder": )" +
                            std::to_string(k) + "}]}";
            }
            objects += R"({"name": "Pile)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 20) + ", " +
                       std::to_string(i / 20) + R"(], "components": [{"type": "SpriteRenderer", "color": "#3366FF"},
                {"type": "BoxCollider2D", "size": [1, 1]}], "children": [)" + children + "]}";
        }
        bundle_test::WriteFile(dir->path() / "scenes" / "big.json", R"({"objects": [)" + objects + "]}");
        bundle_test::WriteFile(dir->path() / "scenes" / "empty.json", R"({"objects": []})");
        fs::create_directories(dir->path() / "resources");
        Resources::Mount(dir->path());
        Runtime::Get().Reset();
    }
};

void BM_AsyncLoad2000Objects(benchmark::State& state) {
    static Setup setup;
    Runtime& rt = Runtime::Get();
    std::vector<double> longestOfEach, activation;
    double largestStep = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt.LoadScene("empty");
        rt.Frame(1.0 / 60);
        state.ResumeTiming();
        auto load = rt.LoadSceneAsync("big");
        float last = load->progress;
        double longest = 0, lastFrame = 0;
        int n = 0;
        while (!load->isDone && n < 10000) {
            const auto t0 = std::chrono::steady_clock::now();
            rt.Frame(1.0 / 60);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longest = std::max(longest, ms);
            lastFrame = ms;
            largestStep = std::max(largestStep, double(load->progress - last));
            last = load->progress;
            ++n;
        }
        if (load->failed || rt.activeScene().rootCount() != 400) state.SkipWithError("the scene did not load");
        frames = n;
        longestOfEach.push_back(longest);
        activation.push_back(lastFrame);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["longest_frame_ms"] = median(longestOfEach);
    state.counters["longest_frame_max_ms"] = *std::max_element(longestOfEach.begin(), longestOfEach.end());
    state.counters["activation_frame_ms"] = median(activation);
    state.counters["frames"] = double(frames);
    state.counters["largest_step"] = largestStep;
    rt.Reset();
}
BENCHMARK(BM_AsyncLoad2000Objects)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
