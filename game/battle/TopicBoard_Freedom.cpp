/*
 * Each question is put up in one pass: the finished-battle count and the bout's grade pick a kind,
 * a missed fact that fits this kind is taken if the review offers one, and otherwise operands and
 * signs are drawn at random until they are accepted. Both ways leave the result in rightNumber and
 * the operands in tempNumberA and tempNumberB, which the answer buttons and the next question's
 * repeat check depend on. One table of bounds serves the draws and the check on review facts, so
 * the two cannot drift apart.
 */
#include "game/battle/TopicBoard_Freedom.h"

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "game/app/GameData.h"
#include "game/battle/FactBook.h"
#include "game/battle/MachinePKManage.h"
#include "game/battle/TopicFormula.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TopicBoard_Freedom);

namespace {
// r in a..b, both ends included.
int Draw(int a, int b) { return engine::Random::Range(a, b + 1); }
bool Coin() { return Draw(0, 1) == 1; }
}  // namespace

void TopicBoard_Freedom::Start() {
    // The count is read once here, while the grade is read anew for each question, so within a
    // battle only the grade moves the difficulty.
    pkNumber = GameData::GetFreedom_PKNumber();
    ParentStart();
    review_.Begin();  // once for the battle: a third of its questions at most, over all bouts
}

const TopicBoard_Freedom::Bounds& TopicBoard_Freedom::BoundsOf(Kind kind) {
    // Values follow the field order of Bounds: add2 means A in 5..10, B in 0..9, no C, result in
    // 0..10. There 8 + 5 = 13 and 5 − 9 = −4 are both turned down.
    static const Bounds add1{1, 10, 0, 4, 0, 0, 10}, add2{5, 10, 0, 9, 0, 0, 10}, add3{10, 20, 0, 10, 0, 0, 20},
        mingle1{1, 10, 0, 10, 10, 1, 20}, mingle2{1, 20, 0, 20, 20, 1, 20};
    switch (kind) {
        case Kind::AdditionAndSubtraction_1: return add1;
        case Kind::AdditionAndSubtraction_2: return add2;
        case Kind::AdditionAndSubtraction_3: return add3;
        case Kind::MingleAdditionAndSubtraction_1: return mingle1;
        case Kind::MingleAdditionAndSubtraction_2: break;
    }
    return mingle2;
}

bool TopicBoard_Freedom::FitsRanges(Kind kind, const Formula& f) {
    const Bounds& k = BoundsOf(kind);
    const bool three = IsThreeOperand(kind);
    if (f.numA < k.aMin || f.numA > k.aMax || f.numB < k.bMin || f.numB > k.bMax) return false;
    if (three && (f.numC < 1 || f.numC > k.cMax)) return false;
    if (three && f.operatorSign == OperatorSign::Minus && f.operatorSign2 == OperatorSign::Plus && f.numA < f.numB)
        return false;  // the fourth form is drawn again when A < B
    const int result = FactResult(f, three);
    return result >= k.accMin && result <= k.accMax;
}

bool TopicBoard_Freedom::Fits(Kind kind, const Formula& f) const {
    return !(f.numA == tempNumberA && f.numB == tempNumberB) && FitsRanges(kind, f);
}

// A Low grade keeps the easiest kind whatever the count. With 40 finished battles, Middle gives
// AdditionAndSubtraction_2 and a higher grade AdditionAndSubtraction_3. Some rows toss a coin, so
// two calls with the same arguments may differ.
TopicBoard_Freedom::Kind TopicBoard_Freedom::KindFor(int finishedBattles, PKGrade grade) {
    if (grade == PKGrade::Low || finishedBattles <= 18) return Kind::AdditionAndSubtraction_1;
    if (finishedBattles <= 36) return Kind::AdditionAndSubtraction_2;
    if (finishedBattles <= 54) return grade == PKGrade::Middle ? Kind::AdditionAndSubtraction_2 : Kind::AdditionAndSubtraction_3;
    if (grade == PKGrade::Middle) return Coin() ? Kind::AdditionAndSubtraction_3 : Kind::AdditionAndSubtraction_2;
    if (finishedBattles <= 95) return Kind::MingleAdditionAndSubtraction_1;
    return Coin() ? Kind::MingleAdditionAndSubtraction_2 : Kind::MingleAdditionAndSubtraction_1;
}

