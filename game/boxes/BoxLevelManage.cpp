/*
 * Runs a box level from its file to the change of scene, and holds the field geometry and box
 * lists that the pieces share. Awake fixes camera, columns, theme and level number; Start then
 * loads the file and plays the questions one after another, each bringing in the cart, then the
 * piles, and then opening touch. CarLeft starts the clearing of the field and the next question,
 * until the last one leads to GameEnd. boxCanPress is the common gate for touch: LoadQuestion and
 * IE_FinishCombine open it, LeaveBroken closes it.
 */
#include "game/boxes/BoxLevelManage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/input/GestureInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/boxes/BoxFieldFixture.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxCar.h"
#include "game/boxes/MathBoxesPile.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/QuitApp.h"
#include "game/promo/AnalyticsEvents.h"
#include "game/promo/GameAnalytic.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrResource.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxLevelManage);

using engine::Vec2;
using engine::Vec3;

void BoxLevelManage::Read(engine::Fields& f) {
    f.Read("boxCanPress", boxCanPress);
    f.Read("boxShowSign", boxShowSign);
    f.Ref("maskSprite", maskSprite);
    f.Read("rightColor", rightColor);
    f.Read("wrongColor", wrongColor);
    f.Asset("cloneMathBoxesParent", cloneMathBoxesParent);
    f.Asset("cloneMathBox", cloneMathBox);
    f.Ref("mathBoxCar", mathBoxCar);
    f.Ref("backMachines", backMachines);
    f.Read("assembleSceneName", assembleSceneName);
    f.Read("_PlayLevel", _PlayLevel);
    f.Read("_BackScene", _BackScene);
}

void BoxLevelManage::Awake() {
    BecomeCurrent();
    // The camera must be fitted before the right edge is measured below, because its size decides
    // which world x the screen edge has.
    FitCameraToField();
    backSub_ = QuitApp::backKeyActs().Subscribe(*this, [this] { EndDragForBackKey(); });
    // Used as it is when there is no main camera: half the field height times the aspect, so 10 on
    // a 4:3 screen.
    float rightEdge = 7.5f * float(engine::Screen::width()) / float(engine::Screen::height());
    if (engine::Camera* cam = engine::Camera::main())
        rightEdge = cam->ScreenToWorldPoint({float(engine::Screen::width()), 0, 10}).x;
    SetupColumns(rightEdge);
    boxLevelTheme = GameData::GetBoxSceneTheme();
    boxLevel = GameData::GetBoxThemeLevel();
    boxSkin = SkinForLevel(boxLevel);
    if (maskSprite) maskSprite->SetColor(engine::Color::Clear());
    if (_PlayLevel)
        GameAnalytic::LogEvent(events::EnterBoxLevel(boxLevelTheme, boxLevel));
}

void BoxLevelManage::Start() {
    if (_PlayLevel) StartSequence(StartLevel());
}

void BoxLevelManage::OnDestroy() {
    StopBeingCurrent();
}

// Builds columns 1.5 wide, equally many on both sides of x = 0, holding the x of their centres in
// ascending order. For a right edge of 10, c is 6 and the 12 centres run from -8.25 to 8.25.
void BoxLevelManage::SetupColumns(float rightEdge) {
    const int c = int(std::floor(rightEdge / 1.5f));
    if (c < 1) return;  // keep the columns there are: no screen is that narrow
    coordinateX.clear();
    for (int i = 0; i < 2 * c; ++i) coordinateX.push_back(0.75f - 1.5f * float(c) + 1.5f * float(i));
}

// Levels up to 4 give 1, levels 5 to 10 give 2, and levels from 11 give 3.
int BoxLevelManage::SkinForLevel(int level) { return level < 5 ? 1 : (level > 10 ? 3 : 2); }

// The place of the level in the list is the index of its machine: level 7 gives 3. A level not
// listed gives -1, which equals no index, so BackMachineShow then hides them all.
int BoxLevelManage::BackMachineIndex(int level) {
    static constexpr int kLevels[] = {2, 3, 4, 7, 8, 9, 12, 13, 14};
    for (int i = 0; i < 9; ++i)
        if (kLevels[i] == level) return i;
    return -1;
}

