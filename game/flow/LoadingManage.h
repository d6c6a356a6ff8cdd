#pragma once
// The intermediate "Loading" scene: a little dinosaur runs while the next scene loads, and
// a bar shows how far it has come. When a scene could not be fetched it offers a way back.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class LoadingManage : public engine::Component {
    ENGINE_COMPONENT(LoadingManage)

public:
    engine::Ref<engine::GameObject> runner;       // the running dinosaur (its frames are children)
    engine::Ref<engine::GameObject> barFill;      // scaled along x with the progress
    engine::Ref<engine::GameObject> backButton;   // hidden until a load fails
    float frameTime = 0.12f;

    static LoadingManage* Instance() { return s_instance.get(); }
    // Shows the back button, which loads `scene` when tapped.
    void OfferWayBack(const std::string& scene);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<LoadingManage> s_instance;
    std::string backScene_;
    float shown_ = 0;
    double frameClock_ = 0;
    size_t frame_ = 0;
    engine::Subscription backClickSub_;
};

}  // namespace game
