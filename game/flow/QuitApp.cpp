/*
 * Turns a held back key into one of three outcomes: a direct load of the title, a request to quit,
 * or a confirmation dialog that is told which scene to go to. Update does the work each frame the
 * key is down, and an open parent gate blocks it entirely. DialogTarget both names the dialog's
 * scene and, by returning null, marks the back types that open no dialog.
 */
#include "game/flow/QuitApp.h"

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/app/App.h"
#include "game/flow/ConfirmView.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/ParentGate.h"
#include "game/flow/UiRootFinder.h"

namespace game {

ENGINE_REGISTER_COMPONENT(QuitApp);

void QuitApp::Read(engine::Fields& f) {
    // The names stand in the order of the enum's values, 0 to 6.
    f.ReadNamed("_BackType", _BackType, {"Default", "Quit", "Title", "SelectLevel", "SelectMachine", "SelectGame", "EXP"});
}

void QuitApp::Awake() {
    // The count includes QuitApp itself, so 1 means it is alone. A shared object is only logged,
    // and the component goes on working.
    if (gameObject().components().size() > 1)
        engine::Log::Error(gameObject().Path() + ": QuitApp shares its object with other components, which a scene change "
                                                 "destroys with it at once; give QuitApp an object of its own");
}

const char* QuitApp::DialogTarget(BackType type) {
    switch (type) {
        case BackType::SelectLevel: return "selectlevel";
        case BackType::SelectMachine: return "selectmachine";
        case BackType::SelectGame: return "selectgame";
        // EXP also ends at the title, but asks first, whereas Title loads it directly.
        case BackType::EXP: return "title";
        default: return nullptr;
    }
}

double QuitApp::IdleSeconds() const { return engine::Input::backKey() ? 0 : engine::kIdleForever; }

void QuitApp::Update() {
    if (!engine::Input::backKey()) return;
    // The parent gate has its own way back; the key neither leaves the scene from under it nor
    // opens the leave dialog beneath it.
    if (ParentGate::Open()) return;
    // The event is held back for Quit, and for a dialog type whose dialog is already open, since
    // that key press changes nothing. SelectLevel with a dialog showing raises nothing and returns
    // below.
    if (_BackType != BackType::Quit && !(ConfirmView::Open() && DialogTarget(_BackType))) backKeyActs().Raise();
    switch (_BackType) {
        case BackType::Default:
        case BackType::Title:
            // The key may still be held on later frames; Load refuses further requests while a
            // change is under way, so its result can be ignored.
            App::MgrLevel().Load("title", 0, LoadType::LoadingCacheStreamFadeAsync);
            break;
        case BackType::Quit:
            engine::Runtime::Get().RequestQuit();
            break;
        default: {
            if (ConfirmView::Open()) return;  // one dialog at a time
            engine::GameObject* root = FindUiRoot();
            engine::GameObject* dialog = engine::ContentLoader::Instantiate("Confirm/ConfirmView", root);
            if (!dialog) {
                App::LogError("The confirmation dialog 'Confirm/ConfirmView' could not be created");
                return;
            }
            if (auto* view = dialog->GetComponentInChildren<ConfirmView>(true)) view->InitLevelName(DialogTarget(_BackType));
            break;
        }
    }
}

}  // namespace game
