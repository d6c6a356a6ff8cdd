#include "game/boxes/BoxFieldFixture.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelFile.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBoxCar.h"
#include "game/boxes/MathBoxesPile.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxFieldFixture);

void BoxFieldFixture::Read(engine::Fields& f) {
    if (const nlohmann::json* q = f.Raw("question")) question = *q;
    f.Read("carDrivesIn", carDrivesIn);
}

void BoxFieldFixture::Start() { StartSequence(Build(false)); }

void BoxFieldFixture::Restock() { StartSequence(Build(true)); }

engine::Seq BoxFieldFixture::Build(bool clearFirst) {
    BoxLevelManage* c = BoxLevelManage::instance();
    if (!c) co_return;
    BoxQuestion q;
    std::string fault;
    if (!ParseBoxQuestion(question, gameObject().Path() + ": BoxFieldFixture.question", q, fault)) {
        App::LogError(fault);
        co_return;
    }
    if (clearFirst) {
        const auto piles = c->AllMathBoxesPileList;
        for (auto& p : piles)
            if (p) p->BoxesPileDestory();
        c->AllMathBoxesPileList.clear();
        c->allMathBoxList.clear();
        co_await engine::Wait(0.4);
    }
    c->QuestionNumber = 1;
    c->RightNumber = q.rightNumber;
    c->NeedBoxNumber = q.rightNumber - int(q.car.carBoxesPosition.size());
    if (MathBoxCar* car = c->mathBoxCar.get()) {
        if (q.car.carBoxesPosition.empty()) car->BoxCarDataLoad(q.rightNumber);
        else car->StartSequence(car->BoxCarDataLoad(q.rightNumber, q.car.carBoxesPilePosition, q.car.carBoxesPosition));
        if (carDrivesIn) {
            car->StartSequence(car->BoxCarCome());
        } else {
            engine::Vec3 p = car->transform().localPosition();
            car->transform().SetLocalPosition({0, p.y, 0});
        }
    }
    c->_BoxesDatas = q.piles;
    for (auto& d : c->_BoxesDatas) c->CreatePile(d);
    co_await engine::Wait(0.2);
    c->boxCanPress = true;
}

}  // namespace game
