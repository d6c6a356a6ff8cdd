#include "game/promo/SceneAnalyticLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/promo/AnalyticsEvents.h"
#include "game/promo/GameAnalytic.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SceneAnalyticLog);

void SceneAnalyticLog::OnEnable() { GameAnalytic::LogEvent(events::EnterScene(engine::Runtime::Get().activeScene().name())); }

void SceneAnalyticLog::OnDestroy() {
    // When a scene is left, the runtime makes the incoming scene active before it tears the
    // old one down; asking for the active scene here would then name the scene being entered
    // ("Exit_title" on leaving "logo"). An object of an ordinary scene therefore names its own
    // scene, which is the active one whenever it is destroyed in the middle of a scene. An
    // object kept across scene changes belongs to no scene of the game's and names the active one.
    engine::Runtime& rt = engine::Runtime::Get();
    const engine::Scene* own = gameObject().scene();
    const engine::Scene& scene = own && own != &rt.persistentScene() ? *own : rt.activeScene();
    GameAnalytic::LogEvent(events::ExitScene(scene.name()));
}

}  // namespace game
