/*
 * Puts one question from the scene content on the field through the same check and the same
 * LoadQuestion that a level uses. Start builds on the field as it is, while Restock, called when
 * the cart has left outside a played level, clears the old piles first.
 */
#include "game/boxes/BoxFieldFixture.h"

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/BoxesData.h"
#include "game/boxes/MathBoxesPile.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxFieldFixture);

void BoxFieldFixture::Read(engine::Fields& f) {
    if (const nlohmann::json* q = engine::RawJson(f, "question")) question = *q;
    f.Read("carDrivesIn", carDrivesIn);
}

void BoxFieldFixture::Start() { StartSequence(Build(false)); }

void BoxFieldFixture::Restock() { StartSequence(Build(true)); }

engine::Seq BoxFieldFixture::Build(bool clearFirst) {
    BoxLevelManage* c = BoxLevelManage::instance();
    if (!c) co_return;
    // The question is read and checked as a level file whose five questions are all this one.
    nlohmann::json doc = nlohmann::json::object();
    for (int n = 1; n <= kBoxLevelQuestions; ++n) doc["Question_" + std::to_string(n)] = question;
    LevelCheckOptions options;
    options.solve = false;  // a fixture need not be answerable
    const std::string where = gameObject().Path() + ": BoxFieldFixture.question";
    // The object's path stands in for a file name, so a logged fault points to the scene content.
    LevelCheckResult result = LoadBoxLevel(doc.dump(), where, options);
    if (!result.ok()) {
        App::LogError(result.faults.front().Text());
        co_return;
    }
    if (clearFirst) {
        // The walk uses a copy, so it holds even if destroying a pile changes the list.
        const auto piles = c->AllMathBoxesPileList;
        for (auto& p : piles)
            if (p) p->BoxesPileDestroy();
        c->AllMathBoxesPileList.clear();
        c->allMathBoxList.clear();
        co_await engine::Wait(0.4);
    }
    // LoadQuestion does not set the number itself.
    c->QuestionNumber = 1;
    co_await c->LoadQuestion(result.level.Question(1), false);
}

}  // namespace game
