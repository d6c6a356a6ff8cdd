#pragma once
#include "engine/core/Component.h"

namespace game {

// The scene loader, created by the application root; reached through App::MgrLevel().
class MgrLevel : public engine::Component {
    ENGINE_COMPONENT(MgrLevel)
};

}  // namespace game
