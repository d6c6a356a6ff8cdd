/*
 * Drives one draggable pile of number boxes: its layout and number sign, the touch that lifts it,
 * and what happens when it is let go. GainSonMathBox rebuilds the box list from the child objects,
 * and one box of the lowest row becomes the flag box that the others are placed from. A press
 * starts a sequence that takes hold at the end of the frame; Update then runs DragStep, which arms
 * either the cart or a neighbouring pile through otherParent, canInCar and isCombine. The release
 * sequence reads those three to load the cart, merge into the other pile, or do a plain drop.
 * Piles above the grid's last row are then checked for falling.
 */
#include "game/boxes/MathBoxesPile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxCar.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MathBoxesPile);

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kRowEps = 1e-4f;  // rows are 1.5 apart: anything this close is the same row
// Can be null, so the callers test it before use.
BoxLevelManage* Ctrl() { return BoxLevelManage::instance(); }
}  // namespace

void MathBoxesPile::Read(engine::Fields& f) {
    f.Ref("signBackSprite", signBackSprite);
    f.Ref("signNumberSprite", signNumberSprite);
    std::vector<std::string> names;
    if (f.Read("numberSprites", names)) {
        numberSprites.clear();
        // An empty name still takes a slot, because the sprite for a number n is looked up at
        // index n - 1 and skipping one would shift the rest.
        for (auto& n : names) numberSprites.push_back(n.empty() ? nullptr : engine::Sprites::Load(n));
    }
    f.Ref("smokeParticle_Left", smokeParticle_Left);
    f.Ref("smokeParticle_Right", smokeParticle_Right);
}

// --- Helpers ---------------------------------------------------------------------------------

MathBox* MathBoxesPile::flagBox() const { return flagMathBox ? flagMathBox->GetComponent<MathBox>() : nullptr; }

// Dropping empty references means an index here need not match the same index in mathBoxWorldPos.
std::vector<MathBox*> MathBoxesPile::Boxes() const {
    std::vector<MathBox*> out;
    out.reserve(_mathBox.size());
    for (auto& b : _mathBox)
        if (b) out.push_back(b.get());
    return out;
}

std::vector<MathBox*> MathBoxesPile::OtherBoxes() const {
    std::vector<MathBox*> out;
    out.reserve(_otherAllMathBox.size());
    for (auto& b : _otherAllMathBox)
        if (b) out.push_back(b.get());
    return out;
}

// Works on the positions recorded by GainSonMathBox, not on live ones, so it is out of date once
// the boxes move. With nothing recorded it returns 1e9.
float MathBoxesPile::LowestRecordedY() const {
    float lowest = 1e9f;
    for (auto& p : mathBoxWorldPos) lowest = std::min(lowest, p.y);
    return lowest;
}

// --- Filling and layout ----------------------------------------------------------------------

void MathBoxesPile::MathBoxesDataLoad(const std::string& boxTemplate, const std::vector<Vec2>& boxPositions) {
    // Starts the plate half a unit up, so that the tween begun by InitiateWork, which runs from
    // the present height to 0, makes it drop into place.
    if (signBackSprite) signBackSprite->transform().SetLocalPosition({0, 0.5f, 0});
    _mathBox.clear();
    for (const Vec2& p : boxPositions) {
        engine::GameObject* go = engine::ContentLoader::Instantiate(boxTemplate, &gameObject());
        if (!go) continue;
        go->transform().SetLocalPosition({p.x, p.y, 0});
        _mathBox.emplace_back(go->GetComponent<MathBox>());
    }
    // Runs only after every box is a child with its position set, since it collects and measures
    // the children afresh.
    InitiateWork();
    App::MgrAudio().MultPlay("fall_ground_number", 1, 1);
}

// Takes the grid's limits from the first and last coordinate of each axis, so both lists must be
// filled and in ascending order by now.
void MathBoxesPile::InitiateWork() {
    if (BoxLevelManage* c = Ctrl()) {
        minGridRange = {c->coordinateX.front(), c->coordinateY.front()};
        maxGridRange = {c->coordinateX.back(), c->coordinateY.back()};
        mathBoxCar = c->mathBoxCar;
    }
    AgainSettingSonMathBox();
    SonBoxAnimPlay(100, 0, {1, 1, 1}, 0.13f, false);
}

// Must be called after each change to the boxes or their places. The order matters: the first step
// records the positions that the origin, the shadows and the choice of flag box are worked out
// from, and the last step needs the flag box chosen just before it.
void MathBoxesPile::AgainSettingSonMathBox() {
    GainSonMathBox();
    SettingParentNewPosition();
    SettingSonBoxShadowPosition();
    CheckSonBoxDottedLineShow();
    RecordSonBoxPositionOffset(true);
    CheckSonBoxShadowShow();
}

// The child objects are the truth about what the pile holds. This is also where a box that was
// moved in from another pile gets its _mathBoxesPile pointed at its new owner, and where height
// offsets left from a drag are cleared.
void MathBoxesPile::GainSonMathBox() {
    std::vector<MathBox*> found;
    gameObject().GetComponentsInChildren<MathBox>(found, true);
    _mathBox.clear();
    mathBoxWorldPos.clear();
    for (MathBox* b : found) {
        _mathBox.emplace_back(b);
        // Filled in step with _mathBox, so index i means the same box in both lists until one of
        // them is changed.
        mathBoxWorldPos.push_back(b->position().xy());
        b->_mathBoxesPile = this;
        b->thisHighOffset = 0;
        b->otherHighOffset = 0;
    }
}

