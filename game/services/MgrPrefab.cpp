#include "game/services/MgrPrefab.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrPrefab);
}  // namespace game
