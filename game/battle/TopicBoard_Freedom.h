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

    Formula AdditionAndSubtraction_1() { return DrawTwo(BoundsOf(Kind::AdditionAndSubtraction_1)); }
    Formula AdditionAndSubtraction_2() { return DrawTwo(BoundsOf(Kind::AdditionAndSubtraction_2)); }
    Formula AdditionAndSubtraction_3() { return DrawTwo(BoundsOf(Kind::AdditionAndSubtraction_3)); }
    Formula MingleAdditionAndSubtraction_1() { return DrawThree(BoundsOf(Kind::MingleAdditionAndSubtraction_1)); }
    Formula MingleAdditionAndSubtraction_2() { return DrawThree(BoundsOf(Kind::MingleAdditionAndSubtraction_2)); }
    Formula Generate(Kind kind);

    // Whether `f`, in this order, is a question of the kind: its operand ranges, its sign
    // forms and its accepted results (the same table the draw uses).
    static bool FitsRanges(Kind kind, const Formula& f);
    // The same, and not the question just before.
    bool Fits(Kind kind, const Formula& f) const;
    // Which questions come back from the facts the child missed (the report's switch).
    const FactReview& review() const { return review_; }

private:
    // Each kind's draw: A in aMin..aMax, B in bMin..bMax, C in 1..cMax (three operands only),
    // a result in accMin..accMax.
    struct Bounds {
        int aMin, aMax, bMin, bMax, cMax, accMin, accMax;
    };
    static const Bounds& BoundsOf(Kind kind);
    // A and B, a fair coin for the sign, until the result is accepted and (A, B) is not the
    // question before.
    Formula DrawTwo(const Bounds& k);
    // A, B, C and one of the four forms, until the result is accepted and (A, B) is not the
    // question before.
    Formula DrawThree(const Bounds& k);
    // A drawn question whose result is in the kind's range and that is not the last one asked
    // is kept (and remembered as the last one).
    bool Keep(const Formula& f, const Bounds& k);
    FactReview review_;
};

}  // namespace game
