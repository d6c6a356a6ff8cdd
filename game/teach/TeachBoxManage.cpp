#include "game/teach/TeachBoxManage.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(TeachBoxManage);
ENGINE_REGISTER_COMPONENT(SplitTeachBoxes);
ENGINE_REGISTER_COMPONENT(TeachBoxCar);
}  // namespace game
