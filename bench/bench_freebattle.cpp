// A free battle's heaviest frame on the real content:
//   build/bench/bench_freebattle
// - FreeBattleFrame: one frame of game logic of "pkscenefreedom_3" (input, physics, sequences,
//   tweens, skeletons, particles, no drawing) while both machines fire combos at each other in
//   turn, the camera follows and shakes, and a part keeps flying into the parts collector
//   (target: at most 0.5 ms).
// The built assets are taken from TI_ASSETS, else from build/assets beside build/bench/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Runner.h"
#include "engine/storage/Settings.h"
#include "game/battle/FreedomPKManage.h"
#include "game/battle/MachineCar.h"
#include "game/machines/CollectPartsManage.h"

namespace {

std::filesystem::path Assets() {
    if (const char* v = std::getenv("TI_ASSETS"); v && *v) return v;
    return engine::Paths::ExecutableDir().parent_path() / "assets";
}

void FreeBattleFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "ti-bench-freebattle";
    std::filesystem::create_directories(data);
    engine::Log::SetEcho(false);
    engine::RunOptions o;
    o.headless = true;
    o.assets = Assets();
    o.dataDir = data;
    o.scene = "pkscenefreedom_3";
    o.seed = 1;
    auto runner = std::make_unique<engine::Runner>(o);
    if (!runner->Open(o.scene)) {
        state.SkipWithError("the pkscenefreedom_3 scene did not open (build the content first)");
        return;
    }
    runner->StepSeconds(3.5);  // both machines have driven to their places
    auto* battle = dynamic_cast<game::FreedomPKManage*>(game::MachinePKManage::instance());
    if (!battle || !battle->playerMachineCar || !battle->enemyMachineCar || !battle->collectPartsManage) {
        state.SkipWithError("the free battle did not start");
        return;
    }
    // The enemy's own timer is off: the measured volleys are the ones below.
    battle->enemyMachineCar->NPCAttackSetting(false, 0);
    long frame = 0;
    for (auto _ : state) {
        if (frame % 100 == 0) {
            if (!battle->playerMachineCar || !battle->enemyMachineCar || battle->pKState != game::PKState::Underway) {
                state.SkipWithError("the bout ended while it was measured");
                break;
            }
            for (auto* car : {battle->playerMachineCar.get(), battle->enemyMachineCar.get()})
                if (car->lifeValue < 3) car->lifeValue = car->gridLifeValue = 5;
        }
        if (frame % 240 == 0) battle->playerMachineCar->MachineAttacking(battle->playerMachineCar->IsComboAttack(true));
        if (frame % 240 == 120) battle->enemyMachineCar->MachineAttacking(battle->enemyMachineCar->IsComboAttack(true));
        if (frame % 200 == 0) battle->collectPartsManage->AddMachinePart();
        runner->Step();
        ++frame;
    }
    runner.reset();
    engine::Settings::Close();
    std::filesystem::remove_all(data);
}
BENCHMARK(FreeBattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(2400);  // 40 s of battle

}  // namespace

BENCHMARK_MAIN();
