#include "game/services/MgrBundle.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrBundle);
}  // namespace game
