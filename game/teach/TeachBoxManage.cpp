/*
 * Runs the teaching scene's boxes on top of the box-level classes. A pile registers with the
 * controller in its Start, which needs the controller's Awake to have run, because Ctrl finds it
 * only once it is current. A press picks a pile up, and its release loads the cart, merges into
 * another pile or drops it. A finished combine, split or load ends in an After method, which fades
 * the drawn line, asks TeachManage for the next stage and closes presses through boxCanPress.
 */
#include "game/teach/TeachBoxManage.h"

#include <algorithm>
#include <optional>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenAlpha.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "game/teach/FingerGuide.h"
#include "game/teach/TeachManage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TeachBoxManage);
ENGINE_REGISTER_COMPONENT(TeachBox);
ENGINE_REGISTER_COMPONENT(TeachBoxesPile);
ENGINE_REGISTER_COMPONENT(SplitTeachBoxes);
ENGINE_REGISTER_COMPONENT(TeachBoxCar);

using engine::Vec3;

namespace {
// Tolerance for comparing heights, so that rounding from repeated 1.5 steps does not make a pile
// on the limit count as above it.
constexpr float kRowEps = 1e-4f;
// Bounds one fall: at 1.5 units a frame, 21 frames cover at most 31.5 units.
constexpr int kMostFallFrames = 21;
TeachBoxManage* Ctrl() { return TeachBoxManage::instance(); }
}  // namespace

// --- Controller ----------------------------------------------------------------------------------

TeachBoxManage::TeachBoxManage() {
    _PlayLevel = false;  // no level file, no questions
    // Set before Read runs, so scene content can still override it.
    boxCanPress = true;
}

void TeachBoxManage::Read(engine::Fields& f) {
    f.Read("boxCanPress", boxCanPress);
    f.Read("boxShowSign", boxShowSign);
    f.Ref("maskSprite", maskSprite);
    f.Read("rightColor", rightColor);
    f.Read("wrongColor", wrongColor);
    f.Ref("teachBoxCar", teachBoxCar);
}

void TeachBoxManage::Awake() {
    BecomeCurrent();  // as the box level's controller, BoxLevelManage::instance()
    // Estimate for a scene without a main camera: 7.5 times the aspect ratio, about 13.33 at 1920
    // by 1080. The float casts keep the division from being cut to a whole number.
    float rightEdge = 7.5f * float(engine::Screen::width()) / float(engine::Screen::height());
    if (engine::Camera* cam = engine::Camera::main())
        rightEdge = cam->ScreenToWorldPoint({float(engine::Screen::width()), 0, 10}).x;
    SetupColumns(rightEdge);
    mathBoxCar = teachBoxCar;  // the cart the box-level rules load onto
    if (maskSprite) maskSprite->SetColor(engine::Color::Clear());
}

// Gives nullptr both for a box without a pile and for a pile that is not a teaching pile.
TeachBoxesPile* TeachBox::_teachBoxesPile() const { return dynamic_cast<TeachBoxesPile*>(_mathBoxesPile.get()); }

// --- Piles ---------------------------------------------------------------------------------------

void TeachBoxesPile::Read(engine::Fields& f) {
    MathBoxesPile::Read(f);
    f.Ref("fingerGuideSlide", fingerGuideSlide);
    f.Ref("teachManage", teachManage);
    f.Ref("drawLine", drawLine);
}

void TeachBoxesPile::Start() {
    TeachBoxManage* c = Ctrl();
    // Without a controller the pile is neither registered nor laid out.
    if (!c) {
        App::LogError("TeachBoxesPile " + gameObject().name() + ": no TeachBoxManage in the scene");
        return;
    }
    c->allTeachBoxesPileList.emplace_back(this);
    InitiateWork();
    c->CheckAllMathBoxSolidLineShow();
}

