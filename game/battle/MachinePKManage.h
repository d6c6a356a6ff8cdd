#pragma once
// What the battle pieces need of a battle scene's controller: its kind and state, the life
// and push-back of its machines, the two machines and their drivers, and the steps a machine
// or the board hands back to it. The island, free and teaching battles derive from it and
// fill in the steps; the "battlefield" scene's BattlefieldManage is the smallest such
// controller.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/battle/BattleTypes.h"

namespace game {

class MachineCar;
class DinosaurDriver;
class PKCameraFollow;

class MachinePKManage : public engine::Component {
public:
    PKType pKType = PKType::Basic;
    PKState pKState = PKState::Underway;
    PKGrade pKGrade = PKGrade::Low;
    engine::Ref<PKCameraFollow> cameraFollow;
    int machineLifeValue = 10;
    int repelDistance = 2;
    std::string playerMachineName, enemyMachineName;
    engine::Ref<MachineCar> playerMachineCar, enemyMachineCar;
    engine::Ref<DinosaurDriver> playerDriver, enemyDriver;
    std::vector<engine::Ref<DinosaurDriver>> enemyDrivers;

    // The scene's controller (set on creation, cleared on destruction).
    static MachinePKManage* instance() { return s_instance.get(); }

    MachinePKManage();
    ~MachinePKManage() override;

    // ((player x + enemy x) / 2, 0, 0); the origin while a machine is missing.
    engine::Vec3 GetPKMiddleLocation() const;

    // Started by the board's TopicAnswer.
    virtual void AfterAnswerPKProcess(bool /*isAnswerRight*/) {}
    // A machine's life is gone: island battles end with tempPKState (Victory when the enemy's
    // life is gone), free battles go on to the next bout (won: the enemy's life is gone).
    virtual void GamePKEnd(PKState /*tempPKState*/) {}
    virtual void NextRound(bool /*isVictory*/) {}

protected:
    void ReadManage(engine::Fields& f);

private:
    inline static engine::Ref<MachinePKManage> s_instance;
};

}  // namespace game
