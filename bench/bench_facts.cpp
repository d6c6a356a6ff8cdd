// Cost of the facts record at the two places a battle touches it: reading the whole record
// when a battle starts (every fact the islands ask has a record), and storing one battle's
// answers with its statistics at the end. Both run once per battle, never in a frame; target:
// each ≤ 2 ms.
//
//   bench_facts [--benchmark_filter=...]     (the in-memory store: the record's own cost)
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/storage/Settings.h"
#include "game/app/GameData.h"
#include "game/battle/FactBook.h"
#include "game/battle/TopicBoard.h"

namespace {

// A child who has met every fact, some many times.
void FullRecord() {
    engine::Settings::Install(engine::Settings::InMemory());
    game::FactBook book;
    int day = 20000;
    for (const auto& key : game::TopicBoard_Basic::AskedFacts())
        for (int i = 0; i < 1 + int(key.size() % 4); ++i) book.Answer(key, (i + int(key.size())) % 3 != 0, day + i);
    book.Write();
}

void BM_ReadFullRecord(benchmark::State& state) {
    FullRecord();
    for (auto _ : state) {
        game::FactBook book = game::FactBook::Read();
        benchmark::DoNotOptimize(book);
    }
    state.counters["facts"] = double(game::TopicBoard_Basic::AskedFacts().size());
}
BENCHMARK(BM_ReadFullRecord)->Unit(benchmark::kMicrosecond);

void BM_StoreBattle(benchmark::State& state) {
    FullRecord();
    std::vector<game::FactAnswer> answers;
    const auto& facts = game::TopicBoard_Basic::AskedFacts();
    for (size_t i = 0; i < 12; ++i) answers.push_back({facts[(i * 37) % facts.size()], i % 4 != 0});
    for (auto _ : state) {
        game::GameData::Batch batch;
        game::StoreFacts(answers);
        benchmark::DoNotOptimize(batch.Commit());
    }
}
BENCHMARK(BM_StoreBattle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