// Moves the pile's origin to a fitting point while the boxes stay where they are in the world,
// then totals the number and refreshes the sign. The sign hangs from the origin, so this choice
// decides where the number is seen.
void MathBoxesPile::SettingParentNewPosition() {
    if (mathBoxWorldPos.empty()) return;
    Vec2 lo = mathBoxWorldPos[0], hi = mathBoxWorldPos[0];
    for (auto& p : mathBoxWorldPos) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Vec2 centre = (lo + hi) * 0.5f;
    float best = 1e9f;
    Vec2 nearest = mathBoxWorldPos[0];
    for (auto& p : mathBoxWorldPos) {
        const float d = (p - centre).Length();
        // On a tie the later box wins, because equal distances are accepted too.
        if (d <= best) {
            best = d;
            nearest = p;
        }
    }
    int count = 0;
    for (auto& p : mathBoxWorldPos)
        if (std::fabs((p - centre).Length() - best) < 0.1f) ++count;
    // The origin sits on a box unless the middle falls evenly between two or four. Boxes at x 0
    // and 1.5 are both 0.75 from the centre, so the centre is used; a two by two square gives four
    // at about 1.06, also the centre. An L of three has three at 1.06, so one of its boxes is
    // used.
    const Vec2 at = (best < 0.9f && count == 2) || (best < 1.2f && count == 4) ? centre : nearest;
    transform().SetPosition({at.x, at.y, 0});
    // Moving the parent carried the children along, so each is put back at its recorded world
    // position.
    for (size_t i = 0; i < _mathBox.size(); ++i)
        if (MathBox* b = _mathBox[i].get()) b->transform().SetPosition({mathBoxWorldPos[i].x, mathBoxWorldPos[i].y, 0});

    BoxLevelManage* c = Ctrl();
    const bool show = c ? c->boxShowSign : true;
    MathNumber = 0;
    for (auto& b : _mathBox)
        if (b) MathNumber += b->mathNumber;
    if (show) {
        if (signBackSprite) signBackSprite->gameObject().SetActive(true);
        // A total of 0 would wrap to a huge index here; the MathNumber >= 1 test below keeps it
        // from being used.
        const size_t i = size_t(MathNumber - 1);
        if (signNumberSprite && MathNumber >= 1 && i < numberSprites.size()) signNumberSprite->SetSprite(numberSprites[i]);
        signNumber_ = MathNumber;
    } else {
        if (signBackSprite) signBackSprite->gameObject().SetActive(false);
        signNumber_ = 0;
    }
}

// Boxes are 1.5 high, so 0.75 below the lowest centre is the underside of the bottom row, and the
// whole pile's shadows share that one level.
void MathBoxesPile::SettingSonBoxShadowPosition() {
    const float lowest = LowestRecordedY();
    for (auto& b : _mathBox)
        if (b) b->SettingBoxShadowPosition(lowest - 0.75f);
}

void MathBoxesPile::CheckSonBoxDottedLineShow() {
    for (auto& b : _mathBox)
        if (b) b->CheckBoxDottedLineShow();
}

// Stores where the other boxes stand relative to the flag box, which SettingSonBoxPosition later
// uses to rebuild the shape. With true, the first box found in the lowest row becomes the flag;
// with false the present flag is kept, as ValidOnCar needs after choosing its own.
void MathBoxesPile::RecordSonBoxPositionOffset(bool chooseFlagBox) {
    if (chooseFlagBox) {
        const float lowest = LowestRecordedY();
        flagMathBox.Reset();
        for (auto& b : _mathBox)
            if (b && std::fabs(b->position().y - lowest) < kRowEps) {
                flagMathBox = &b->gameObject();
                break;
            }
    }
    MathBox* flag = flagBox();
    if (!flag) return;
    for (auto& b : _mathBox)
        if (b && b.get() != flag) b->RecordBoxPositionOffset(*flag);
}

void MathBoxesPile::CheckSonBoxShadowShow() {
    MathBox* flag = flagBox();
    // A pile whose flag box is above y = 2 shows no shadow; a pile with no flag box counts as low.
    const bool show = !(flag && flag->position().y > 2.0f);
    for (auto& b : _mathBox)
        if (b) b->BoxShadowShow(show);
}

// Rebuilds the pile around its flag box from the recorded offsets. Callers that pass setFlagBox as
// false have already put the flag box exactly where it must stay, as LoadOntoCar does.
void MathBoxesPile::SettingSonBoxPosition(bool isBeyondY, bool setFlagBox) {
    MathBox* flag = flagBox();
    if (!flag) return;
    if (setFlagBox) flag->SetBoxWorldPosition(isBeyondY);
    for (auto& b : _mathBox)
        if (b && b.get() != flag) b->SetBoxLocalPosition(*flag);
}

