/*
 * Lets two machines fight on request. LoadMachines removes the old pair and asks for a new one,
 * and Loaded starts the battle once both have arrived; until then ready_ is false and input does
 * nothing. Taps, keys and the enemy's optional timer cause attacks while pKState is Underway.
 * GamePKEnd stores the outcome, stops the timer and may schedule a reload of the scene.
 */
#include "game/battle/BattlefieldManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/app/App.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/battle/PKCameraFollow.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrPrefab.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BattlefieldManage);

void BattlefieldManage::Read(engine::Fields& f) {
    ReadManage(f);
    f.Read("playerMachineName", playerMachineName);
    f.Read("enemyMachineName", enemyMachineName);
    f.Ref("enemyDriver", enemyDriver);
    f.Read("enemyAttackEvery", enemyAttackEvery);
    f.Read("restartAfter", restartAfter);
}

void BattlefieldManage::Start() {
    // Must come before LoadMachines, whose callback hands enemyDriver to the enemy's machine. A
    // driver set in the scene wins over the list.
    if (!enemyDriver && !enemyDrivers.empty()) enemyDriver = enemyDrivers.front();
    LoadMachines(playerMachineName, enemyMachineName);
}

void BattlefieldManage::LoadMachines(const std::string& playerName, const std::string& enemyName) {
    ready_ = false;
    playerCombo = false;
    pKState = PKState::Underway;
    // A restart still pending from the last battle would otherwise reload the scene in the middle
    // of the new one.
    CancelInvoke("Restart");
    for (auto* car : {playerMachineCar.get(), enemyMachineCar.get()}) {
        if (!car) continue;
        // The drivers stay in the scene for the next machines.
        for (auto* d : {playerDriver.get(), enemyDriver.get()})
            if (d && d->gameObject().IsChildOf(&car->gameObject())) d->gameObject().SetParent(nullptr, true);
        engine::GameObject::Destroy(&car->gameObject());
    }
    // Cleared at once, so that Loaded cannot pair the first new machine with an old one.
    playerMachineCar.Reset();
    enemyMachineCar.Reset();
    playerMachineName = playerName;
    enemyMachineName = enemyName;
    auto& prefabs = App::MgrPrefab();
    // The callbacks test this Ref instead of capturing the bare pointer, so a prefab that arrives
    // after the controller has gone is ignored.
    engine::Ref<BattlefieldManage> self(this);
    prefabs.Create(playerName, engine::Vec3{0, 0, 0}, [self](engine::GameObject* go) {
        if (!self) return;
        self->playerMachineCar = go->GetComponent<MachineCar>();
        if (self->playerMachineCar)
            self->playerMachineCar->MachineCarDataLoad(self.get(), self->playerDriver.get(), CarAttribute::Player,
                                                      self->machineLifeValue);
        self->Loaded();
    });
    prefabs.Create(enemyName, engine::Vec3{0, 0, 0}, [self](engine::GameObject* go) {
        if (!self) return;
        self->enemyMachineCar = go->GetComponent<MachineCar>();
        if (self->enemyMachineCar)
            self->enemyMachineCar->MachineCarDataLoad(self.get(), self->enemyDriver.get(), CarAttribute::Enemy,
                                                     self->machineLifeValue);
        self->Loaded();
    });
}

// Both callbacks end here, in whichever order they finish. The first call finds the other machine
// empty and returns; the second starts the battle, and ready_ keeps it from starting twice. A
// prefab without a MachineCar leaves its reference empty, so no battle starts.
void BattlefieldManage::Loaded() {
    if (ready_ || !playerMachineCar || !enemyMachineCar) return;
    ready_ = true;
    if (cameraFollow) cameraFollow->FollowStart(&playerMachineCar->gameObject(), &enemyMachineCar->gameObject());
    playerMachineCar->MachinePKStart(enemyMachineCar.get());
    enemyMachineCar->MachinePKStart(playerMachineCar.get());
    pKState = PKState::Underway;
    if (enemyAttackEvery > 0) enemyMachineCar->NPCAttackSetting(true, enemyAttackEvery);
}

void BattlefieldManage::PlayerAttack() {
    if (!ready_ || pKState != PKState::Underway || !playerMachineCar) return;
    // The first attack after a load passes false, later ones true, because playerCombo is cleared
    // only in LoadMachines. The flag is read before it is set.
    const bool strong = playerMachineCar->IsComboAttack(playerCombo);
    playerCombo = true;
    playerMachineCar->MachineAttacking(strong);
}

void BattlefieldManage::EnemyAttack() {
    if (!ready_ || pKState != PKState::Underway || !enemyMachineCar) return;
    // The enemy keeps no such flag: true is passed even for its first attack.
    enemyMachineCar->MachineAttacking(enemyMachineCar->IsComboAttack(true));
}

void BattlefieldManage::Update() {
    if (!ready_) return;
    // Each touch that began in this frame counts, so two fingers on different halves make both
    // machines attack. A touch exactly on the middle goes to the enemy, and without a camera x is
    // taken as 0.
    for (const auto& touch : engine::Input::touches()) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        auto* cam = engine::Camera::main();
        const float x = cam ? cam->ScreenToWorld(touch.position).x : 0;
        if (x < GetPKMiddleLocation().x)
            PlayerAttack();
        else
            EnemyAttack();
    }
    if (engine::Input::GetKeyDown(engine::Key::Other) || engine::Input::GetKeyDown(engine::Key::Space)) PlayerAttack();
    if (engine::Input::GetKeyDown(engine::Key::Enter)) EnemyAttack();
}

void BattlefieldManage::GamePKEnd(PKState tempPKState) {
    // From here PlayerAttack and EnemyAttack return early, although ready_ stays true. The enemy's
    // timer runs on the machine itself and is switched off separately.
    pKState = tempPKState;
    if (enemyMachineCar) enemyMachineCar->NPCAttackSetting(false, 0);
    App::Log(std::string("battlefield: ") + (tempPKState == PKState::Victory ? "the player's machine won" : "the enemy's machine won"));
    if (restartAfter > 0) {
        // The name is taken now and copied into the callback, so the reload returns to the scene
        // where the battle ended.
        const std::string scene = engine::Runtime::Get().activeScene().name();
        Invoke("Restart", restartAfter, [scene] { App::MgrLevel().Load(scene, 0, LoadType::Default); });
    }
}

// There are no further rounds here: the call ends the battle at once.
void BattlefieldManage::NextRound(bool isVictory) { GamePKEnd(isVictory ? PKState::Victory : PKState::Defeated); }

}  // namespace game
