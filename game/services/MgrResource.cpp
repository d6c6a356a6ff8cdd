#include "game/services/MgrResource.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrResource);
}  // namespace game