// The plate and the number are drawn 10 and 12 above the boxes' order, so the sign stays in front
// of its own pile. Smoke is placed from the recorded positions, so they must be refreshed before a
// call that asks for it.
void MathBoxesPile::SonBoxAnimPlay(int order, float height, Vec3 shadowScale, float seconds, bool smoke) {
    if (signBackSprite) {
        signBackSprite->SetSortingOrder(order + 10);
        engine::Ref<engine::GameObject> plate = &signBackSprite->gameObject();
        const float from = plate->transform().localPosition().y;
        engine::Tweens::Float(from, height, seconds, [plate](float y) {
            // The plate may be destroyed while the tween is still running, which is why a
            // reference is captured and tested.
            if (!plate) return;
            Vec3 p = plate->transform().localPosition();
            plate->transform().SetLocalPosition({p.x, y, p.z});
        }, &signBackSprite->gameObject()).SetEase(engine::Ease::OutBack);
    }
    if (signNumberSprite) signNumberSprite->SetSortingOrder(order + 12);
    for (auto& b : _mathBox)
        if (b) b->BoxAnimation(order, height, shadowScale, seconds);
    if (smoke) {
        const float bottom = LowestRecordedY();
        // Only the bottom row counts for the smoke. With bottom boxes at x 0 and 1.5 and y 0, the
        // puffs appear at x -0.5 and 2, both at y -0.75.
        float minX = 100, maxX = -100;
        for (auto& p : mathBoxWorldPos)
            if (std::fabs(p.y - bottom) < kRowEps) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
            }
        if (smokeParticle_Left) {
            smokeParticle_Left->transform().SetPosition({minX - 0.5f, bottom - 0.75f, 0});
            smokeParticle_Left->Play();
        }
        if (smokeParticle_Right) {
            smokeParticle_Right->transform().SetPosition({maxX + 0.5f, bottom - 0.75f, 0});
            smokeParticle_Right->Play();
        }
    } else {
        for (auto* s : {smokeParticle_Left.get(), smokeParticle_Right.get()})
            if (s && s->isPlaying()) s->Stop();
    }
}

// --- Touch -----------------------------------------------------------------------------------

void MathBoxesPile::FingerPressed(bool down, int finger) {
    // One finger at a time owns the pile, and -1 in holdingFinger_ means none does. The release of
    // any other finger is ignored.
    BoxLevelManage* c = Ctrl();
    if (down) {
        if (holdingFinger_ >= 0 || (c && !c->MayHold(*this))) return;
        holdingFinger_ = finger;
        // The hold is claimed before the press is tried, so a press that BoxPressed turns down has
        // to give it back two lines further on.
        if (c) c->SetHeldPile(this);
        BoxPressed(true);
        if (!isPressed && !pressStarting_) ReleaseFinger();  // the press was refused
    } else if (finger == holdingFinger_) {
        BoxPressed(false);
    }
}

void MathBoxesPile::ReleaseFinger() {
    holdingFinger_ = -1;
    BoxLevelManage* c = Ctrl();
    // Clears the manager's held pile only when it is this one, so another pile's hold is not lost.
    if (c && c->HeldPile() == this) c->SetHeldPile(nullptr);
}

Vec3 MathBoxesPile::HoldingFingerPosition() const {
    BoxLevelManage* c = Ctrl();
    if (!c) return {};
    return holdingFinger_ >= 0 ? c->FingerWorldPosition(holdingFinger_) : c->FingerWorldPosition();
}

// Ends a drag from outside, without any of the release outcomes. A press still waiting for the end
// of its frame is simply called off; one that has taken hold needs its armed target and joining
// lines undone and its boxes settled.
void MathBoxesPile::CancelDrag() {
    BoxLevelManage* c = Ctrl();
    if (pressStarting_) {  // the press had not taken hold: it never will
        // SonMathBoxOnPressDown tests this flag when it wakes and stops there if it is cleared.
        pressStarting_ = false;
        releaseQueued_ = false;
        ReleaseFinger();
        return;
    }
    if (!isPressed) return;
    DragBoxOnPressUp();
    if (c) c->ChangeMaskColor(engine::Color::Clear());
    // Comes first because it empties otherParent when that is the cart. Whatever is left in it
    // afterwards is a pile, which is what ForgetCombineTarget expects.
    CheckOnCarSolidLineIsNull();
    if (otherParent) ForgetCombineTarget();
    MathBox* flag = flagBox();
    if (!flag) return;
    flag->transform().SetPosition(flagBoxStartPos);
    SettingSonBoxPosition(true, true);
    AgainSettingSonMathBox();
    // At once: the dialog stops game time, and a tween would leave the boxes lifted behind it.
    SonBoxAnimPlay(100, 0, {1, 1, 1}, 0, false);
    for (auto& b : _mathBox)
        if (b && b->m_Box) b->m_Box->transform().SetLocalPosition({0, 0, 0});
    if (signBackSprite) {
        Vec3 p = signBackSprite->transform().localPosition();
        signBackSprite->transform().SetLocalPosition({p.x, 0, p.z});
    }
    if (c) c->CheckAllMathBoxSolidLineShow();
}

// Turns a press or release into its sequence. Both directions are ignored while boxCanPress is
// off.
void MathBoxesPile::BoxPressed(bool down) {
    BoxLevelManage* c = Ctrl();
    if (!c || !c->boxCanPress) return;
    if (down) {
        if (isPressed || pressStarting_) return;
        // Set before the sequence starts, since FingerPressed reads it right after this call to
        // tell an accepted press from a refused one.
        pressStarting_ = true;
        StartSequence(SonMathBoxOnPressDown());
    } else if (isPressed) {
        StartSequence(SonMathBoxOnPressUp());
    } else if (pressStarting_) {
        // A tap shorter than the press's wait: let go as soon as the press has taken hold.
        releaseQueued_ = true;
    }
}

// Between the press and the end of the frame the finger may lift or the drag may be cancelled.
// pressStarting_ and releaseQueued_ carry that news across the wait.
engine::Seq MathBoxesPile::SonMathBoxOnPressDown() {
    co_await engine::EndOfFrame();
    if (!pressStarting_) co_return;  // the drag was called off before it began
    pressStarting_ = false;
    PressDownWork();
    if (releaseQueued_) {
        releaseQueued_ = false;
        BoxLevelManage* c = Ctrl();
        if (c && c->boxCanPress) StartSequence(SonMathBoxOnPressUp());
    }
}

