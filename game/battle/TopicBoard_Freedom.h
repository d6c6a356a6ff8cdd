#pragma once
// The free battles' question board. It shares everything with the island board (answers,
// button placement, show, next and hide) and differs only in how it draws a question: the
// kind follows how many free battles the child has finished and the bout's grade, so the
// questions grow harder over the weeks and within a battle as bouts are won.
#include "game/battle/TopicBoard.h"

namespace game {

class TopicBoard_Freedom : public TopicBoard {
    ENGINE_COMPONENT(TopicBoard_Freedom)
public:
    enum class Kind {
        AdditionAndSubtraction_1,
        AdditionAndSubtraction_2,
        AdditionAndSubtraction_3,
        MingleAdditionAndSubtraction_1,
        MingleAdditionAndSubtraction_2,
    };

    // Free battles the child had finished when the scene started.
    int pkNumber = 0;

    void Read(engine::Fields& f) override { ReadBoard(f); }
    void Start() override;

    // The kind of the next question for a number of finished battles and a grade (the rows
    // past 54 toss a fair coin between two kinds).
    static Kind KindFor(int finishedBattles, PKGrade grade);
    static bool IsThreeOperand(Kind kind) {
        return kind == Kind::MingleAdditionAndSubtraction_1 || kind == Kind::MingleAdditionAndSubtraction_2;
    }

    engine::Seq TopicFormulaUpdate() override;

    Formula AdditionAndSubtraction_1() { return DrawTwo(1, 10, 0, 4, 0, 10); }
    Formula AdditionAndSubtraction_2() { return DrawTwo(5, 10, 0, 9, 0, 10); }
    Formula AdditionAndSubtraction_3() { return DrawTwo(10, 20, 0, 10, 0, 20); }
    Formula MingleAdditionAndSubtraction_1() { return DrawThree(10, 10, 10); }
    Formula MingleAdditionAndSubtraction_2() { return DrawThree(20, 20, 20); }
    Formula Generate(Kind kind);

private:
    // A in aMin..aMax, B in bMin..bMax, a fair coin for the sign, until the result lies in
    // accMin..accMax and (A, B) is not the question before.
    Formula DrawTwo(int aMin, int aMax, int bMin, int bMax, int accMin, int accMax);
    // A in 1..aMax, B in 0..bMax, C in 1..cMax, one of the four forms, until the result lies
    // in 1..20 and (A, B) is not the question before.
    Formula DrawThree(int aMax, int bMax, int cMax);
};

}  // namespace game
