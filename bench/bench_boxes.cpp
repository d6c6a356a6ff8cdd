// Frame cost of the box levels, played headless on the built content (no rendering):
//   build/bench/bench_boxes
// The content is taken from build/assets beside the bench folder (TI_ASSETS overrides it).
//   BoxFieldFrame20Piles     one frame of "boxfield" with 20 piles standing       target <= 0.3 ms
//   DragPileOf20             one frame while a pile of 20 boxes is dragged over a
//                            full field                                           target <= 0.5 ms
//   BoxLevelLoadAndFirstFrame  "boxlevel_1" built, activated and its first frame
//                            (the level file read, checked and solved)            target <= 50 ms
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/storage/Settings.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBoxesPile.h"

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

namespace {

fs::path Assets() {
    if (const char* a = std::getenv("TI_ASSETS")) return a;
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "assets";
}

struct Session {
    fs::path data;
    std::unique_ptr<engine::Runner> runner;

    explicit Session(const std::string& scene) {
        engine::Settings::Close();
        data = fs::temp_directory_path() / ("ti-bench-boxes-" + std::to_string(::getpid()));
        fs::create_directories(data);
        {
            auto store = engine::Settings::OpenFolder(data);
            store->SetInt("BoxSceneTheme", 1);
            store->SetInt("BoxThemeLevel", 1);
        }
        engine::RunOptions o;
        o.headless = true;
        o.assets = Assets();
        o.dataDir = data;
        o.scene = scene;
        o.seed = 1;
        runner = std::make_unique<engine::Runner>(o);
        ok = runner->Open("splash");
        runner->Step();
    }
    ~Session() {
        runner.reset();
        engine::Settings::Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    bool ok = false;

    game::BoxLevelManage* ctrl() const { return game::BoxLevelManage::instance(); }
    bool Ready(double limit = 5) {
        for (int i = 0; i < int(limit * 60) && !(ctrl() && ctrl()->boxCanPress); ++i) runner->Step();
        return ctrl() && ctrl()->boxCanPress;
    }
    void Clear() {
        auto piles = ctrl()->AllMathBoxesPileList;
        for (auto& p : piles)
            if (p) engine::GameObject::DestroyImmediate(&p->gameObject());
        ctrl()->AllMathBoxesPileList.clear();
        ctrl()->allMathBoxList.clear();
    }
    void Pile(const std::vector<Vec2>& world) {
        game::BoxesData d;
        d.boxesPilePosition = world.front();
        for (auto& w : world) d.boxesPosition.push_back(w - world.front());
        ctrl()->CreatePile(d);
    }
    Vec2 Screen(Vec2 w) const { return engine::Camera::main()->WorldToScreen(Vec3{w.x, w.y, 0}); }
};

// Columns -8.25 … 8.25 (12), field rows -6.5 … 1.0 (6).
float Col(int i) { return -8.25f + 1.5f * float(i); }
float Row(int j) { return -6.5f + 1.5f * float(j); }

void BM_BoxFieldFrame20Piles(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Session s("boxfield");
    if (!s.ok || !s.Ready()) return state.SkipWithError("boxfield did not open");
    s.Clear();
    // 20 piles: five rows of four, each a row of one to three boxes in its own three columns.
    int made = 0;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 12; i += 3, ++made) {
            std::vector<Vec2> boxes;
            for (int k = 0; k <= made % 3; ++k) boxes.push_back({Col(i + k), Row(j)});
            s.Pile(boxes);
        }
    s.ctrl()->CheckAllMathBoxSolidLineShow();
    s.runner->Step(30);
    for (auto _ : state) s.runner->Step();
    state.counters["piles"] = double(s.ctrl()->AllMathBoxesPileList.size());
    state.counters["boxes"] = double(s.ctrl()->allMathBoxList.size());
}
BENCHMARK(BM_BoxFieldFrame20Piles)->Unit(benchmark::kMillisecond);

void BM_DragPileOf20(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Session s("boxfield");
    if (!s.ok || !s.Ready()) return state.SkipWithError("boxfield did not open");
    s.Clear();
    // A 5x4 block on the left; every other cell of the field holds a box of a pile of two.
    std::vector<Vec2> block;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) block.push_back({Col(i), Row(j)});
    s.Pile(block);
    for (int j = 0; j < 6; ++j)
        for (int i = 5; i + 1 < 12; i += 2)
            if (j >= 4 || i >= 5) s.Pile({{Col(i), Row(j)}, {Col(i + 1), Row(j)}});
    for (int i = 0; i + 1 < 5; i += 2) s.Pile({{Col(i), Row(4)}, {Col(i + 1), Row(4)}});
    s.ctrl()->CheckAllMathBoxSolidLineShow();
    s.runner->Step(30);
    const Vec2 grab{Col(0), Row(0)};
    s.runner->Down(0, s.Screen(grab));
    s.runner->Step(3);
    bool right = false;
    for (auto _ : state) {
        // Back and forth over the field, beside the other piles.
        s.runner->Move(0, s.Screen(grab + Vec2{right ? 0.6f : 0.1f, 0.2f}));
        right = !right;
        s.runner->Step();
    }
    // 1 when the block was held all along (the figure is of a drag, not of a field at rest).
    const auto& piles = s.ctrl()->AllMathBoxesPileList;
    state.counters["held"] = !piles.empty() && piles[0] && piles[0]->isPressed && piles[0]->MathNumber == 20;
    s.runner->Up(0, s.Screen(grab));
    s.runner->Step(3);
    state.counters["boxes"] = double(s.ctrl()->allMathBoxList.size());
}
BENCHMARK(BM_DragPileOf20)->Unit(benchmark::kMillisecond);

void BM_BoxLevelLoadAndFirstFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Session s("boxfield");
    if (!s.ok || !s.Ready()) return state.SkipWithError("boxfield did not open");
    for (auto _ : state) {
        if (!engine::Runtime::Get().LoadScene("boxlevel_1")) return state.SkipWithError("boxlevel_1 did not load");
        s.runner->Step();  // activated at the end of this frame
        s.runner->Step();  // its first frame: Start reads, checks and solves the level file
        state.PauseTiming();
        if (!s.ctrl() || s.ctrl()->level.Question(1).RightNumber == 0) return state.SkipWithError("no level was read");
        engine::Runtime::Get().LoadScene("boxfield");
        s.runner->Step(2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoxLevelLoadAndFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
