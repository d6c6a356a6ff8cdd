#pragma once
#include "engine/core/Component.h"

namespace game {

// Shared manager created by the application root; reached through App::MgrBundle().
class MgrBundle : public engine::Component {
    ENGINE_COMPONENT(MgrBundle)
};

}  // namespace game
