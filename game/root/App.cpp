// The root: the one place that knows every manager. It makes them under the root object in
// their order and hands each the others it works with, so no manager reaches for another
// through App. It sits on the top floor; the front below (game/app/App.h) calls it through
// the hook installed here when the program starts.
#include "game/app/App.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrPrefab.h"
#include "game/services/MgrResource.h"
#include "game/services/MgrTool.h"

namespace game {

// In this order. A manager already under the root (placed by its template) is the one kept;
// a slot whose manager someone destroyed gets a new one. Creating a manager uses none of the
// others, so they all exist before any is handed the ones it calls; a manager made again is
// handed them again, and so are the ones that use it.
void App::MakeManagers() {
    engine::GameObject* self = &gameObject();
    m_MgrTool = CreateMgr<::game::MgrTool>(self);
    m_MgrResource = CreateMgr<::game::MgrResource>(self);
    m_MgrBundle = CreateMgr<::game::MgrBundle>(self);
    m_MgrAudio = CreateMgr<::game::MgrAudio>(self);
    m_MgrPrefab = CreateMgr<::game::MgrPrefab>(self);
    m_MgrLevel = CreateMgr<::game::MgrLevel>(self);

    App& config = m_App ? *m_App.get() : *this;  // the registered root's settings, as before
    m_MgrAudio->Use(*m_MgrTool, *m_MgrResource, *m_MgrBundle, *m_MgrPrefab);
    m_MgrPrefab->Use(config, *m_MgrTool, *m_MgrResource, *m_MgrBundle);
    m_MgrLevel->Use(config, *m_MgrTool, *m_MgrAudio, *m_MgrBundle);
}

struct RootInstaller {
    RootInstaller() {
        App::s_MakeManagers = [](App& root) { root.MakeManagers(); };
    }
};
const RootInstaller kRootInstaller;

}  // namespace game
