#pragma once
// Carried by a scene to report its own entry and exit: "Enter_" + the active scene's name each
// time the component is enabled, "Exit_" + the scene's name when it is destroyed.
#include "engine/core/Component.h"

namespace game {

class SceneAnalyticLog : public engine::Component {
    ENGINE_COMPONENT(SceneAnalyticLog)

public:
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace game
