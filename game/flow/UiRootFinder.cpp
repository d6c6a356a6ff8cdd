/*
 * Searches the active scene for a UIRoot component, then an object tagged "UIRoot", then one named
 * "UI Root", and returns the first match.
 */
#include "game/flow/UiRootFinder.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIRoot.h"

namespace game {

engine::GameObject* FindUiRoot() {
    engine::Scene& scene = engine::Runtime::Get().activeScene();
    if (auto* root = scene.FindComponent<engine::UIRoot>()) return &root->gameObject();
    if (engine::GameObject* tagged = scene.FindWithTag("UIRoot")) return tagged;
    return scene.Find("UI Root");
}

}  // namespace game