Vec3 BoxLevelManage::FingerWorldPosition() {
    // The first finger down; once it is lifted, where it went up (a release lands where the
    // finger left the screen, even when the last move came in the same frame).
    if (auto f = engine::GestureInput::FirstFingerDown()) {
        lastFinger_ = f->finger;
        lastFingerScreen_ = f->position;
    } else if (lastFinger_ >= 0) {
        // If the input no longer knows the finger, the last stored screen position stays in use.
        if (auto p = engine::GestureInput::FingerPosition(lastFinger_)) lastFingerScreen_ = *p;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    Vec3 w = cam->ScreenToWorldPoint({lastFingerScreen_.x, lastFingerScreen_.y, 10});
    return {w.x, w.y, 0};
}

// Follows one given finger. A negative id, or a finger the input has no position for, falls back
// to the overload above; a known finger leaves that overload's stored position untouched.
Vec3 BoxLevelManage::FingerWorldPosition(int finger) {
    auto p = finger >= 0 ? engine::GestureInput::FingerPosition(finger) : std::nullopt;
    if (!p) return FingerWorldPosition();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    Vec3 w = cam->ScreenToWorldPoint({p->x, p->y, 10});
    return {w.x, w.y, 0};
}

void BoxLevelManage::SetHeldPile(MathBoxesPile* pile) { heldPile_ = pile; }

void BoxLevelManage::EndDragForBackKey() {
    if (MathBoxesPile* p = heldPile_.get()) p->CancelDrag();
}

// At aspect 1 the size becomes 10, so the half width is still 10 as on 4:3. At 16:9 the size stays
// 7.5 and the half width grows to about 13.3, enough for 16 columns instead of 12. The height test
// prevents a division by zero.
void BoxLevelManage::FitCameraToField() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || engine::Screen::height() <= 0) return;
    const float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
    constexpr float kFieldAspect = 4.0f / 3.0f;
    constexpr float kHalfHeight = 7.5f;
    // Wider screens keep 15 units of height and get more columns; narrower ones keep the
    // 4:3 width (20 units) and see more above and below the field instead.
    cam->SetSize(aspect < kFieldAspect ? kHalfHeight * kFieldAspect / aspect : kHalfHeight);
}

// Snaps x and y separately, each to the nearest value in its list; isBeyondY picks the other list
// of rows. An empty list gives the coordinate back unchanged.
Vec2 BoxLevelManage::GetBoxNewPosition(Vec2 position, bool isBeyondY) const {
    auto nearest = [](const std::vector<float>& values, float v) {
        float best = 1e30f, out = v;
        for (float c : values) {
            const float d = std::fabs(c - v);
            // With <= a tie goes to the later value, so x = 0, midway between the columns -0.75
            // and 0.75, snaps to 0.75.
            if (d <= best) {
                best = d;
                out = c;
            }
        }
        return out;
    };
    return {nearest(coordinateX, position.x), nearest(isBeyondY ? coordinateBeyondY : coordinateY, position.y)};
}

// Gives the living boxes that are not in `boxes`, as a new list. Entries whose box is gone are
// skipped, and allMathBoxList itself is not changed.
std::vector<MathBox*> BoxLevelManage::RemoveSelfAllMathBox(const std::vector<MathBox*>& boxes) const {
    std::vector<MathBox*> out;
    out.reserve(allMathBoxList.size());
    for (auto& b : allMathBoxList) {
        MathBox* p = b.get();
        if (p && std::find(boxes.begin(), boxes.end(), p) == boxes.end()) out.push_back(p);
    }
    return out;
}

std::vector<MathBox*> BoxLevelManage::AllBoxes() const { return RemoveSelfAllMathBox({}); }

void BoxLevelManage::CheckAllMathBoxSolidLineShow() {
    // One list is taken before the loop, so each box is checked against the same set.
    const std::vector<MathBox*> all = AllBoxes();
    for (MathBox* b : all) b->CheckBoxSolidLineShow(all);
}

void BoxLevelManage::ChangeMaskColor(const engine::Color& c) {
    // An unchanged colour ends here, so repeated calls with wrongColor play the error sound once,
    // when the mask turns to it.
    if (!maskSprite || maskSprite->color() == c) return;
    maskSprite->SetColor(c);
    if (c == wrongColor) App::MgrAudio().Play("put_car_error", false, 1, 1);
}

