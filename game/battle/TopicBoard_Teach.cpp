/*
 * Puts up one fixed question instead of a drawn one: the prepared picture first, then a frame
 * later the three buttons with their numbers.
 */
#include "game/battle/TopicBoard_Teach.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/battle/TopicFormula.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TopicBoard_Teach);

void TopicBoard_Teach::Read(engine::Fields& f) {
    ReadBoard(f);
    f.Ref("teachFormula", teachFormula);
}

engine::Seq TopicBoard_Teach::TopicFormulaUpdate() {
    rightNumber = kRightNumber;
    if (teachFormula) {
        teachFormula->SetActive(true);
        if (topicFormula) topicFormula->FormulaUpdateShow(teachFormula.get());
    }
    co_await engine::NextFrame{};
    answer1 = kRightNumber;
    answer2 = 1;
    answer3 = 3;
    buttonNumbers = {1, 2, 3};
    // Bounded by three because buttonNumbers has three entries; fewer buttons, or empty
    // references, are passed over.
    for (size_t i = 0; i < topicButtons.size() && i < 3; ++i)
        if (topicButtons[i]) topicButtons[i]->ButtonNumberShow(buttonNumbers[i]);
}

}  // namespace game
