// The report ("report") on the built content, headless, with a full store (six islands, every
// battle level, 25 free battles):
//   ReportFrame  one frame of logic once everything has grown (the line follows its points)
//   ReportSave   the whole report written as the 1600x1200 picture and its table
//   build/bench/bench_report          (TI_ASSETS=<built assets> to use another content build)
#include <benchmark/benchmark.h>

#include "bench/HeadlessGame.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/report/ReportManage.h"
#include "game/report/ReportSheet.h"

namespace {

struct Report : bench_support::HeadlessGame {
    Report() : HeadlessGame("selectgame", false, 30) {
        using game::GameData;
        GameData::Batch batch;
        for (int t = 1; t <= 6; ++t) {
            GameData::SetBasic_RightTopicCount(t, 10 * t);
            GameData::SetBasic_AllTopicCount(t, 70);
            for (int level : {5, 10, 15}) {
                GameData::SetBasic_DetailRightTopicCount(GameData::ThemeLevel(t, level), t + level / 5);
                GameData::SetBasic_DetailAllTopicCount(GameData::ThemeLevel(t, level), 12);
            }
        }
        GameData::SetFreedom_PKNumber(25);
        for (int n = 1; n <= 25; ++n) GameData::SetFreedom_OnceAccuracy(n, (n * 37) % 101);
        batch.Commit();
        game::App::MgrLevel().Load("report", 0, game::LoadType::Default);
        runner->Step(120);  // loaded, and every pillar and point has grown
        if (!game::ReportManage::instance()) std::abort();
    }
};

void ReportFrame(benchmark::State& state) {
    Report r;
    for (auto _ : state) r.runner->Step();
}
BENCHMARK(ReportFrame)->Unit(benchmark::kMicrosecond);

void ReportSave(benchmark::State& state) {
    Report r;
    game::ReportSheet* sheet = game::ReportManage::instance()->reportSheet.get();
    std::string why;
    for (auto _ : state)
        if (!sheet->WriteTo(r.data, why)) state.SkipWithError(why.c_str());
}
BENCHMARK(ReportSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
