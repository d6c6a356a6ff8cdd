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
    pkNumber = GameData::GetFreedom_PKNumber();
    ParentStart();
}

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
    const Kind kind = KindFor(pkNumber, grade);
    const Formula q = Generate(kind);
    currentFact = FactKey(q, IsThreeOperand(kind));
    if (topicFormula) {
        if (IsThreeOperand(kind))
            topicFormula->FormulaUpdateShow(q.numA, q.operatorSign, q.numB, q.operatorSign2, q.numC);
        else
            topicFormula->FormulaUpdateShow(q.numA, q.operatorSign, q.numB);
    }
    co_await engine::NextFrame{};
    AnswersAndPlacement();
}

Formula TopicBoard_Freedom::DrawTwo(int aMin, int aMax, int bMin, int bMax, int accMin, int accMax) {
    Formula f;
    for (;;) {
        f = Formula{};
        f.numA = Draw(aMin, aMax);
        f.numB = Draw(bMin, bMax);
        f.operatorSign = Coin() ? OperatorSign::Minus : OperatorSign::Plus;
        rightNumber = f.operatorSign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
        if (rightNumber < accMin || rightNumber > accMax) continue;
        if (f.numA == tempNumberA && f.numB == tempNumberB) continue;
        break;
    }
    tempNumberA = f.numA;
    tempNumberB = f.numB;
    return f;
}

Formula TopicBoard_Freedom::DrawThree(int aMax, int bMax, int cMax) {
    Formula f;
    for (;;) {
        f = Formula{};
        f.numA = Draw(1, aMax);
        f.numB = Draw(0, bMax);
        f.numC = Draw(1, cMax);
        const int form = Draw(0, 3);
        // A − B + C reads as "take away more than there is" when A < B: drawn again.
        if (form == 3 && f.numA < f.numB) continue;
        f.operatorSign = form == 1 || form == 3 ? OperatorSign::Minus : OperatorSign::Plus;
        f.operatorSign2 = form == 0 || form == 3 ? OperatorSign::Plus : OperatorSign::Minus;
        const int ab = f.operatorSign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
        rightNumber = f.operatorSign2 == OperatorSign::Plus ? ab + f.numC : ab - f.numC;
        if (rightNumber < 1 || rightNumber > 20) continue;
        if (f.numA == tempNumberA && f.numB == tempNumberB) continue;
        break;
    }
    tempNumberA = f.numA;
    tempNumberB = f.numB;
    return f;
}

}  // namespace game
