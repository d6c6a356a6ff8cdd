#pragma once
// The intermediate "Loading" scene: a little dinosaur runs while the next scene loads, and
// a bar shows how far it has come. When the next scene cannot be opened, the running dinosaur
// gives way to a friendly board that says so, with a big back button (and the back key) that
// return to the scene the child came from.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/app/SceneController.h"

namespace game {

class LoadingManage : public engine::Component, public SceneController<LoadingManage> {
    ENGINE_COMPONENT(LoadingManage)

public:
    engine::Ref<engine::GameObject> runner;       // the running dinosaur (its frames are children)
    engine::Ref<engine::GameObject> barFill;      // scaled along x with the progress
    engine::Ref<engine::GameObject> backButton;   // on the failed board
    engine::Ref<engine::GameObject> view;         // what shows while loading (hidden on a failure)
    engine::Ref<engine::GameObject> failedView;   // the "could not open" board, hidden until a load fails
    float frameTime = 0.12f;

    // Shows the "could not open" board; its back button and the back key load `scene`.
    void OfferWayBack(const std::string& scene);
    bool failed() const { return !backScene_.empty(); }

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void GoBack();

    bool goingBack_ = false;
    std::string backScene_;
    float shown_ = 0;
    double frameClock_ = 0;
    size_t frame_ = 0;
    engine::Subscription backClickSub_;
};

}  // namespace game
