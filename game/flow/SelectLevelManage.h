#pragma once
// The island map ("selectlevel"): six island panels on a strip the child swipes. When the
// scene has loaded, every level button is made unclickable and each island, in island order,
// brings its buttons, marker, highlight and progress up to date (ThemeIsland).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Idle.h"
#include "engine/core/Math.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/SceneController.h"

namespace game {

class SelectLevelSlide;

class SelectLevelManage : public engine::Component, public SceneController<SelectLevelManage> {
    ENGINE_COMPONENT(SelectLevelManage)

public:
    // instance(): the map of the current scene (null when there is none).
    engine::Ref<SelectLevelSlide> _SelectLevelSlide;
    engine::Ref<engine::GameObject> dinosaurFlagTran;           // the marker
    engine::Ref<engine::SkeletonAnimation> dinosaurAnimation;   // the marker dinosaur
    engine::Ref<engine::GameObject> lightBallTran;              // the light ball

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Every 2D collider of the map off and the strip stopped: a level has been chosen.
    void AllColliderFalse();
    void DinosaurHappyPlay();
    void DinosaurAnimPlay();
    void DinosaurOtherIdlePlay();

    // The opening step, run once when the scene has loaded.
    void OnMapLoaded();
    // Until the child has swiped the strip once, a finger shows the swipe to the next island
    // (at 4:3 nothing of it is in view). Content: the guide's template (its slide goes to the
    // left) and where its hand starts (world).
    std::string swipeCueTemplate = "Prefabs/SwipeCue";
    engine::Vec2 swipeCueFrom{5, -5.4};
    engine::GameObject* swipeCue() const { return swipeCue_.get(); }
    void Update() override;
    double IdleSeconds() const override { return engine::kIdleForever; }

private:
    engine::Subscription loadedSub_;
    engine::Ref<engine::GameObject> swipeCue_;
    bool opened_ = false;
};

}  // namespace game
