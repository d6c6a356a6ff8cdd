#pragma once
// The bubble over a locked machine in the machine selection: for a collectable machine it
// counts the parts collected ("7/20"); a tap takes the child where the machine is earned
// (the island map, or a free battle for a collectable one).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEventListener.h"
#include "engine/render/TextRenderer.h"

namespace game {

class DialogBox : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(DialogBox)

public:
    int partsKey = 0;
    int needPartsNumber = 0;
    engine::Ref<engine::TextRenderer> textMesh;

    void Read(engine::Fields& f) override;
    void Start() override;
    void OnClick() override;

    void DialogBoxShow();
    void DialogBoxHide();

private:
    bool chosen_ = false;
};

}  // namespace game
