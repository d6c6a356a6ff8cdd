/*
 * Prepares the island map once its scene has loaded and then runs the swipe cue and the marker
 * dinosaur's idle animation. Awake only subscribes to the load event; OnMapLoaded does the setup,
 * because it searches the whole scene for buttons and islands. Update then waits for the first
 * press on the strip to retire the cue. The dinosaur methods work apart from this, handing over
 * from a happy animation to a repeating idle timer.
 */
#include "game/flow/SelectLevelManage.h"

#include <algorithm>
#include <vector>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "game/services/AnimationNames.h"
#include "game/app/GameData.h"
#include "game/flow/LevelButton.h"
#include "game/flow/SelectLevelSlide.h"
#include "game/flow/ThemeIsland.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SelectLevelManage);

namespace dino = game::names::dinosaur;

void SelectLevelManage::Read(engine::Fields& f) {
    f.Ref("_SelectLevelSlide", _SelectLevelSlide);
    f.Ref("dinosaurFlagTran", dinosaurFlagTran);
    f.Ref("dinosaurAnimation", dinosaurAnimation);
    f.Ref("lightBallTran", lightBallTran);
    f.Read("swipeCueTemplate", swipeCueTemplate);
    f.Read("swipeCueFrom", swipeCueFrom);
}

void SelectLevelManage::Awake() {
    BecomeCurrent();
    // After every object of the scene exists and before any of them starts.
    loadedSub_ = engine::Runtime::Get().sceneLoaded().Subscribe(*this, [this](engine::Scene& s) {
        // The event covers the runtime's scenes, so loads of other scenes are ignored.
        if (&s == gameObject().scene()) OnMapLoaded();
    });
}

void SelectLevelManage::OnDestroy() {
    StopBeingCurrent();
}

void SelectLevelManage::OnMapLoaded() {
    if (opened_) return;
    opened_ = true;
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    std::vector<LevelButton*> buttons;
    scene->FindComponents(buttons);
    // The buttons are switched off before the islands are checked; done afterwards, this would
    // undo what an island had enabled.
    for (auto* b : buttons) b->canClick = false;
    std::vector<ThemeIsland*> islands;
    scene->FindComponents(islands);
    // Islands are updated by ascending sceneTheme, and those with equal themes keep the order in
    // which they were found.
    std::stable_sort(islands.begin(), islands.end(),
                     [](const ThemeIsland* a, const ThemeIsland* b) { return a->sceneTheme < b->sceneTheme; });
    for (auto* island : islands) island->CheckIslandButton();
    if (!GameData::GetMapSwipeSeen() && !swipeCueTemplate.empty()) {
        if (engine::GameObject* cue = engine::ContentLoader::Instantiate(swipeCueTemplate)) {
            cue->transform().SetPosition({swipeCueFrom.x, swipeCueFrom.y, 0});
            swipeCue_ = cue;
        }
    }
}

void SelectLevelManage::Update() {
    // Without a cue there is nothing to retire, so this also ends the work once the cue has gone.
    if (!swipeCue_ || !_SelectLevelSlide || !_SelectLevelSlide->isPressed) return;
    // The child has taken the strip: the cue has done its work, for good.
    GameData::SetMapSwipeSeen(true);
    engine::GameObject::Destroy(swipeCue_.get());
    swipeCue_.Reset();
}

// The colliders are found across the whole scene, not just under this object. Clearing isPressed
// also lets go of a drag in progress, and canSlide is cleared with it.
void SelectLevelManage::AllColliderFalse() {
    if (engine::Scene* scene = gameObject().scene()) {
        std::vector<engine::Collider2D*> colliders;
        scene->FindComponents(colliders);
        for (auto* c : colliders) c->SetEnabled(false);
    }
    if (_SelectLevelSlide) {
        _SelectLevelSlide->isPressed = false;
        _SelectLevelSlide->canSlide = false;
    }
}

void SelectLevelManage::DinosaurHappyPlay() {
    // DinosaurAnimPlay starts this timer afresh, so the running one is cancelled first; otherwise
    // two would queue idle animations side by side.
    if (IsInvoking("DinosaurOtherIdlePlay")) CancelInvoke("DinosaurOtherIdlePlay");
    if (dinosaurAnimation) dinosaurAnimation->SetAnimation(dino::standHappy, false);
    DinosaurAnimPlay();
}

void SelectLevelManage::DinosaurAnimPlay() {
    if (dinosaurAnimation) dinosaurAnimation->QueueAnimation(dino::standIdle, true);
    // The first call comes after 4 seconds and then every 4, at 8, 12 and so on, until it is
    // cancelled.
    InvokeRepeating("DinosaurOtherIdlePlay", 4, 4, [this] { DinosaurOtherIdlePlay(); });
}

void SelectLevelManage::DinosaurOtherIdlePlay() {
    if (!dinosaurAnimation) return;
    // The variation plays once and the looping idle is queued behind it, so the dinosaur settles
    // back until the next call.
    dinosaurAnimation->QueueAnimation(dino::standIdle_2, false);
    dinosaurAnimation->QueueAnimation(dino::standIdle, true);
}

}  // namespace game