void BoxLevelManage::BackMachineShow() {
    const int shown = BackMachineIndex(boxLevel);
    for (size_t i = 0; i < backMachines.size(); ++i)
        if (backMachines[i]) backMachines[i]->SetActive(int(i) == shown);
}

// Returns null when the template cannot be created or has no MathBoxesPile; only a usable pile
// enters AllMathBoxesPileList. The positions in boxesPosition are offsets from the pile's own
// position.
MathBoxesPile* BoxLevelManage::CreatePile(const BoxesData& data) {
    engine::GameObject* go = engine::ContentLoader::Instantiate(cloneMathBoxesParent);
    if (!go) return nullptr;
    go->transform().SetPosition({data.boxesPilePosition.x, data.boxesPilePosition.y, 0});
    auto* pile = go->GetComponent<MathBoxesPile>();
    if (!pile) {
        App::LogError(cloneMathBoxesParent + ": the pile template has no MathBoxesPile");
        engine::GameObject::Destroy(go);
        return nullptr;
    }
    pile->MathBoxesDataLoad(cloneMathBox, data.boxesPosition);
    AllMathBoxesPileList.emplace_back(pile);
    return pile;
}

// --- The flow --------------------------------------------------------------------------------

std::string BoxLevelManage::LevelFileName() const {
    return BoxLevelJsonName(boxLevelTheme, boxLevel);
}

// On false the way back to _BackScene has already begun, so the caller only has to stop. `level`
// is replaced only by a file that passed the check.
bool BoxLevelManage::LoadLevel() {
    const std::string name = LevelFileName();
    auto text = App::MgrResource().JsonRead(name);
    if (!text) {
        LeaveBroken(name + ": the level file is missing or empty");
        return false;
    }
    LevelCheckResult result = LoadBoxLevel(*text, name);
    if (!result.ok()) {
        std::string message = result.faults.front().Text();
        // With three faults the message is the first one followed by " (and 2 more)".
        if (result.faults.size() > 1) message += " (and " + std::to_string(result.faults.size() - 1) + " more)";
        LeaveBroken(message);
        return false;
    }
    level = std::move(result.level);
    return true;
}

void BoxLevelManage::LeaveBroken(const std::string& message) {
    App::LogError(message);
    leaving_ = true;
    // Touch closes at once, while the change of scene is still under way.
    boxCanPress = false;
    App::MgrLevel().Load(_BackScene, 0, LoadType::StreamFadeAsync);
}

engine::Seq BoxLevelManage::StartLevel() {
    if (!LoadLevel()) co_return;
    BackMachineShow();
    co_await engine::Wait(1);
    QuestionNumber = 1;
    StartSequence(LevelDataLoadByJson(1));
}

engine::Seq BoxLevelManage::LevelDataLoadByJson(int questionNum) {
    if (questionNum < 1 || questionNum > kBoxLevelQuestions) co_return;
    co_await LoadQuestion(level.Question(questionNum), true);
}

// Takes the question by value, so the sequence has its own copy through all its waits. `staggered`
// chooses the slow entry: with three piles touch opens about 1.8 seconds after the cart is sent
// in, against about 0.5 without it.
engine::Seq BoxLevelManage::LoadQuestion(BoxQuestionData q, bool staggered) {
    if (!mathBoxCar) co_return;
    RightNumber = q.RightNumber;
    NeedBoxNumber = RightNumber;
    if (!q.HaveCarBoxes()) {
        mathBoxCar->BoxCarDataLoad(RightNumber);
    } else {
        _CarBoxesData = q._CarBoxesData;
        mathBoxCar->StartSequence(
            mathBoxCar->BoxCarDataLoad(RightNumber, _CarBoxesData.carBoxesPilePosition, _CarBoxesData.carBoxesPosition));
        // Boxes already on the cart count towards the answer: with RightNumber 8 and 3 boxes
        // there, 5 are still needed.
        NeedBoxNumber -= int(_CarBoxesData.carBoxesPosition.size());
    }
    co_await engine::EndOfFrame();
    // A frame has passed since the first test, so the cart may be gone by now.
    if (!mathBoxCar) co_return;
    mathBoxCar->StartSequence(mathBoxCar->BoxCarCome());
    co_await engine::Wait(staggered ? 1.2 : 0.3);
    _BoxesDatas = q._BoxesDatas;
    for (size_t i = 0; i < _BoxesDatas.size(); ++i) {
        CreatePile(_BoxesDatas[i]);
        if (staggered) co_await engine::Wait(0.2);
    }
    if (!staggered) co_await engine::Wait(0.2);
    // Touch opens last, so no pile can be taken while others are still being created.
    boxCanPress = true;
}

