#include "game/battle/MachinePKManage.h"

#include "engine/core/Fields.h"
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
}

engine::Vec3 MachinePKManage::GetPKMiddleLocation() const {
    if (!playerMachineCar || !enemyMachineCar) return {0, 0, 0};
    return {(playerMachineCar->transform().position().x + enemyMachineCar->transform().position().x) / 2, 0, 0};
}

}  // namespace game