// The list of other boxes is collected first because the solid line check at the end reads it, and
// the start position is saved before DragStep can move anything.
void MathBoxesPile::PressDownWork() {
    App::MgrAudio().MultPlay("click_number", 1, 1);
    RemoveSelfAllMathBox();
    if (MathBox* flag = flagBox()) flagBoxStartPos = flag->position();
    DragBoxOnPressDown();
    // Order 120 draws the held pile in front of those resting at 100.
    SonBoxAnimPlay(120, 0.5f, {0.9f, 0.8f, 1}, 0.13f, false);
    CheckOtherAllBoxSolidLineShow();
}

// Takes a snapshot of the boxes outside this pile. The drag and fall tests compare against it, so
// it has to be taken again whenever one of them begins.
void MathBoxesPile::RemoveSelfAllMathBox() {
    _otherAllMathBox.clear();
    if (BoxLevelManage* c = Ctrl())
        for (MathBox* b : c->RemoveSelfAllMathBox(Boxes())) _otherAllMathBox.emplace_back(b);
}

void MathBoxesPile::DragBoxOnPressDown() {
    if (Ctrl()) fingerPos = HoldingFingerPosition();
    fingerPos.z = 0;
    // Keeps the point the finger grabbed, so the pile does not jump to centre itself under the
    // finger.
    fingerToTargetOffset = fingerPos - transform().position();
    fingerToTargetOffset.z = 0;
    // Both ranges compare the recorded box positions with the pile's origin, which agree only
    // while the pile has not moved since they were recorded.
    GetParentHorizontalLimitRange();
    GetParentVerticalLimitRange();
    isPressed = true;
    highOffset = 0;
}

// The range the pile's origin may take along one axis while dragged: the grid's range, moved
// by how far the pile's boxes reach from its origin on either side, and 0.7 more each way.
// Unchanged when the pile has no boxes.
void MathBoxesPile::ParentLimitRange(float Vec2::*axis, Vec2& range) const {
    if (mathBoxWorldPos.empty()) return;
    float lo = mathBoxWorldPos[0].*axis, hi = lo;
    for (auto& p : mathBoxWorldPos) {
        lo = std::min(lo, p.*axis);
        hi = std::max(hi, p.*axis);
    }
    const Vec3 at = transform().position();
    const float origin = Vec2{at.x, at.y}.*axis;
    // For a grid from 0 to 9 and an origin at 3 with boxes at 3 and 4.5, the range is 0 + 0 - 0.7
    // = -0.7 up to 9 - 1.5 + 0.7 = 8.2.
    range = {minGridRange.*axis + (origin - lo) - 0.7f, maxGridRange.*axis + (origin - hi) + 0.7f};
}

void MathBoxesPile::GetParentHorizontalLimitRange() { ParentLimitRange(&Vec2::x, dragHorizontalRange); }

void MathBoxesPile::GetParentVerticalLimitRange() { ParentLimitRange(&Vec2::y, dragVerticalRange); }

// Leaves otherParent, isCombine and canInCar alone, because the release sequence still has to read
// them. With highOffset back at 0, a later ValidPosition tests the pile at its own height.
void MathBoxesPile::DragBoxOnPressUp() {
    isPressed = false;
    ReleaseFinger();
    fingerToTargetOffset = {};
    highOffset = 0;
}

void MathBoxesPile::Update() {
    if (isPressed) DragStep();
}

// One frame of dragging: follow the finger, then decide what a release would do now. Height y = 2
// of the flag box divides the cart's zone from the floor's, and at most one target, cart or pile,
// is left armed.
void MathBoxesPile::DragStep() {
    BoxLevelManage* c = Ctrl();
    if (!c) return;
    fingerPos = HoldingFingerPosition();
    fingerPos.z = 0;
    Vec3 p = fingerPos - fingerToTargetOffset;
    if (p.x <= dragHorizontalRange.x) p.x = dragHorizontalRange.x;
    else if (p.x >= dragHorizontalRange.y) p.x = dragHorizontalRange.y;
    // Only the lower limit is applied to y, so the pile can be lifted off the grid towards the
    // cart.
    if (p.y <= dragVerticalRange.x) p.y = dragVerticalRange.x;
    p.z = 0;
    transform().SetPosition(p);

    MathBox* flag = flagBox();
    if (!flag) return;
    const bool high = flag->position().y > 2.0f;
    ShadowRule();
    if (high) {
        if (NumberFitsCart()) {
            c->ChangeMaskColor(c->rightColor);
            if (ValidOnCar()) {
                // The pile target must be forgotten before the cart is armed, because arming
                // overwrites otherParent and the old pile's lines could no longer be found through
                // it.
                CheckSolidLineIsNullBeforeOnCar();
                CheckingBoxCarSolidLineShow();
                return;
            }
        } else {
            c->ChangeMaskColor(c->wrongColor);
        }
    } else {
        c->ChangeMaskColor(engine::Color::Clear());
    }
    // Reached whenever the cart is not a valid target this frame. It disarms the cart first, so
    // the floor checks below find either a pile or nothing in otherParent.
    CheckOnCarSolidLineIsNull();
    HighOffset();
    CheckingSonBoxSolidLineShow();
}

