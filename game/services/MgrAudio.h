#pragma once
#include "engine/core/Component.h"

namespace game {

// Shared manager created by the application root; reached through App::MgrAudio().
class MgrAudio : public engine::Component {
    ENGINE_COMPONENT(MgrAudio)
};

}  // namespace game
