#pragma once
// The teaching scene's boxes: the controller of the prepared piles, the slide gesture of the
// split stage and the cart of the loading stage.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class TeachBoxManage : public engine::Component {
    ENGINE_COMPONENT(TeachBoxManage)
public:
    bool boxCanPress = true;
    std::vector<engine::Ref<engine::Component>> allTeachBoxesPileList;
    std::vector<engine::Ref<engine::Component>> allTeachBoxList;

    static TeachBoxManage* instance() { return s_instance.get(); }
    void Awake() override { s_instance = this; }

private:
    static inline engine::Ref<TeachBoxManage> s_instance;
};

class SplitTeachBoxes : public engine::Component {
    ENGINE_COMPONENT(SplitTeachBoxes)
public:
    bool canSplit = false;
};

class TeachBoxCar : public engine::Component {
    ENGINE_COMPONENT(TeachBoxCar)
};

}  // namespace game