// The boxCanPress gate covers press and release alike. A second press while the pile is held does
// nothing, and neither does a release without a press.
void TeachBoxesPile::BoxPressed(bool down) {
    TeachBoxManage* c = Ctrl();
    if (!c || !c->boxCanPress) return;
    if (down) {
        if (isPressed) return;
        if (fingerGuideSlide) {
            fingerGuideSlide->FingerGuideDestroy();
            fingerGuideSlide.Reset();
        }
        PressDownWork();
        // The gesture recogniser learns of this finger later in the frame: take the hold
        // point from the touch that pressed the box, as the box levels do after their wait.
        if (auto p = PressPoint()) {
            fingerPos = *p;
            // Keeps the point where the pile was grabbed: a finger at (4, 2) on a pile at (3, 1.5)
            // gives the offset (1, 0.5). z is cleared so that the pile's depth does not enter it.
            fingerToTargetOffset = fingerPos - transform().position();
            fingerToTargetOffset.z = 0;
        }
    } else if (isPressed) {
        SonMathBoxOnPressUpAtOnce();
    }
}

// Takes the first touch in its Began phase, so fingers already resting on the screen are passed
// over. On no result, BoxPressed leaves the hold point as PressDownWork left it.
std::optional<Vec3> TeachBoxesPile::PressPoint() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) {
            const Vec3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 10});
            return Vec3{w.x, w.y, 0};
        }
    return std::nullopt;
}

// Settles the release in a fixed order: the cart comes before a merge, so a pile that qualifies
// for both is loaded. An otherParent that carries no MathBoxesPile falls through to the plain
// drop.
void TeachBoxesPile::SonMathBoxOnPressUpAtOnce() {
    TeachBoxManage* c = Ctrl();
    if (!c) return;
    DragBoxOnPressUp();
    c->ChangeMaskColor(engine::Color::Clear());
    MathBox* flag = flagBox();
    if (!flag) return;

    if (canInCar && otherParent && mathBoxCar) {
        LoadOntoCar(*flag);
        AfterBoxOnCar();
        return;
    }
    if (isCombine && otherParent) {
        if (auto* target = otherParent->GetComponent<MathBoxesPile>()) {
            MoveBoxesInto(*flag, *target);
            // Reports through the target's own teachManage and drawLine, because this pile is
            // about to be destroyed.
            if (auto* teachTarget = dynamic_cast<TeachBoxesPile*>(target)) teachTarget->AfterCombineBox();
            target->AgainSettingSonMathBox();
            c->CheckAllMathBoxSolidLineShow();
            // Takes this pile off the list before it is destroyed, and sweeps out references to
            // piles that are already gone.
            std::erase_if(c->allTeachBoxesPileList, [this](const engine::Ref<MathBoxesPile>& p) { return !p || p.get() == this; });
            engine::GameObject::Destroy(&gameObject());
            CheckOtherMathBoxesCanFall();
            return;
        }
    }
    PlainDrop(*flag);
}

void TeachBoxesPile::FadeDrawLine() {
    if (drawLine) engine::TweenAlpha::Begin(*drawLine, 0.5f, 0);
}

// Presses stay closed through the whole split stage, which works by the slide gesture;
// TeachManage::SwitchToOnCar opens them again.
void TeachBoxesPile::AfterCombineBox() {
    FadeDrawLine();
    if (teachManage) teachManage->StartBoxSplitShow();
    if (TeachBoxManage* c = Ctrl()) c->boxCanPress = false;
}

// Runs on the pile that was cut. The hint has to be removed here because BoxPressed, which
// otherwise removes it, returns early while boxCanPress is false.
void TeachBoxesPile::AfterSplitBox() {
    if (fingerGuideSlide) {
        fingerGuideSlide->FingerGuideDestroy();
        fingerGuideSlide.Reset();
    }
    FadeDrawLine();
    if (teachManage) teachManage->StartBoxOnCarShow();
    if (TeachBoxManage* c = Ctrl()) c->boxCanPress = false;
}

// SwitchToPK does not reopen presses, so the loaded pile cannot be picked up during that stage
// change.
void TeachBoxesPile::AfterBoxOnCar() {
    FadeDrawLine();
    if (teachManage) teachManage->StartCarPKShow();
    if (TeachBoxManage* c = Ctrl()) c->boxCanPress = false;
}

