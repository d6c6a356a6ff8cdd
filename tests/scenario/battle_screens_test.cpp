// Pictures of the battle pieces for people to look at (written to <build>/screenshots/): all
// twenty machines side by side, every driver's actions, and the feature machines firing. Each
// run also checks that the content behind the picture loads without a warning.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/battle/BattlefieldManage.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

class BattleShots : public Scenario {
protected:
    void OpenAt(const std::string& scene, int w, int h) {
        OpenSized(scene, w, h, true, 3);
    }
    void Shot(const std::string& name) {
        auto dir = testing_support::BuiltAssets().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        auto file = dir / name;
        ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
        runner->Step();
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    std::string Problems() const {
        std::string out;
        const auto report = runner->Report();
        for (auto& l : report["log"])
            if (l["level"] == "warning" || l["level"] == "error") out += l["text"].get<std::string>() + "\n";
        return out;
    }
};

TEST_F(BattleShots, ContactSheetOfAllTwentyMachines) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        OpenAt("machinesheet", w, h);
        Run(1.0);
        std::vector<game::MachineCar*> cars;
        engine::Runtime::Get().activeScene().FindComponents(cars);
        EXPECT_EQ(cars.size(), 20u);
        Shot("machines_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        // Every template loads, every skeleton look has its pictures, and the shells of every
        // machine match the events of its attack animations (MachineCar checks and logs).
        EXPECT_EQ(Problems(), "");
        runner.reset();
    }
}

TEST_F(BattleShots, EveryDriverAction) {
    OpenAt("battlefield", 1280, 720);
    Run(3.0);
    auto* field = dynamic_cast<game::BattlefieldManage*>(game::MachinePKManage::instance());
    ASSERT_NE(field, nullptr);
    field->restartAfter = 0;
    std::vector<game::DinosaurDriver*> drivers;
    engine::Runtime::Get().activeScene().FindComponents(drivers);
    ASSERT_EQ(drivers.size(), 5u);
    std::stable_partition(drivers.begin(), drivers.end(), [](auto* d) { return d->isPlayDinosaur; });
    // Out of their machines, in a row on the grass, the enemies facing left as in a battle.
    for (auto* m : {field->playerMachineCar.get(), field->enemyMachineCar.get()}) m->gameObject().SetActive(false);
    for (size_t i = 0; i < drivers.size(); ++i) {
        auto& go = drivers[i]->gameObject();
        go.SetParent(nullptr, false);
        go.SetActive(true);
        go.transform().SetPosition({-9.0f + 4.5f * float(i), -1.0f, 0});
        go.transform().SetEulerAngles({0, i == 0 ? 0.0f : 180.0f, 0});
        go.transform().SetLocalScale({1.3f, 1.3f, 1});
    }
    using Action = void (game::DinosaurDriver::*)();
    struct Step {
        const char* name;
        Action act;
    } steps[] = {{"debut", &game::DinosaurDriver::DinosaurDebut},       {"drive", &game::DinosaurDriver::DinosaurDrive},
                 {"idle", &game::DinosaurDriver::DinosaurIdle},         {"long_idle", &game::DinosaurDriver::DinosaurLongIdle},
                 {"back_sit", &game::DinosaurDriver::DinosaurBackSit},  {"happy", &game::DinosaurDriver::DinosaurHappy},
                 {"be_attacked", &game::DinosaurDriver::DinosaurBeAttacked}, {"dizziness", &game::DinosaurDriver::DinosaurDizziness},
                 {"victory", &game::DinosaurDriver::DinosaurVictory},   {"defeated", &game::DinosaurDriver::DinosaurDefeated}};
    for (const Step& s : steps) {
        for (auto* d : drivers) {
            if (d->dinosaurSA) d->dinosaurSA->ClearTrack();
            (d->*s.act)();
        }
        Run(s.act == &game::DinosaurDriver::DinosaurDefeated ? 2.5 : 0.35);
        Shot(std::string("driver_") + s.name + ".png");
    }
    EXPECT_EQ(Problems(), "");
}

TEST_F(BattleShots, FeatureMachinesFiring) {
    struct Pair {
        int player, enemy;
        double at;
    } pairs[] = {{12, 17, 0.7}, {18, 4, 0.55}, {19, 20, 0.5}};
    OpenAt("battlefield", 1280, 720);
    auto* field = dynamic_cast<game::BattlefieldManage*>(game::MachinePKManage::instance());
    ASSERT_NE(field, nullptr);
    field->restartAfter = 0;
    for (const Pair& p : pairs) {
        field->LoadMachines("machinecar_" + std::to_string(p.player), "machinecar_" + std::to_string(p.enemy));
        Run(2.7);
        field->playerMachineCar->MachineAttacking(false);
        field->enemyMachineCar->MachineAttacking(true);
        Run(p.at);
        Shot("firing_" + std::to_string(p.player) + "_" + std::to_string(p.enemy) + ".png");
        // The next pair replaces these two in the middle of their attacks.
    }
    Run(3.0);
    EXPECT_EQ(Problems(), "");
}

}  // namespace
