// Opening a scene from its bundle (download of the file, archive, scene text, build, activation)
// against opening it from the resource folder; and one asset from an open bundle.
//   build/bench/bench_assets
// A synthetic scene of 400 objects (half of them template instances) is made in a temporary
// folder. With TI_ASSETS=<built assets> and TI_SCENE=<name> it opens that scene instead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/Bundle.h"
#include "engine/assets/Download.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/bundle_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Setup {
    fs::path assets;
    std::string scene;
    std::unique_ptr<bundle_test::TempDir> dir;

    Setup() {
        Log::SetEcho(false);
        const char* a = std::getenv("TI_ASSETS");
        const char* s = std::getenv("TI_SCENE");
        if (a && s) {
            assets = a;
            scene = s;
        } else {
            dir = std::make_unique<bundle_test::TempDir>("bench-assets");
            assets = dir->path();
            scene = "bench_isle";
            nlohmann::json objects = nlohmann::json::array();
            for (int i = 0; i < 200; ++i) {
                objects.push_back({{"name", "Tile" + std::to_string(i)},
                                   {"position", {i % 20, i / 20, 0}},
                                   {"children", {{{"name", "Shadow"}}, {{"name", "Glint"}, {"active", false}}}}});
                objects.push_back({{"name", "Crate" + std::to_string(i)}, {"template", "Prefabs/BenchCrate"}, {"position", {i, 0, 0}}});
            }
            nlohmann::json sceneDoc = {{"objects", objects}};
            std::string crate = R"({"name": "Crate", "children": [{"name": "Lid"}, {"name": "Body"}, {"name": "Label"}]})";
            bundle_test::WriteFile(assets / "scenes" / (scene + ".json"), sceneDoc.dump());
            bundle_test::WriteFile(assets / "resources" / "Prefabs" / "BenchCrate.json", crate);
            bundle_test::WriteFile(assets / "StreamingAssets" / (scene + ".bundle"),
                                   bundle_test::Zip({{scene + ".json", sceneDoc.dump()}, {"resources/Prefabs/BenchCrate.json", crate}}));
        }
        Resources::Mount(assets);
        Runtime::Get().Reset();
    }
    std::string BundleUrl() const { return Download::FileUrl(assets / "StreamingAssets" / (scene + ".bundle")); }
};

Setup& S() {
    static Setup s;
    return s;
}

void Activate(benchmark::State& state, const std::string& scene) {
    if (!Runtime::Get().LoadScene(scene)) state.SkipWithError("the scene cannot be loaded");
    Runtime::Get().Frame(1.0 / 60);
}

void BM_OpenSceneFromResourceFolder(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) {
        Resources::ReleaseUnused();  // templates as after a scene change
        Activate(state, s.scene);
    }
}
BENCHMARK(BM_OpenSceneFromResourceFolder)->Unit(benchmark::kMillisecond);

// What the scene loader does: download the bundle file (file://), open it, build and
// activate its scene, unload the bundle.
void BM_OpenSceneFromBundle(benchmark::State& state) {
    Setup& s = S();
    const std::string url = s.BundleUrl();
    for (auto _ : state) {
        Resources::ReleaseUnused();
        auto d = Download::Get(url);
        while (!d->isDone()) {
        }
        auto bundle = Bundle::Open(s.scene, d->data(), url);
        if (!bundle) {
            state.SkipWithError(("no bundle at " + url).c_str());
            break;
        }
        Activate(state, s.scene);
        bundle->Unload(false);
    }
}
BENCHMARK(BM_OpenSceneFromBundle)->Unit(benchmark::kMillisecond);

// The same through the download cache, whose copy is already there.
void BM_OpenSceneFromCachedBundle(benchmark::State& state) {
    Setup& s = S();
    const std::string url = s.BundleUrl();
    for (auto _ : state) {
        Resources::ReleaseUnused();
        auto d = Download::GetCached(url, 0);
        while (!d->isDone()) {
        }
        auto bundle = Bundle::Open(s.scene, d->data(), url);
        if (!bundle) {
            state.SkipWithError(("no bundle at " + url).c_str());
            break;
        }
        Activate(state, s.scene);
        bundle->Unload(false);
    }
    DownloadCache::Clear();
}
BENCHMARK(BM_OpenSceneFromCachedBundle)->Unit(benchmark::kMillisecond);

// Only the archive part: open the downloaded bytes and read the scene text.
void BM_OpenBundleAndReadScene(benchmark::State& state) {
    Setup& s = S();
    const std::string url = s.BundleUrl();
    auto d = Download::Get(url);
    while (!d->isDone()) {
    }
    for (auto _ : state) {
        auto bundle = Bundle::Open(s.scene, d->data(), url);
        if (!bundle) {
            state.SkipWithError("no bundle");
            break;
        }
        benchmark::DoNotOptimize(bundle->ReadEntry(s.scene + ".json"));
    }
}
BENCHMARK(BM_OpenBundleAndReadScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