bool MathBoxesPile::NumberFitsCart() const {
    BoxLevelManage* c = Ctrl();
    return c && c->CheckingValidNumber(MathNumber);
}

// isShadowShow remembers the last state, so the boxes are told only when the pile crosses y = 2.
void MathBoxesPile::ShadowRule() {
    MathBox* flag = flagBox();
    if (!flag) return;
    const bool high = flag->position().y > 2.0f;
    if (high && isShadowShow) {
        for (auto& b : _mathBox)
            if (b) b->BoxShadowShow(false);
        isShadowShow = false;
    } else if (!high && !isShadowShow) {
        for (auto& b : _mathBox)
            if (b) b->BoxShadowShow(true);
        isShadowShow = true;
    }
}

// Works out how much further than usual a pile held above the last grid row may reach down to a
// box beneath it. The result widens the vertical reach in GetOtherBoxParent and lowers the landing
// place by the same amount.
void MathBoxesPile::HighOffset() {
    MathBox* flag = flagBox();
    if (!flag) return;
    const float lastRow = maxGridRange.y;
    const float fy = flag->position().y;
    if (!(fy > lastRow)) return;
    // The search starts at this gap and narrows to the smallest one found between a box of this
    // pile and a box under it in the same column.
    float limit = fy - lastRow + 2.0f;
    bool found = false;
    for (auto& ib : _mathBox) {
        if (!ib) continue;
        const Vec3 i = ib->spritePosition();
        for (auto& jb : _otherAllMathBox) {
            if (!jb) continue;
            const Vec3 j = jb->position();
            const float dy = i.y - j.y;
            if (dy > 0 && std::fabs(i.x - j.x) <= 0.75f && j.y >= lastRow - 1.5f - kRowEps && limit + 0.01f >= dy) {
                limit = dy;
                found = true;
            }
        }
    }
    // With the last row at y 3, a flag box at 6 and its sprite at 6.5 over a box at 3, the gap is
    // 3.5 and h is 3.5 + 0.01 - 2.25 = 1.26. The reach of 2.25 + 1.26 = 3.51 then just covers the
    // gap. A gap under 2.24 needs no extra and gives 0.
    const float h = limit + 0.01f - 2.25f;
    highOffset = found && h >= 0 ? h : 0;
}

// Tests the places the boxes would take after dropping by highOffset; one shared place is enough
// to refuse.
bool MathBoxesPile::ValidPosition() const {
    for (auto& ib : _mathBox) {
        if (!ib) continue;
        const Vec3 g = ib->GetBoxWideWorldPosition({0, -highOffset, 0});
        for (auto& jb : _otherAllMathBox)
            if (jb && engine::SamePlace(g, jb->position())) return false;
    }
    return true;
}

// Finds the pile this one would join. A box in the same row or column within 2.25, one and a half
// boxes, proposes its pile; a box closer than 1.5 takes over from an earlier proposal, and the
// last such box wins.
MathBoxesPile* MathBoxesPile::GetOtherBoxParent() {
    MathBoxesPile* candidate = nullptr;
    for (auto& ib : _mathBox) {
        if (!ib) continue;
        const Vec3 i = ib->spritePosition();
        for (auto& jb : _otherAllMathBox) {
            if (!jb) continue;
            const Vec3 j = jb->position();
            const float dx = std::fabs(j.x - i.x), dy = std::fabs(j.y - i.y);
            const bool sameRow = dy < 0.75f, sameColumn = dx < 0.75f;
            if (!candidate && ((sameRow && dx < 2.25f) || (sameColumn && dy < highOffset + 2.25f)))
                candidate = jb->_mathBoxesPile.get();
            // A box within the plain reach means no extra drop is wanted, so the offset is
            // cancelled for the rest of the search and for the landing.
            if ((sameRow && dx < 2.25f) || (sameColumn && dy < 2.25f)) highOffset = 0;
            if (candidate && ((sameRow && dx < 1.5f) || (sameColumn && dy < 1.5f))) candidate = jb->_mathBoxesPile.get();
        }
    }
    // The candidate may have been accepted with a larger highOffset than the one that remains, so
    // it is measured again with the final value.
    if (!candidate || SonBoxAway(*candidate)) return nullptr;
    return candidate;
}

bool MathBoxesPile::SonBoxAway(const MathBoxesPile& other) const {
    for (auto& ib : _mathBox) {
        if (!ib) continue;
        const Vec3 i = ib->spritePosition();
        for (auto& jb : other._mathBox) {
            if (!jb) continue;
            const Vec3 j = jb->position();
            const float dx = std::fabs(j.x - i.x), dy = std::fabs(j.y - i.y);
            if ((dy < 0.75f && dx < 2.25f) || (dx < 0.75f && dy < highOffset + 2.25f)) return false;
        }
    }
    return true;
}

