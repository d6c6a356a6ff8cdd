#include "game/services/MgrAudio.h"

#include "engine/core/Registry.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrAudio);
}  // namespace game
