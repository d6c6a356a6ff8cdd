/*
 * Handles taps on one cart slot and shows or hides its preset box; a tap goes through the
 * manager's ToggleCarBox, which calls SetPreset back and keeps the order in which slots were
 * filled.
 */
#include "game/boxes/BoxLevelTool_CarBox.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "game/boxes/BoxLevelTool_Manage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxLevelTool_CarBox);

void BoxLevelTool_CarBox::Read(engine::Fields& f) {
    f.Ref("carBox", carBox);
    f.Read("isShow", isShow);
    f.Read("slotPosition", slotPosition);
}

void BoxLevelTool_CarBox::Awake() {
    pressSub_ = engine::UIEventListener::Get(gameObject()).onPress().Subscribe(*this, [this](engine::GameObject&, bool down) {
        // Releases are ignored; otherwise one tap would toggle the slot twice.
        if (!down) return;
        if (BoxLevelTool_Manage* m = BoxLevelTool_Manage::instance(); m && m->isGroundShow) m->ToggleCarBox(*this);
    });
    // Brings the mark in line with the content's isShow before the first tap.
    SetPreset(isShow);
}

void BoxLevelTool_CarBox::SetMode(bool on) {
    if (auto* r = gameObject().GetComponent<engine::SpriteRenderer>()) r->SetEnabled(on);
    if (auto* c = gameObject().GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}

void BoxLevelTool_CarBox::SetPreset(bool on) {
    isShow = on;
    if (carBox) carBox->SetActive(on);
}

}  // namespace game