// Arming a pile takes two passes: the first time it is touched it is only stored in otherParent,
// and when the next pass finds the same pile the lines are drawn and isCombine is set. Changing to
// another pile forgets the old one first.
void MathBoxesPile::CheckingSonBoxSolidLineShow() {
    if (!ValidPosition()) {
        // Over an occupied place nothing new is armed; but a pile that has left the one it was
        // about to join no longer joins it.
        if (otherParent && !canInCar) {
            auto* armed = otherParent->GetComponent<MathBoxesPile>();
            if (!armed || SonBoxAway(*armed)) ForgetCombineTarget();
        }
        return;
    }
    MathBoxesPile* touched = GetOtherBoxParent();
    engine::GameObject* touchedObject = touched ? &touched->gameObject() : nullptr;
    if (otherParent && otherParent.get() != touchedObject) ForgetCombineTarget();
    if (touched && otherParent.get() == touchedObject) {
        const std::vector<MathBox*> touchedBoxes = touched->Boxes();
        for (auto& b : _mathBox)
            if (b) {
                b->thisHighOffset = highOffset;
                b->CheckBoxSolidLineShow(touchedBoxes);
            }
        BoxLevelManage* c = Ctrl();
        // The touched pile's lines are worked out against everything outside it, which takes in
        // the dragged boxes as well as its other neighbours.
        const std::vector<MathBox*> outside = c ? c->RemoveSelfAllMathBox(touchedBoxes) : std::vector<MathBox*>{};
        for (MathBox* b : touchedBoxes) {
            b->otherHighOffset = highOffset;
            b->CheckBoxSolidLineShow(outside);
        }
        if (MathBox* flag = flagBox()) canFallPosition = flag->position() - Vec3{0, highOffset, 0};
        isCombine = true;
    }
    otherParent = touchedObject;
}

// Works out the other boxes' lines among themselves, so none still counts the lifted pile as a
// neighbour.
void MathBoxesPile::CheckOtherAllBoxSolidLineShow() {
    const std::vector<MathBox*> others = OtherBoxes();
    for (MathBox* b : others) b->CheckBoxSolidLineShow(others);
}

// Settles a release in a fixed order: cart, then joining a pile, then a plain drop.
engine::Seq MathBoxesPile::SonMathBoxOnPressUp() {
    co_await engine::EndOfFrame();
    BoxLevelManage* c = Ctrl();
    if (!c || !isPressed) co_return;  // the drag was already ended (the back key)
    // Stops new presses while the release is settled. The plain drop and the missing flag box turn
    // it back on here; the cart and combine branches leave that to what follows them.
    c->boxCanPress = false;
    DragBoxOnPressUp();
    c->ChangeMaskColor(engine::Color::Clear());
    MathBox* flag = flagBox();
    if (!flag) {
        c->boxCanPress = true;
        co_return;
    }

    if (canInCar && otherParent && mathBoxCar) {
        LoadOntoCar(*flag);
        co_return;  // touch comes back with the next question
    }

    if (isCombine && otherParent) {
        MathBoxesPile* target = otherParent->GetComponent<MathBoxesPile>();
        if (target) {
            MoveBoxesInto(*flag, *target);
            target->AgainSettingSonMathBox();
            c->CheckAllMathBoxSolidLineShow();
            // Only the pile leaves its list. Its boxes stay in allMathBoxList, since they live on
            // in the target.
            std::erase_if(c->AllMathBoxesPileList, [this](const engine::Ref<MathBoxesPile>& p) { return p.get() == this; });
            CheckOtherMathBoxesCanFall();
            co_await engine::EndOfFrame();
            // Fetched again because the manager may have gone during the wait.
            c = Ctrl();
            if (c) c->StartSequence(c->IE_FinishCombine(&gameObject()));
            co_return;
        }
    }

    PlainDrop(*flag);
    co_await engine::EndOfFrame();
    if ((c = Ctrl())) c->boxCanPress = true;
}

// Sets the flag box 0.05 above its resting place on the cart and builds the rest around it, then
// hands the pile to the cart and starts the cart's departure.
void MathBoxesPile::LoadOntoCar(MathBox& flag) {
    App::MgrAudio().MultPlay("fall_ground_number", 1, 1);
    flag.transform().SetPosition(canFallPosition + Vec3{0, 0.05f, 0});
    SettingSonBoxPosition(true, false);
    GainSonMathBox();
    SettingParentNewPosition();
    SonBoxAnimPlay(50, 0, {1, 1, 1}, 0.03f, false);
    // Must come before CheckOnCarSolidLineIsNull, which empties otherParent.
    gameObject().SetParent(otherParent.get(), true);
    RemoveMathBoxList();
    CheckOnCarSolidLineIsNull();
    CheckOtherMathBoxesCanFall();
    mathBoxCar->StartSequence(mathBoxCar->BoxCarLeave());
}

// Hands all the boxes to the target and leaves this pile empty. The caller must then run
// AgainSettingSonMathBox on the target, which lists the new boxes and makes it their owner.
void MathBoxesPile::MoveBoxesInto(MathBox& flag, MathBoxesPile& target) {
    App::MgrAudio().Play("number_pile", false, 1, 1);
    flag.transform().SetPosition(canFallPosition);
    SettingSonBoxPosition(true, true);
    // Has to run while _mathBox is still filled, since it reaches the boxes through that list.
    SonBoxAnimPlay(100, 0, {1, 1, 1}, 0.03f, false);
    for (MathBox* b : Boxes()) b->gameObject().SetParent(&target.gameObject(), true);
    _mathBox.clear();
    mathBoxWorldPos.clear();
}

void MathBoxesPile::PlainDrop(MathBox& flag) {
    App::MgrAudio().MultPlay("fall_ground_number", 1, 1);
    bool smoke;
    // The first test looks at where the boxes are now, the second at where they would be once
    // snapped to the grid. Both must find free places.
    if (ValidPosition() && LandsOnFreePlaces()) {
        SettingSonBoxPosition(false, true);
        CheckOtherMathBoxesCanFall();
        smoke = true;
    } else {
        flag.transform().SetPosition(flagBoxStartPos);
        SettingSonBoxPosition(true, true);
        smoke = false;
    }
    // Refreshes the recorded positions that the smoke in the next call is placed from.
    AgainSettingSonMathBox();
    SonBoxAnimPlay(100, 0, {1, 1, 1}, 0.13f, smoke);
    if (BoxLevelManage* c = Ctrl()) c->CheckAllMathBoxSolidLineShow();
    otherParent.Reset();
    isCombine = false;
}