Formula TopicBoard_Freedom::Generate(Kind kind) {
    switch (kind) {
        case Kind::AdditionAndSubtraction_1: return AdditionAndSubtraction_1();
        case Kind::AdditionAndSubtraction_2: return AdditionAndSubtraction_2();
        case Kind::AdditionAndSubtraction_3: return AdditionAndSubtraction_3();
        case Kind::MingleAdditionAndSubtraction_1: return MingleAdditionAndSubtraction_1();
        case Kind::MingleAdditionAndSubtraction_2: return MingleAdditionAndSubtraction_2();
    }
    return {};
}

engine::Seq TopicBoard_Freedom::TopicFormulaUpdate() {
    const PKGrade grade = machinePKManage ? machinePKManage->pKGrade : PKGrade::Low;
    // Chosen once and held for the whole question, since a second call could toss another kind
    // than the one the review fact was checked against.
    const Kind kind = KindFor(pkNumber, grade);
    const bool three = IsThreeOperand(kind);
    const auto review = review_.Next(three, [this, kind](const Formula& f) { return Fits(kind, f); });
    Formula q;
    if (review) {
        // A missed fact in place of the draw, with the draw's book-keeping.
        q = *review;
        rightNumber = FactResult(q, three);
        tempNumberA = q.numA;
        tempNumberB = q.numB;
    } else {
        q = Generate(kind);
    }
    currentFact = FactKey(q, three);
    if (topicFormula) {
        if (IsThreeOperand(kind))
            topicFormula->FormulaUpdateShow(q.numA, q.operatorSign, q.numB, q.operatorSign2, q.numC);
        else
            topicFormula->FormulaUpdateShow(q.numA, q.operatorSign, q.numB);
    }
    co_await engine::NextFrame{};
    AnswersAndPlacement();
}

// Expects rightNumber to hold the result of f already. The last pair changes only on acceptance,
// so rejected draws do not count as asked.
bool TopicBoard_Freedom::Keep(const Formula& f, const Bounds& k) {
    if (rightNumber < k.accMin || rightNumber > k.accMax) return false;
    // Signs and C are not compared: after 8 + 2, 8 − 2 is refused too. The initial −1 matches no
    // drawn A.
    if (f.numA == tempNumberA && f.numB == tempNumberB) return false;  // not the last question again
    tempNumberA = f.numA;
    tempNumberB = f.numB;
    return true;
}

Formula TopicBoard_Freedom::DrawTwo(const Bounds& k) {
    for (;;) {
        Formula f;
        f.numA = Draw(k.aMin, k.aMax);
        f.numB = Draw(k.bMin, k.bMax);
        f.operatorSign = Coin() ? OperatorSign::Minus : OperatorSign::Plus;
        rightNumber = f.operatorSign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
        if (Keep(f, k)) return f;
    }
}

Formula TopicBoard_Freedom::DrawThree(const Bounds& k) {
    for (;;) {
        Formula f;
        f.numA = Draw(k.aMin, k.aMax);
        f.numB = Draw(k.bMin, k.bMax);
        f.numC = Draw(1, k.cMax);
        // Forms: 0 is A + B + C, 1 is A − B − C, 2 is A + B − C, 3 is A − B + C. Only form 3 needs
        // the check below: 3 − 5 + 6 = 4 would pass the result range, whereas form 1 with A < B
        // ends below zero and Keep refuses it.
        const int form = Draw(0, 3);
        // A − B + C reads as "take away more than there is" when A < B: drawn again.
        if (form == 3 && f.numA < f.numB) continue;
        f.operatorSign = form == 1 || form == 3 ? OperatorSign::Minus : OperatorSign::Plus;
        f.operatorSign2 = form == 0 || form == 3 ? OperatorSign::Plus : OperatorSign::Minus;
        const int ab = f.operatorSign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
        rightNumber = f.operatorSign2 == OperatorSign::Plus ? ab + f.numC : ab - f.numC;
        if (Keep(f, k)) return f;
    }
}

}  // namespace game
