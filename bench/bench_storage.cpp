// Cost of the settings store: one durable write, one read, and what the durable sync level
// costs over the weaker one.
//
//   bench_storage [--benchmark_filter=...]        files go to a fresh folder under $TMPDIR
//   TI_BENCH_DIR=/path/on/the/device bench_storage  measure on another file system
//
// Each timed operation is measured alone; the counters give its median and 99th percentile in
// microseconds (reads are timed in runs of 64 and divided, as one read is near the clock's
// resolution). Targets: durable write ≤ 500 µs median, read ≤ 2 µs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of its own for one benchmark, deleted with its contents when the object goes. Declare
// it before the store that uses it: locals are destroyed in reverse order, so the store is gone
// before its folder is removed. The path stays empty if the folder could not be made.
class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("TI_BENCH_DIR");
        // A variable that is set but empty counts as not set, here and in the fallback to /tmp.
        if (!base || !*base) base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/ti-bench-storage-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a
        // null character.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~BenchDir() {
        // With an error code, remove_all reports a failed deletion there instead of throwing a
        // filesystem error out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Sorts the caller's samples in place, so their order in time is lost afterwards.
void Report(benchmark::State& state, std::vector<double>& micros) {
    // A run that was skipped may have no samples; size() - 1 would then wrap around and back()
    // would be undefined.
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    // The sample at rank q without interpolation: of 2000 samples the median is index 1000 and the
    // 99th percentile index 1980. The min keeps a q of 1 inside the vector.
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["samples"] = double(micros.size());
}

// About as many keys as a child's progress holds after all six islands.
void Fill(engine::Settings& s) {
    // 123 different keys in all: 40 from this loop, 42 from the islands (7 each), 40 accuracies
    // and one string.
    for (int i = 1; i <= 20; ++i) {
        s.SetInt("MachineLock" + std::to_string(i), 1);
        s.SetInt("MachinePartNumber" + std::to_string(i), 3);
    }
    for (int island = 1; island <= 6; ++island) {
        s.SetInt("MaxBoxThemeLevel" + std::to_string(island), 15);
        for (int level : {5, 10, 15}) {
            const std::string tl = std::to_string(island) + "-" + std::to_string(level);
            s.SetInt("BasicDetailAllTopicCount" + tl, 40);
            s.SetInt("BasicDetailRightTopicCount" + tl, 31);
        }
    }
    for (int n = 1; n <= 40; ++n) s.SetInt("FreedomOnceAccuracy" + std::to_string(n), 80);
    s.SetString("FreedomPlayerMachineName", "machinecar_15");
}

// A store file in `dir` holding a whole child's progress; null (the benchmark skipped) when the
// folder gives no file.
std::unique_ptr<engine::Settings> OpenFilled(const BenchDir& dir, benchmark::State& state) {
    engine::Log::SetEcho(false);
    auto store = engine::Settings::OpenFolder(dir.path());
    if (!store->durable()) {
        state.SkipWithError("the store could not open a file");
        return nullptr;
    }
    Fill(*store);
    return store;
}

void BM_DurableWrite(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    std::vector<double> micros;
    std::int32_t v = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bool ok = store->SetInt("BasicAllTopicCount3", ++v);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, micros);
    state.SetLabel(dir.path().string());
}
BENCHMARK(BM_DurableWrite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A battle's end: its five statistics as one batch (Arg 1) or as five writes of their own
// (Arg 0), each kept before the call returns.
void BM_BattleEnd(benchmark::State& state) {
    const bool batched = state.range(0) == 1;
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    const char* keys[] = {"BasicAllTopicCount3", "BasicRightTopicCount3", "BasicDetailAllTopicCount3-5",
                          "BasicDetailRightTopicCount3-5", "BasicBoolIsPlay3"};
    std::vector<double> micros;
    std::int32_t v = 0;
    for (auto _ : state) {
        ++v;
        const auto t0 = Clock::now();
        bool ok = true;
        if (batched) {
            engine::SettingsBatch batch;
            for (const char* k : keys) batch.SetInt(k, v);
            ok = store->Commit(batch);
        } else {
            for (const char* k : keys) ok = store->SetInt(k, v) && ok;
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, micros);
    state.SetLabel(batched ? "one batch" : "five writes");
}
BENCHMARK(BM_BattleEnd)->Arg(1)->Arg(0)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
    BenchDir dir;
    engine::Log::SetEcho(false);
    auto store = engine::Settings::OpenFolder(dir.path());
    Fill(*store);
    // Fill never writes the last key, so one read in four is a miss. The mask in the loop needs
    // exactly four keys here.
    const std::string keys[] = {"MachineLock7", "BasicDetailRightTopicCount2-10", "MaxBoxThemeLevel4", "NotThere"};
    constexpr int kRun = 64;
    std::vector<double> micros;
    size_t k = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Each run reads every key 16 times; k only shifts which key comes first.
        for (int i = 0; i < kRun; ++i) benchmark::DoNotOptimize(store->GetInt(keys[(k + size_t(i)) & 3]));
        const auto t1 = Clock::now();
        ++k;
        // Each sample is the mean of 64 reads, so a single slow read shows in the percentiles at a
        // 64th of its excess.
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kRun);
    }
    Report(state, micros);
    state.SetItemsProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_Read)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_ReadText(benchmark::State& state) {
    auto store = engine::Settings::InMemory();
    Fill(*store);
    std::vector<double> micros;
    constexpr int kRun = 64;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kRun; ++i) benchmark::DoNotOptimize(store->GetString("FreedomPlayerMachineName"));
        const auto t1 = Clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kRun);
    }
    Report(state, micros);
}
BENCHMARK(BM_ReadText)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The same upsert the store runs, on a bare connection, at both sync levels: what FULL costs.
void BM_RawUpsert(benchmark::State& state) {
    const bool full = state.range(0) == 1;
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    // In WAL mode FULL syncs the log at every commit, while NORMAL leaves that to checkpoints;
    // this is the difference the two runs measure.
    sqlite3_exec(db, full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &st, nullptr);
    std::vector<double> micros;
    int v = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // SQLITE_STATIC lets SQLite use the literal without copying it, which is sound because a
        // literal outlives the statement.
        sqlite3_bind_text(st, 1, "BasicAllTopicCount3", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, ++v);
        int rc = sqlite3_step(st);
        // The statement must be reset before the next pass can bind to it again, so this is part
        // of the cost of each write.
        sqlite3_reset(st);
        const auto t1 = Clock::now();
        if (rc != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    Report(state, micros);
    state.SetLabel(full ? "synchronous=FULL" : "synchronous=NORMAL (not power-safe)");
}
BENCHMARK(BM_RawUpsert)->Arg(1)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Opening the store: integrity check and reading every key, once per run of the game.
void BM_Open(benchmark::State& state) {
    // The folder is filled once and that store released before the loop, so each timed open finds
    // the 123 keys already there.
    BenchDir dir;
    engine::Log::SetEcho(false);
    { Fill(*engine::Settings::OpenFolder(dir.path())); }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto s = engine::Settings::OpenFolder(dir.path());
        benchmark::DoNotOptimize(s->size());
        // Released inside the timed span, so a sample covers opening and closing, and the next
        // pass starts without this store open.
        s.reset();
        const auto t1 = Clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, micros);
}
BENCHMARK(BM_Open)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
