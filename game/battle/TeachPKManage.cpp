/*
 * Runs a battle of one question between two machines that are already placed in the scene. Start
 * loads and pairs the machines, then has the board show its question. The board's answer comes
 * back through AfterAnswerPKProcess, which either asks again or fires the closing attack and hands
 * over to teachManage.
 */
#include "game/battle/TeachPKManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/battle/TopicBoard_Teach.h"
#include "game/teach/FingerGuide.h"
#include "game/teach/TeachManage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TeachPKManage);

TeachPKManage::TeachPKManage() { pKType = PKType::Teach; }

void TeachPKManage::Read(engine::Fields& f) {
    ReadManage(f);
    f.Ref("playerMachineCar", playerMachineCar);
    f.Ref("enemyMachineCar", enemyMachineCar);
    f.Ref("topicBoardTeach", topicBoardTeach);
    f.Ref("fingerGuideClick", fingerGuideClick);
    f.Ref("teachManage", teachManage);
}

void TeachPKManage::Start() {
    // ReadManage fills the list but not enemyDriver, so the first entry is taken before the enemy
    // machine is loaded.
    if (!enemyDrivers.empty()) enemyDriver = enemyDrivers.front();
    if (!playerMachineCar || !enemyMachineCar) {
        App::LogError("TeachPKManage: playerMachineCar and enemyMachineCar must be set in the scene");
        return;
    }
    playerMachineCar->MachineCarDataLoad(this, playerDriver.get(), CarAttribute::Player, machineLifeValue);
    enemyMachineCar->MachineCarDataLoad(this, enemyDriver.get(), CarAttribute::Enemy, machineLifeValue);
    // Both machines are loaded before either one starts against the other.
    playerMachineCar->MachinePKStart(enemyMachineCar.get());
    enemyMachineCar->MachinePKStart(playerMachineCar.get());
    if (topicBoardTeach) topicBoardTeach->StartSequence(topicBoardTeach->TopicBoardShow());
}

void TeachPKManage::AfterAnswerPKProcess(bool isAnswerRight) {
    // After a right answer, further calls are ignored, so the attack and the unlock run once.
    if (answeredRight_) return;
    if (!isAnswerRight) {
        StartSequence(AskAgain());
        return;
    }
    answeredRight_ = true;
    if (playerMachineCar) playerMachineCar->MachineAttacking(false);
    if (fingerGuideClick) {
        fingerGuideClick->FingerGuideDestroy();
        fingerGuideClick.Reset();
    }
    if (teachManage) teachManage->StartPresentMachineUnlock();
}

engine::Seq TeachPKManage::AskAgain() {
    co_await engine::Wait(1.2);
    // The sequence is started on the board itself, so the board is its owner.
    if (topicBoardTeach) topicBoardTeach->StartSequence(topicBoardTeach->NextTopicFormula());
}

}  // namespace game