// Predicts the drop without moving anything: it asks the manager where the flag box would snap to
// and shifts the other boxes by their present distance from it. Without a flag box or manager
// there is nothing to compare, and it answers true.
bool MathBoxesPile::LandsOnFreePlaces() const {
    MathBox* flag = flagBox();
    BoxLevelManage* c = Ctrl();
    if (!flag || !c) return true;
    const Vec3 from = flag->position();
    const Vec2 g = c->GetBoxNewPosition((from + Vec3{0, 0.5f, 0}).xy(), false);
    const Vec3 flagLands{g.x, g.y, 0};
    for (auto& ib : _mathBox) {
        if (!ib) continue;
        const Vec3 lands = flagLands + (ib->position() - from);
        for (auto& jb : _otherAllMathBox)
            if (jb && engine::SamePlace(lands, jb->position())) return false;
    }
    return true;
}

// --- Falling ---------------------------------------------------------------------------------

void MathBoxesPile::CheckOtherMathBoxesCanFall() {
    BoxLevelManage* c = Ctrl();
    if (!c) return;
    const auto piles = c->AllMathBoxesPileList;  // a check may change the list
    for (auto& p : piles)
        if (p && p.get() != this) p->StartFallCheck();
}

void MathBoxesPile::StartFallCheck() { StartSequence(CheckCanFallPosition()); }

// Lets a pile standing above the grid's last row sink one row at a time while the places below it
// are free. It ends when the flag box reaches that row, when the pile is pressed, or after the
// tenth pass, counted by frameNum.
engine::Seq MathBoxesPile::CheckCanFallPosition() {
    MathBox* flag = flagBox();
    if (!flag || !(flag->position().y > maxGridRange.y + kRowEps)) co_return;
    RemoveSelfAllMathBox();
    isCheckCanFall = true;
    while (isCheckCanFall) {
        flag = flagBox();
        if (!flag || isPressed) break;
        if (IsCheckCanFall()) {
            flag->transform().SetPosition(flag->position() - Vec3{0, 1.5f, 0});
            SettingSonBoxPosition(true, true);
            AgainSettingSonMathBox();
            if (BoxLevelManage* c = Ctrl()) c->CheckAllMathBoxSolidLineShow();
            // AgainSettingSonMathBox may have chosen a different flag box, so the pointer is read
            // again.
            flag = flagBox();
        }
        frameNum += 1;
        if (frameNum > 9) {
            isCheckCanFall = false;
            frameNum = 0;
        }
        if (!flag || flag->position().y <= maxGridRange.y + kRowEps) {
            isCheckCanFall = false;
            frameNum = 0;
        }
        co_await engine::Wait(0.01);
    }
    isCheckCanFall = false;
    frameNum = 0;
}

// One blocked box holds up the whole pile. The pile's own boxes are not in the compared list, so
// they do not block each other.
bool MathBoxesPile::IsCheckCanFall() const {
    for (auto& ib : _mathBox) {
        if (!ib) continue;
        const Vec3 below = ib->position() - Vec3{0, 1.5f, 0};
        for (auto& jb : _otherAllMathBox)
            if (jb && engine::SamePlace(jb->position(), below)) return false;
    }
    return true;
}

// --- Lists and end of life -------------------------------------------------------------------

void MathBoxesPile::RemoveMathBoxList() {
    BoxLevelManage* c = Ctrl();
    if (!c) return;
    std::erase_if(c->AllMathBoxesPileList, [this](const engine::Ref<MathBoxesPile>& p) { return !p || p.get() == this; });
    std::erase_if(c->allMathBoxList, [this](const engine::Ref<MathBox>& b) {
        return !b || b->_mathBoxesPile.get() == this;
    });
}

void MathBoxesPile::BoxesPileDestroy() {
    MyTween::ScalePlay(&gameObject(), 0.3f, 0, 0, 0, MyTween::Method::EaseInOut, MyTween::Style::Once);
    // Waits as long as the shrinking tween lasts before destroying the object.
    StartSequence(IE_DestroyAfter(0.3));
}

engine::Seq MathBoxesPile::IE_DestroyAfter(double seconds) {
    co_await engine::Wait(seconds);
    engine::GameObject::Destroy(&gameObject());
}

// --- The cart rules --------------------------------------------------------------------------

bool MathBoxesPile::CanOnCarX() const {
    if (!mathBoxCar) return false;
    const auto slots = mathBoxCar->SlotPositions();
    for (auto& b : _mathBox) {
        if (!b) continue;
        const Vec3 p = b->spritePosition();
        for (const Vec3& s : slots)
            if (std::fabs(p.x - s.x) < 0.75f) return true;
    }
    return false;
}

// Every box that is over a slot must be more than 0.25 above it. A pile pushed in from the side,
// with a box only 0.2 above a slot, is refused.
bool MathBoxesPile::CanOnCarY() const {
    if (!mathBoxCar) return false;
    const auto slots = mathBoxCar->SlotPositions();
    for (auto& b : _mathBox) {
        if (!b) continue;
        const Vec3 p = b->spritePosition();
        for (const Vec3& s : slots)
            if (p.y - s.y <= 0.25f && std::fabs(p.x - s.x) < 0.75f) return false;
    }
    return true;
}

