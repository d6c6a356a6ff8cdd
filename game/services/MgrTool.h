#pragma once
#include "engine/core/Component.h"

namespace game {

// Shared manager created by the application root; reached through App::MgrTool().
class MgrTool : public engine::Component {
    ENGINE_COMPONENT(MgrTool)
};

}  // namespace game
