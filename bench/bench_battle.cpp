// The battle pieces on the real content:
//   build/bench/bench_battle
// - BattlefieldFrame: one frame of game logic of the "battlefield" scene (input, physics,
//   sequences, tweens, skeletons, no drawing) while both machines keep firing combos at each
//   other, a weak, a weak and a strong volley each, over and over (target: at most 0.5 ms).
// - IslandBattleFrame: an island battle scene, camera following and shaking, each machine
//   firing its combos every 4 s in turn.
// - InstantiateMachine: one machine template ("machinecar_20", the largest) made and destroyed
//   (target: at most 2 ms).
// The built assets are taken from TI_ASSETS, else from build/assets beside build/bench/.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Runner.h"
#include "engine/storage/Settings.h"
#include "game/battle/BattlefieldManage.h"
#include "game/battle/MachineCar.h"

namespace {

std::filesystem::path Assets() {
    if (const char* v = std::getenv("TI_ASSETS"); v && *v) return v;
    return engine::Paths::ExecutableDir().parent_path() / "assets";
}

std::unique_ptr<engine::Runner> OpenField(std::filesystem::path& data, const std::string& scene = "battlefield") {
    data = std::filesystem::temp_directory_path() / "ti-bench-battle";
    std::filesystem::create_directories(data);
    engine::RunOptions o;
    o.headless = true;
    o.assets = Assets();
    o.dataDir = data;
    o.scene = scene;
    o.seed = 1;
    auto runner = std::make_unique<engine::Runner>(o);
    if (!runner->Open(scene)) return nullptr;
    runner->StepSeconds(3.2);  // both machines have driven to their places
    return runner;
}

void BattlefieldFrame(benchmark::State& state) {
    std::filesystem::path data;
    auto runner = OpenField(data);
    auto* field = dynamic_cast<game::BattlefieldManage*>(game::MachinePKManage::instance());
    if (!runner || !field || !field->ready()) {
        state.SkipWithError("the battlefield scene did not open (build the content first)");
        return;
    }
    field->restartAfter = 0;
    long frame = 0;
    for (auto _ : state) {
        if (frame % 100 == 0) {
            // Both keep some life, so the fight never ends while it is measured.
            for (auto* car : {field->playerMachineCar.get(), field->enemyMachineCar.get()})
                if (car && car->lifeValue < 5) car->lifeValue = car->gridLifeValue = 10;
            field->PlayerAttack();
            field->EnemyAttack();
        }
        runner->Step();
        ++frame;
    }
    runner.reset();
    engine::Settings::Close();
    std::filesystem::remove_all(data);
}
BENCHMARK(BattlefieldFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An island battle ("pkscene_2": board, camera following, laser barriers) with both machines
// firing combos and the camera shaking at every blast.
void IslandBattleFrame(benchmark::State& state) {
    std::filesystem::path data;
    auto runner = OpenField(data, "pkscene_2");
    auto* battle = game::MachinePKManage::instance();
    if (!runner || !battle || !battle->playerMachineCar || !battle->enemyMachineCar) {
        state.SkipWithError("the pkscene_2 scene did not open (build the content first)");
        return;
    }
    long frame = 0;
    for (auto _ : state) {
        if (frame % 100 == 0) {
            if (!battle->playerMachineCar || !battle->enemyMachineCar || battle->pKState != game::PKState::Underway) {
                std::fprintf(stderr, "the battle ended at frame %ld (state %d, player x %.2f)\n", frame, int(battle->pKState),
                             battle->playerMachineCar ? battle->playerMachineCar->transform().position().x : 0.0f);
                state.SkipWithError("the battle ended while it was measured");
                break;
            }
            for (auto* car : {battle->playerMachineCar.get(), battle->enemyMachineCar.get()})
                if (car && car->lifeValue < 5) car->lifeValue = car->gridLifeValue = 10;
        }
        // As fast as a quick child and a hard enemy go: each machine attacks every 4 s, in turn,
        // so both drive back to their places between volleys as in a battle.
        if (frame % 240 == 0) battle->playerMachineCar->MachineAttacking(battle->playerMachineCar->IsComboAttack(true));
        if (frame % 240 == 120) battle->enemyMachineCar->MachineAttacking(battle->enemyMachineCar->IsComboAttack(true));
        runner->Step();
        ++frame;
    }
    runner.reset();
    engine::Settings::Close();
    std::filesystem::remove_all(data);
}
BENCHMARK(IslandBattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(2400);  // 40 s of battle

void InstantiateMachine(benchmark::State& state) {
    std::filesystem::path data;
    auto runner = OpenField(data);
    if (!runner) {
        state.SkipWithError("the battlefield scene did not open (build the content first)");
        return;
    }
    for (auto _ : state) {
        engine::GameObject* car = engine::ContentLoader::Instantiate("Prefabs/machinecar_20", nullptr);
        if (!car) {
            state.SkipWithError("no template machinecar_20");
            break;
        }
        engine::GameObject::DestroyImmediate(car);
    }
    runner.reset();
    engine::Settings::Close();
    std::filesystem::remove_all(data);
}
BENCHMARK(InstantiateMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