// Does more than answer: on success it makes the landing box the new flag box and sets
// canFallPosition, which LoadOntoCar relies on. The landing box is the one in the flag box's row
// with the smallest gap to a slot in its column.
bool MathBoxesPile::ValidOnCar() {
    if (!mathBoxCar) return false;
    if (!CanOnCarX() || !CanOnCarY()) return false;
    MathBox* flag = flagBox();
    if (!flag) return false;
    const auto slots = mathBoxCar->SlotPositions();
    const float flagY = flag->spritePosition().y;
    onCarHighOffset = 100;
    MathBox* landing = nullptr;
    for (const Vec3& s : slots)
        for (auto& b : _mathBox) {
            if (!b) continue;
            const Vec3 p = b->spritePosition();
            if (std::fabs(p.y - flagY) >= kRowEps || std::fabs(p.x - s.x) >= 0.75f) continue;
            if (p.y - s.y < onCarHighOffset) {
                onCarHighOffset = p.y - s.y;
                onCarPosition = s;
                landing = b.get();
            }
        }
    if (!landing) return false;
    // Slots may differ in height. If the landing gap is 1 but another box is only 0.4 above its
    // own slot, that box would touch first, so the pile cannot land as planned.
    for (const Vec3& s : slots)
        for (auto& b : _mathBox) {
            if (!b) continue;
            const Vec3 p = b->spritePosition();
            if (std::fabs(p.x - s.x) < 0.75f && p.y - s.y < onCarHighOffset - 0.01f) return false;
        }
    onCarFlagBox = &landing->gameObject();
    // A box centre rests 0.75 above its slot: a slot at y 4 gives 4.75.
    canFallPosition = onCarPosition + Vec3{0, 0.75f, 0};
    flagMathBox = onCarFlagBox;
    // The offsets were measured from the old flag box and must be taken again from the new one.
    RecordSonBoxPositionOffset(false);
    return true;
}

void MathBoxesPile::CheckSolidLineIsNullBeforeOnCar() {
    // With canInCar set, otherParent is the cart's parent object and there is no pile to forget.
    if (canInCar || !otherParent) return;
    ForgetCombineTarget();
}

// The pile no longer touches the one it was about to join: both lose their joining lines and
// the armed combine is off.
void MathBoxesPile::ForgetCombineTarget() {
    for (auto& b : _mathBox)
        if (b) {
            b->thisHighOffset = 0;
            // An empty list means no neighbours, so no joining lines.
            b->CheckBoxSolidLineShow({});
        }
    // The touched pile is reached through otherParent, so this has to come before the reset. Its
    // lines are worked out again without the dragged boxes but still with the rest.
    if (auto* touched = otherParent ? otherParent->GetComponent<MathBoxesPile>() : nullptr) {
        const std::vector<MathBox*> others = OtherBoxes();
        for (auto& b : touched->_mathBox)
            if (b) {
                b->otherHighOffset = 0;
                b->CheckBoxSolidLineShow(others);
            }
    }
    otherParent.Reset();
    isCombine = false;
}

void MathBoxesPile::CheckingBoxCarSolidLineShow() {
    if (!mathBoxCar) return;
    const float h = onCarHighOffset + 0.01f;
    const auto slots = mathBoxCar->SlotPositions();
    const std::vector<MathBox*> boxes = Boxes();
    for (MathBox* b : boxes) b->CheckOnCarSolidLineShow(slots, h);
    for (size_t i = 0; i < slots.size(); ++i) mathBoxCar->CheckCarSolidLineShow(int(i), boxes, h);
    // These two are set together: otherParent may hold a pile or the cart's parent, and canInCar
    // tells which.
    canInCar = true;
    otherParent = mathBoxCar->boxPileParent;
}

void MathBoxesPile::CheckOnCarSolidLineIsNull() {
    // Does nothing unless the cart is what is armed, so it can be called on every frame and leaves
    // an armed pile alone.
    if (!canInCar || !mathBoxCar || !otherParent || otherParent.get() != mathBoxCar->boxPileParent.get()) return;
    for (auto& b : _mathBox)
        if (b) b->CheckOnCarSolidLineShow({}, 0);
    for (size_t i = 0; i < mathBoxCar->boxTransform.size(); ++i) mathBoxCar->CheckCarSolidLineShow(int(i), {}, 0);
    otherParent.Reset();
    canInCar = false;
    onCarHighOffset = 0;
}

// Stores the pile's shape, relative to its origin, under the current question: question 2 goes to
// index 1. Question 1 wipes the shapes of an earlier run first.
void MathBoxesPile::RecordBoxesLocalPosition() {
    BoxLevelManage* c = Ctrl();
    const int q = c ? c->QuestionNumber : 0;
    if (q == 1) GameData::MathBoxesLocalPosition = {};
    if (q < 1 || q > int(GameData::MathBoxesLocalPosition.size())) return;
    std::vector<Vec2> shape;
    for (auto& b : _mathBox)
        if (b) shape.push_back(transform().InverseTransformPoint(b->position()).xy());
    GameData::MathBoxesLocalPosition[size_t(q - 1)] = std::move(shape);
    // Recording the same question twice replaces the shape but reports the answer only once. The
    // manager cannot be null here, since without one q is 0 and the method has already returned.
    if (q > c->answeredQuestions) {
        c->answeredQuestions = q;
        c->QuestionAnswered(q);
    }
}

}  // namespace game
