#pragma once
// One cart slot of the level layout tool: a place on the cart where a preset box can stand
// (a slot column and a height). In cart slot mode the slot shows its outline and takes taps;
// a tap there puts a preset box on it or takes it away. The preset box itself shows in both
// modes, so a screenshot shows the cart as the child will see it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class BoxLevelTool_CarBox : public engine::Component {
    ENGINE_COMPONENT(BoxLevelTool_CarBox)
public:
    engine::Ref<engine::GameObject> carBox;   // content: the preset box mark of this slot
    bool isShow = false;                      // a preset box stands here
    // Content: where a preset box of this slot stands in the cart's preset pile, the text a
    // level file's "CarBoxesPosition" holds: (slot x, 1.5 · height).
    engine::Vec2 slotPosition{};

    void Read(engine::Fields& f) override;
    void Awake() override;

    // Cart slot mode on or off: the outline and the collider come and go with it.
    void SetMode(bool on);
    void SetPreset(bool on);

private:
    engine::Subscription pressSub_;
};

}  // namespace game
