#include "game/flow/UiRootFinder.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace game {

engine::GameObject* FindUiRoot() {
    engine::Scene& scene = engine::Runtime::Get().activeScene();
    if (engine::GameObject* tagged = scene.FindWithTag("UIRoot")) return tagged;
    return scene.Find("UI Root");
}

}  // namespace game
