#include "game/flow/MgrLevel.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrLevel);
}  // namespace game
