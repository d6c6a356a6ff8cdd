#pragma once
// One pile of the level layout tool: the boxes that are its scene children. After every change
// it re-lays itself by the rule of the game's piles (its position goes where the game would put
// the pile and its number sign), shows its count of boxes, and labels itself with its world
// position and each box with its position relative to the pile: the texts a level file's
// "BoxesPilePosition" and "BoxesPosition" hold.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
}  // namespace engine

namespace game {

class BoxLevelTool_Box;

class BoxLevelTool_BoxPile : public engine::Component {
    ENGINE_COMPONENT(BoxLevelTool_BoxPile)
public:
    std::vector<engine::Ref<BoxLevelTool_Box>> sonTestBox;   // its boxes, in hierarchy order
    std::vector<engine::Vec2> sonTran;                       // their world positions, gathered with them
    engine::Ref<engine::TextRenderer> textMesh;              // content: the pile position label
    engine::Ref<engine::SpriteRenderer> signNumberSprite;    // content: the digit of the count
    std::vector<engine::SpritePtr> numberSprites;            // content: digits 1–20, index count − 1

    void Read(engine::Fields& f) override;

    // Gathers the boxes and lays the pile out (see the file comment); labels are shown when
    // `showLabels`. False when no box is left: the caller then forgets and destroys the pile.
    bool SettingParentNewPosition(bool showLabels);
    void ShowLabels(bool show);
};

}  // namespace game
