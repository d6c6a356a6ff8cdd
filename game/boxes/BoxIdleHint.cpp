#include "game/boxes/BoxIdleHint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Idle.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxCar.h"
#include "game/boxes/MathBoxesPile.h"
#include "game/teach/FingerGuide.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxIdleHint);

namespace {

// What counts as progress: the question, the piles loaded, and the numbers the piles show
// (a split or a combine changes them; carrying a pile about does not).
std::string ProgressSignature(const BoxLevelManage& level) {
    std::vector<int> numbers;
    for (const auto& pile : level.AllMathBoxesPileList)
        if (pile) numbers.push_back(pile->MathNumber);
    std::sort(numbers.begin(), numbers.end());
    std::string s = std::to_string(level.QuestionNumber) + "/" + std::to_string(level.answeredQuestions) + ":";
    for (int n : numbers) s += std::to_string(n) + ",";
    return s;
}

}  // namespace

void BoxIdleHint::Read(engine::Fields& f) {
    f.Read("firstHint", firstHint);
    f.Read("nextHint", nextHint);
    f.Read("guideDelay", guideDelay);
    f.Read("guideTemplate", guideTemplate);
}

double BoxIdleHint::DueTime(const BoxLevelManage& level) const {
    // hintsInStretch_ is 2 too when no guide could be made: then none is tried again.
    if (!level.boxCanPress || hintsInStretch_ >= 2) return engine::kIdleForever;
    // A lesson shows each move once, soon after the field is ready or the last move was made.
    if (guiding_) return shown_ ? engine::kIdleForever : lastProgress_ + guideDelay;
    return lastProgress_ + firstHint + (hintsInStretch_ ? nextHint : 0);
}

double BoxIdleHint::IdleSeconds() const {
    const BoxLevelManage* level = BoxLevelManage::instance();
    const double due = level ? DueTime(*level) : engine::kIdleForever;
    if (due >= engine::kIdleForever) return engine::kIdleForever;
    return std::max(0.0, due - engine::Time::time());
}

void BoxIdleHint::Update() {
    BoxLevelManage* level = BoxLevelManage::instance();
    if (!level) return;
    const double now = engine::Time::time();
    const std::string signature = ProgressSignature(*level);
    // Touch closed (piles falling, the cart driving) is no time a child spends stuck.
    if (signature != signature_ || !level->boxCanPress) {
        if (signature != signature_) {
            RemoveGuide();
            guiding_ = level->QuestionHasCartBoxes() && !GameData::GetMissingAddendGuideSeen();
        }
        signature_ = signature;
        lastProgress_ = now;
        hintsInStretch_ = 0;
        return;
    }
    if (level->HeldPile()) return;
    const double due = DueTime(*level);
    if (due >= engine::kIdleForever || now + 1e-9 < due) return;
    ShowHint(*level);
}

std::optional<BoxMove> BoxIdleHint::NextMove(const BoxLevelManage& level) {
    if (level.QuestionNumber < 1 || level.QuestionNumber > kBoxLevelQuestions) return std::nullopt;
    BoxQuestionData question;
    question.RightNumber = level.RightNumber;
    if (level._PlayLevel) question._CarBoxesData = level.level.Question(level.QuestionNumber)._CarBoxesData;
    BoxField field;
    field.columns = int(level.coordinateX.size());
    if (!level.coordinateX.empty()) field.screenHalfWidth = level.coordinateX.back() + 1.05f;
    if (level.mathBoxCar && level.mathBoxCar->boxPileParent)
        field.cartHolder = level.mathBoxCar->boxPileParent->transform().position().xy();
    for (const auto& pile : level.AllMathBoxesPileList) {
        if (!pile) continue;
        BoxesData data;
        bool first = true;
        for (const auto& box : pile->_mathBox) {
            if (!box) continue;
            const engine::Vec2 at = box->transform().position().xy();
            const engine::Vec2 cell = level.GetBoxNewPosition(at, true);
            if ((cell - at).Length() > 0.02f) return std::nullopt;  // still falling or carried
            if (first) data.boxesPilePosition = cell;
            first = false;
            data.boxesPosition.push_back(cell - data.boxesPilePosition);
        }
        if (!data.boxesPosition.empty()) question._BoxesDatas.push_back(std::move(data));
    }
    BoxSolution solution = SolveBoxQuestion(question, field);
    if (solution.outcome != BoxSolution::Outcome::Solved || solution.moves.empty()) return std::nullopt;
    BoxMove move = solution.moves.front();
    if (move.kind == BoxMove::Kind::Load) move.to = move.to + field.cartHolder;
    return move;
}

void BoxIdleHint::ShowHint(BoxLevelManage& level) {
    auto move = NextMove(level);
    if (!move) {
        // try again in a second
        lastProgress_ = engine::Time::time() + 1 - (guiding_ ? guideDelay : firstHint);
        return;
    }
    RemoveGuide();
    engine::GameObject* guide = engine::ContentLoader::Instantiate(guideTemplate, gameObject().parent());
    if (!guide) {
        App::LogError("The hint guide '" + guideTemplate + "' could not be created");
        hintsInStretch_ = 2;  // no guide to show: do not try every frame
        return;
    }
    guide->transform().SetPosition({move->from.x, move->from.y, 0});
    // The hand hangs below its fingertip: on the lowest rows it would leave the screen, so
    // there it reaches down from above (the guide turned round, its path turned with it).
    const bool fromAbove = move->from.y < BoxField::RowY(1) + 0.01f;
    if (fromAbove) guide->transform().SetLocalEulerAngles({0, 0, 180});
    if (auto* slide = guide->GetComponent<FingerGuideSlide>())
        slide->toPosition = fromAbove ? (move->from - move->to) : (move->to - move->from);
    guide_ = guide;
    shown_ = move;
    if (guiding_) return;  // a lesson's move, not a hint
    ++hintsInStretch_;
    lastProgress_ = engine::Time::time() - firstHint;  // the next hint comes nextHint after this one
    const int q = level.QuestionNumber;
    if (q >= 1 && q <= kBoxLevelQuestions) ++level.hintsUsed[size_t(q - 1)];
}

void BoxIdleHint::RemoveGuide() {
    shown_.reset();
    if (auto* slide = guide_ ? guide_->GetComponent<FingerGuideSlide>() : nullptr) slide->FingerGuideDestroy();
    guide_.Reset();
}

}  // namespace game
