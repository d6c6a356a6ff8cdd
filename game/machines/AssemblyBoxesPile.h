#pragma once
// A pile of boxes rebuilt from the shape the child loaded onto the cart, as the assembly
// scene shows it: one box per recorded position, a sign with their count, and the flight into
// the machine (it rises, drops back and shrinks away with a clank).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/seq/Seq.h"

namespace game {

class AssemblyBoxesPile : public engine::Component {
    ENGINE_COMPONENT(AssemblyBoxesPile)

public:
    engine::Ref<engine::GameObject> numberSign;          // placed over the pile's top
    engine::Ref<engine::SpriteRenderer> numberSprite;    // shows "digits/<count>"
    std::vector<engine::Ref<engine::GameObject>> boxes;  // in the order of the positions

    void Read(engine::Fields& f) override;

    // One box from `boxTemplate` per position (local to the pile), its first child wearing
    // the sprite `skin`; the sign shows the count when `isShow` (1–20).
    void CarBoxesDataLoad(const std::string& boxTemplate, const std::vector<engine::Vec2>& positions, bool isShow,
                          const std::string& skin);
    engine::Seq MoveToMachine();
};

}  // namespace game
