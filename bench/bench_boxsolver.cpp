// The level solver on every shipped box level question: each must be answered in 50 ms or less.
//
//     build/bench/bench_boxsolver
//
// EveryShippedQuestion solves all questions of content/resources/Jsons once per iteration and
// reports the slowest single question (max_ms) and the mean (mean_ms); SlowestQuestion then
// times that one question on its own. TwelveSingles times a question answered by combines
// only (twelve single boxes in the bottom row, RightNumber 12), whose orders of combines are
// more than the breadth-first search may look at.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace {

// Loads every question of the level files into one list, runs the solver over the whole list while
// timing each call separately, and keeps the index of the slowest in a global. The second
// benchmark reads that index and times the single question by itself, so it depends on the first
// having run before it, which the order of registration gives.
struct Shipped {
    std::string name;
    game::BoxQuestionData question;
};

const std::vector<Shipped>& Questions() {
    static std::vector<Shipped> all = [] {
        std::vector<Shipped> out;
        std::filesystem::path dir = std::filesystem::path(TI_SOURCE_DIR) / "content" / "resources" / "Jsons";
        std::vector<std::filesystem::path> files;
        for (auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
        // Directory iteration has no guaranteed order; sorting keeps an index pointing at the same
        // question from run to run.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            game::LevelCheckOptions o;
            o.solve = false;
            auto r = game::LoadBoxLevel(s.str(), f.stem().string(), o);
            // Questions are numbered from 1, and the last number is included.
            for (int n = 1; n <= game::kBoxLevelQuestions; ++n)
                out.push_back({f.stem().string() + " Question_" + std::to_string(n), r.level.Question(n)});
        }
        return out;
    }();
    return all;
}

// Index into Questions(). It stays 0, the first question, until EveryShippedQuestion has run.
std::size_t g_slowest = 0;

void EveryShippedQuestion(benchmark::State& state) {
    // Fetched before the loop, so reading the files on the first call is not timed.
    const auto& qs = Questions();
    double maxMs = 0, sumMs = 0;
    long solved = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < qs.size(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            auto s = game::SolveBoxQuestion(qs[i].question, game::BoxField{});
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            benchmark::DoNotOptimize(s);
            solved += s.outcome == game::BoxSolution::Outcome::Solved;
            sumMs += ms;
            // The comma puts both assignments under the if. The comparison is strict, so the
            // earlier of two equal times keeps its place.
            if (ms > maxMs) maxMs = ms, g_slowest = i;
        }
    }
    state.counters["questions"] = static_cast<double>(qs.size());
    // The count grows over all iterations, so dividing gives the solved questions of one pass: 80
    // after 2 iterations is 40.
    state.counters["solved"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
    state.counters["max_ms"] = maxMs;
    state.counters["mean_ms"] = sumMs / static_cast<double>(state.iterations() * qs.size());
    state.SetLabel("slowest: " + qs[g_slowest].name);
}
BENCHMARK(EveryShippedQuestion)->Unit(benchmark::kMillisecond);

void SlowestQuestion(benchmark::State& state) {
    const auto& q = Questions()[g_slowest];
    for (auto _ : state) benchmark::DoNotOptimize(game::SolveBoxQuestion(q.question, game::BoxField{}));
    state.SetLabel(q.name);
}
BENCHMARK(SlowestQuestion)->Unit(benchmark::kMillisecond);

void TwelveSingles(benchmark::State& state) {
    game::BoxField field;
    game::BoxQuestionData q;
    q.RightNumber = 12;
    for (int c = 0; c < 12; ++c) {
        game::BoxesData d;
        d.boxesPilePosition = {field.ColumnX(c), game::BoxField::RowY(0)};
        d.boxesPosition = {{0, 0}};
        q._BoxesDatas.push_back(d);
    }
    long solved = 0;
    for (auto _ : state) {
        auto s = game::SolveBoxQuestion(q, field);
        solved += s.outcome == game::BoxSolution::Outcome::Solved;
        benchmark::DoNotOptimize(s);
    }
    state.counters["solved"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
}
BENCHMARK(TwelveSingles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
