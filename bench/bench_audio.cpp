// Sound under load: MgrAudio.MultPlay of 32 overlapping clips every frame on a headless run
// (dummy sound device), with the objects, channels and ends that come with them.
//   build/bench/bench_audio
#include <benchmark/benchmark.h>

#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Report.h"
#include "engine/platform/Runner.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "tests/engine/audio_fixture.h"
#include "tests/engine/bundle_fixture.h"

using namespace engine;

namespace {

// Writes a throwaway asset folder with four generated clips and an empty scene, opens it in a
// headless runner, then issues 32 plays and steps one frame per iteration. The time therefore
// covers the calls plus the whole frame after them, while the setup and the first frame stay
// outside. The highest number of playing sources seen after a frame is reported beside the timing.
void BM_MultPlay32PerFrame(benchmark::State& state) {
    // Set before the runner exists, because SDL reads the driver names when its subsystems start.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Log::SetEcho(false);
    bundle_test::TempDir dir("bench-audio");
    auto res = dir.path() / "assets" / "resources";
    bundle_test::WriteFile(res / "App.json", R"({"name": "App", "components": [{"type": "App"}]})");
    const char* names[4] = {"hit_a", "hit_b", "hit_c", "hit_d"};
    for (int i = 0; i < 4; ++i)
        bundle_test::WriteFile(res / "Audios" / (std::string(names[i]) + ".wav"), audio_test::Wav(0.25 + 0.05 * i, 44100));
    bundle_test::WriteFile(dir.path() / "assets" / "scenes" / "bench.json", R"({"objects": []})");

    RunOptions opt;
    opt.headless = true;
    opt.assets = dir.path() / "assets";
    opt.dataDir = dir.path() / "data";
    // Declared after dir, so it is destroyed first and its folder outlives it.
    Runner runner(opt);
    if (!runner.Open("bench")) {
        state.SkipWithError("the run cannot open");
        return;
    }
    runner.Step(1);
    RunReport::Stop();  // the report would grow by every sound
    game::MgrAudio& audio = game::App::MgrAudio();
    int peak = 0;
    for (auto _ : state) {
        // Eight plays of each clip per frame, the last argument cycling through 1, 1.05 and 1.1.
        for (int i = 0; i < 32; ++i) audio.MultPlay(names[i % 4], 1, 1 + 0.05f * float(i % 3));
        runner.Step(1);
        peak = std::max(peak, AudioSource::playingCount());
    }
    state.counters["sounds_at_once"] = peak;
    state.counters["mix_channels"] = AudioDevice::mixChannels();
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_MultPlay32PerFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
