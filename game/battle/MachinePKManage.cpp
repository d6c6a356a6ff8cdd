#include "game/battle/MachinePKManage.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/app/App.h"
#include "game/flow/FadeScene.h"
#include "game/services/MgrPrefab.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/battle/PKCameraFollow.h"

namespace game {

MachinePKManage::MachinePKManage() { s_instance = this; }

MachinePKManage::~MachinePKManage() {
    if (s_instance.get() == this) s_instance.Reset();
}

void MachinePKManage::ReadManage(engine::Fields& f) {
    f.ReadNamed("pKType", pKType, {"Basic", "Freedom", "Teach"});
    f.Read("machineLifeValue", machineLifeValue);
    f.Read("repelDistance", repelDistance);
    f.Ref("cameraFollow", cameraFollow);
    f.Ref("playerDriver", playerDriver);
    f.Ref("enemyDrivers", enemyDrivers);
    f.Read("e_DefaultAttackTime", e_DefaultAttackTime);
    f.Read("e_AttackTimeRang", e_AttackTimeRang);
}

void MachinePKManage::SetPKGrade(PKGrade grade) {
    pKGrade = grade;
    switch (grade) {
        case PKGrade::Low: e_DefaultAttackTime = 20, e_AttackTimeRang = {5, 30}; break;
        case PKGrade::Middle: e_DefaultAttackTime = 15, e_AttackTimeRang = {5, 20}; break;
        case PKGrade::High: e_DefaultAttackTime = 10, e_AttackTimeRang = {5, 15}; break;
    }
}

std::string MachinePKManage::EnemyMachineName(const std::string& except) {
    std::string name;
    do {
        name = "machinecar_" + std::to_string(engine::Random::Range(1, 21));
    } while (name == except);
    return name;
}

float MachinePKManage::NextAttackInterval(float average, float duration, engine::Vec2 range) {
    return std::clamp((average + duration) * 0.5f, range.x, range.y);
}

void MachinePKManage::LoadDinosaurAndMachine(const std::string& playName, const std::string& enemyName, bool isNext) {
    if (playerMachineCar) {
        playerMachineCar->MachineCarDataLoad(this, playerDriver.get(), CarAttribute::Player, machineLifeValue);
        if (enemyMachineCar) enemyMachineCar->MachineCarDataLoad(this, enemyDriver.get(), CarAttribute::Enemy, machineLifeValue);
        return;
    }
    // Templates may arrive later (from a bundle): the handlers hold the controller by handle.
    engine::Ref<MachinePKManage> self(this);
    App::MgrPrefab().Create(playName, engine::Vec3{0, 0, 0}, [self, enemyName, isNext](engine::GameObject* go) {
        if (!self || !go) return;
        self->playerMachineCar = go->GetComponent<MachineCar>();
        if (self->playerMachineCar)
            self->playerMachineCar->MachineCarDataLoad(self.get(), self->playerDriver.get(), CarAttribute::Player,
                                                      self->machineLifeValue);
        App::MgrPrefab().Create(enemyName, engine::Vec3{0, 0, 0}, [self, isNext](engine::GameObject* e) {
            if (!self || !e) return;
            self->enemyMachineCar = e->GetComponent<MachineCar>();
            if (self->enemyMachineCar)
                self->enemyMachineCar->MachineCarDataLoad(self.get(), self->enemyDriver.get(), CarAttribute::Enemy,
                                                         self->machineLifeValue);
            if (!isNext) FadeScene::FadeIn();
        });
    });
}

void MachinePKManage::NewPKStart() {
    if (!playerMachineCar || !enemyMachineCar) return;
    if (cameraFollow) cameraFollow->FollowStart(&playerMachineCar->gameObject(), &enemyMachineCar->gameObject());
    playerMachineCar->MachinePKStart(enemyMachineCar.get());
    enemyMachineCar->MachinePKStart(playerMachineCar.get());
    e_AverageAttackTime = e_DefaultAttackTime;
    enemyMachineCar->NPCAttackSetting(true, e_AverageAttackTime);
    pKState = PKState::Underway;
    e_StartAttackTime = engine::Time::time();
    isBeforeRight = false;
}

void MachinePKManage::NoteFact(const std::string& fact, bool isRight) {
    if (fact.empty() || pKState == PKState::Victory || pKState == PKState::Defeated) return;
    factAnswers.push_back({fact, isRight});
}

engine::Vec3 MachinePKManage::GetPKMiddleLocation() const {
    if (!playerMachineCar || !enemyMachineCar) return {0, 0, 0};
    return {(playerMachineCar->transform().position().x + enemyMachineCar->transform().position().x) / 2, 0, 0};
}

}  // namespace game