// Arms the fall; LateUpdate moves the pile one cell a frame while nothing stands below it.
void TeachBoxesPile::StartFallCheck() {
    MathBox* flag = flagBox();
    // With a limit of 6, a flag box at 7.5 arms the fall, while one at 6.00005 lies within the
    // tolerance and stays.
    if (!flag || !(flag->position().y > maxGridRange.y + kRowEps)) return;
    RemoveSelfAllMathBox();
    isCheckCanFall = true;
}

void TeachBoxesPile::LateUpdate() {
    if (!isCheckCanFall) return;
    MathBox* flag = flagBox();
    // Picking the pile up cancels its fall; the counter is reset so that the next fall has its
    // full 21 frames.
    if (!flag || isPressed) {
        isCheckCanFall = false;
        frameNum = 0;
        return;
    }
    if (IsCheckCanFall()) {
        flag->transform().SetPosition(flag->position() - Vec3{0, 1.5f, 0});
        SettingSonBoxPosition(true, true);
        AgainSettingSonMathBox();
        if (TeachBoxManage* c = Ctrl()) c->CheckAllMathBoxSolidLineShow();
        // Fetched again so that the height test below uses the pile as it stands after the new
        // layout.
        flag = flagBox();
    }
    // Blocked frames count too, so a pile that never gets free stops checking after 21 frames. An
    // unblocked pile 4.5 above the limit lands in the third frame.
    frameNum += 1;
    if (frameNum >= kMostFallFrames || !flag || flag->position().y <= maxGridRange.y + kRowEps) {
        isCheckCanFall = false;
        frameNum = 0;
    }
}

// --- Split ---------------------------------------------------------------------------------------

void SplitTeachBoxes::Read(engine::Fields& f) {
    SplitMathBoxes::Read(f);
    f.Read("canSplit", canSplit);
    f.Ref("boxPra", boxPra);
    f.Asset("cloneTeachBoxesParent", cloneTeachBoxesParent);
}

void SplitTeachBoxes::Start() {
    SplitMathBoxes::Start();
    // Follows the base Start, so the teaching template stands whatever the base class put there.
    cloneMathBoxesParent = cloneTeachBoxesParent;
}

void SplitTeachBoxes::CloneNewMathBoxesParent() {
    MathBoxesPile* old = _mathBoxesPile.get();
    if (!old) return;
    App::MgrAudio().Play("number_cut", false, 1, 1);
    isPressDown = false;
    DrawLineStop();
    engine::GameObject* go = engine::ContentLoader::Instantiate(cloneTeachBoxesParent, boxPra.get());
    // Tested before any box changes parent: with an unusable template the boxes stay where they
    // were, and only the pending list is emptied.
    if (!go || !go->GetComponent<TeachBoxesPile>()) {
        App::LogError("SplitTeachBoxes: cloneTeachBoxesParent \"" + cloneTeachBoxesParent + "\" is no TeachBoxesPile template");
        if (go) engine::GameObject::Destroy(go);
        SetNewBoxListNull();
        return;
    }
    for (auto& b : newBoxList)
        if (b) b->gameObject().SetParent(go, true);
    // The new pile registers and lays itself out when it starts.
    if (auto* teachOld = dynamic_cast<TeachBoxesPile*>(old)) teachOld->AfterSplitBox();
    // Runs after the boxes have moved to the new parent, so that the old pile is worked out
    // without them.
    old->AgainSettingSonMathBox();
    SetNewBoxListNull();
}

// --- Cart ----------------------------------------------------------------------------------------

void TeachBoxCar::OnEnable() {
    // The board's 1 agrees with TeachBoxesPile::NumberFitsCart, which accepts only a pile whose
    // number is 1.
    SetBoard(1);
    StartSequence(BoxCarCome());
}

engine::Seq TeachBoxCar::BoxCarLeave() {
    co_await engine::Wait(0.5);
    App::MgrAudio().Play(carGo, false, 1, 1);
    const Vec3 p = transform().localPosition();
    engine::Tweens::MoveTo(gameObject(), {35, p.y, 0}, 1.5).SetEase(engine::Ease::InOutQuad);
    SetWheels(true);
    // The sequence does not wait for the move: the wheels stop 1.7 s after the start, while the
    // drive ends at 2 s.
    co_await engine::Wait(1.2);
    SetWheels(false);
}

}  // namespace game
