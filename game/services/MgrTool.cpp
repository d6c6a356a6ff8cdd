#include "game/services/MgrTool.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrTool);
}  // namespace game
