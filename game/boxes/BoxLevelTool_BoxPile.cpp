/*
 * Rebuilds one pile from its scene children: gathers them, moves the pile object to their anchor,
 * puts the boxes back where they stood, then renews digit and labels. ShowLabels and the manager's
 * CurrentQuestion read the list gathered here, so the layout has to run again after a change of
 * children.
 */
#include "game/boxes/BoxLevelTool_BoxPile.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/boxes/BoxLevelTool_Box.h"
#include "game/boxes/BoxQuestionJson.h"
#include "game/services/SpriteFields.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxLevelTool_BoxPile);

void BoxLevelTool_BoxPile::Read(engine::Fields& f) {
    f.Ref("textMesh", textMesh);
    f.Ref("signNumberSprite", signNumberSprite);
    ReadSprites(f, "numberSprites", numberSprites);
}

bool BoxLevelTool_BoxPile::SettingParentNewPosition(bool showLabels) {
    sonTestBox.clear();
    sonTran.clear();
    for (auto& child : gameObject().children())
        if (auto* b = child->GetComponent<BoxLevelTool_Box>()) {
            sonTestBox.emplace_back(b);
            sonTran.push_back(b->position());
        }
    if (sonTestBox.empty()) return false;

    const engine::Vec2 at = PileAnchor(sonTran);
    transform().SetPosition({at.x, at.y, 0});
    // Moving the pile carries its children along, so each box is set back to the world position
    // gathered before the move.
    for (size_t i = 0; i < sonTestBox.size(); ++i) sonTestBox[i]->transform().SetPosition({sonTran[i].x, sonTran[i].y, 0});

    const size_t count = sonTestBox.size();
    if (signNumberSprite && count <= numberSprites.size()) signNumberSprite->SetSprite(numberSprites[count - 1]);

    if (textMesh) textMesh->SetText(CoordinateLabel(at));
    // With the pile at (2.25, -6.5), a box at (2.25, -5.0) is labelled with (0, 1.5).
    for (size_t i = 0; i < sonTestBox.size(); ++i) sonTestBox[i]->SetLabel(CoordinateLabel(sonTran[i] - at), showLabels);
    ShowLabels(showLabels);
    return true;
}

void BoxLevelTool_BoxPile::ShowLabels(bool show) {
    if (textMesh) {
        textMesh->SetEnabled(show);
        textMesh->gameObject().SetActive(show);  // with the plate under it
    }
    for (auto& b : sonTestBox)
        if (b) b->ShowLabel(show);
}

}  // namespace game
