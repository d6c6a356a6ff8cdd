#pragma once
#include "engine/core/Component.h"

namespace game {

// Shared manager created by the application root; reached through App::MgrPrefab().
class MgrPrefab : public engine::Component {
    ENGINE_COMPONENT(MgrPrefab)
};

}  // namespace game
