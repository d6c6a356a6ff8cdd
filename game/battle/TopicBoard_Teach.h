#pragma once
// The board of the teaching battle: one box picture whose answer is 2, and the buttons 1, 2
// and 3 from left to right, so the right answer is always the middle one. No draw is made.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/battle/TopicBoard.h"

namespace game {

class TopicBoard_Teach : public TopicBoard {
    ENGINE_COMPONENT(TopicBoard_Teach)
public:
    static constexpr int kRightNumber = 2;

    engine::Ref<engine::GameObject> teachFormula;  // the box picture, its answer slot a child "?"

    void Read(engine::Fields& f) override;
    engine::Seq TopicFormulaUpdate() override;
};

}  // namespace game