// A played level goes on to its next question. Otherwise a fixture on the same object stands its
// question again, and without one nothing happens.
void BoxLevelManage::CarLeft() {
    if (_PlayLevel) {
        StartSequence(NextQuestion());
    } else if (auto* fixture = gameObject().GetComponent<BoxFieldFixture>()) {
        fixture->Restock();
    }
}

engine::Seq BoxLevelManage::NextQuestion() {
    // The loop waits between piles, and the live list may change in that time, so it walks a copy.
    const auto piles = AllMathBoxesPileList;
    for (auto& p : piles) {
        if (p) p->BoxesPileDestroy();
        co_await engine::Wait(0.2);
    }
    AllMathBoxesPileList.clear();
    allMathBoxList.clear();
    co_await engine::Wait(0.5);
    QuestionNumber += 1;
    // After question 5 the number becomes 6 and the level ends. It stays at 6, which
    // QuestionHasCartBoxes and BoxIdleHint::NextMove treat as no question.
    if (QuestionNumber < 6) StartSequence(LevelDataLoadByJson(QuestionNumber));
    else GameEnd();
}

// Stores the result of question q, counted from 1, while hintsUsed counts from 0. With hints 1, 0,
// 2 for the first three questions, q = 3 stores 2 for the question and 3 for the level so far.
// Each call raises the answered count, so call it once per answered question.
void BoxLevelManage::QuestionAnswered(int q) {
    if (!_PlayLevel || q < 1 || q > kBoxLevelQuestions) return;
    const std::string themeLevel = GameData::ThemeLevel(boxLevelTheme, boxLevel);
    const int hints = hintsUsed[size_t(q - 1)];
    int sofar = 0;
    for (int i = 0; i < q; ++i) sofar += hintsUsed[size_t(i)];
    // Opened before the first setter and committed after the last, so it spans them all.
    GameData::Batch batch;
    GameData::SetBoxQuestionHints(themeLevel, q, hints);
    GameData::SetBoxHintsUsed(themeLevel, sofar);
    GameData::SetBoxAnsweredCount(boxLevelTheme, GameData::GetBoxAnsweredCount(boxLevelTheme) + 1);
    if (hints > 0) GameData::SetBoxHelpedCount(boxLevelTheme, GameData::GetBoxHelpedCount(boxLevelTheme) + 1);
    // BoxIdleHint reads this flag when the field changes; once it is set, questions with boxes on
    // the cart get ordinary hints instead of the move-by-move lesson.
    if (level.Question(q).HaveCarBoxes()) GameData::SetMissingAddendGuideSeen(true);
    batch.Commit();
}

bool BoxLevelManage::QuestionHasCartBoxes() const {
    // The range is tested before level.Question is called, so a number outside the questions gives
    // false.
    return _PlayLevel && QuestionNumber >= 1 && QuestionNumber <= kBoxLevelQuestions &&
           level.Question(QuestionNumber).HaveCarBoxes();
}

void BoxLevelManage::GameEnd() {
    GameAnalytic::LogEvent(events::ExitBoxLevel(boxLevelTheme, boxLevel));
    App::MgrLevel().Load(assembleSceneName + std::to_string(boxLevelTheme), 0, LoadType::StreamFadeAsync);
}

// Takes a reference that can turn empty, so a pile object already gone is simply skipped. Touch
// opens only once the frame of the destruction has ended.
engine::Seq BoxLevelManage::IE_FinishCombine(engine::Ref<engine::GameObject> pileObject) {
    if (pileObject) engine::GameObject::Destroy(pileObject.get());
    co_await engine::EndOfFrame();
    boxCanPress = true;
}

}  // namespace game
