#pragma once
#include "engine/core/Component.h"

namespace game {

// Shared manager created by the application root; reached through App::MgrResource().
class MgrResource : public engine::Component {
    ENGINE_COMPONENT(MgrResource)
};

}  // namespace game
