/*
 * Takes the cart through one question: loading sets its board and slot heights, coming drives it
 * in, and leaving drives it out, destroys its piles and tells the level controller. The slots link
 * cart and player: preset boxes raise them, and a dragged pile reads them through SlotPositions to
 * find where it would land. Preset boxes are made by CarBoxesPile and copied to carBoxes, so that
 * edge marks can be worked out over preset and loaded boxes together. The timed steps are
 * sequences whose waits are matched to the tweens they start.
 */
#include "game/boxes/MathBoxCar.h"

#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenRotation.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxesPile.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CarBox);
ENGINE_REGISTER_COMPONENT(CarBoxesPile);
ENGINE_REGISTER_COMPONENT(MathBoxCar);

using engine::Vec2;
using engine::Vec3;

namespace {
// An absent key leaves the list as it was. An empty name still adds a null entry, so that the
// sprites after it keep their index.
void ReadSprites(engine::Fields& f, const char* key, std::vector<engine::SpritePtr>& out) {
    std::vector<std::string> names;
    if (!f.Read(key, names)) return;
    out.clear();
    for (auto& n : names) out.push_back(n.empty() ? nullptr : engine::Sprites::Load(n));
}
}  // namespace

// --- CarBox ----------------------------------------------------------------------------------

void CarBox::Read(engine::Fields& f) {
    f.Ref("topLine", topLine);
    f.Ref("BottomLine", BottomLine);
    f.Ref("LeftLine", LeftLine);
    f.Ref("RightLine", RightLine);
}

// Compares x and y within 0.1, so a small offset in placing does not hide a neighbour; z plays no
// part.
bool CarBox::IsHaveBox(Vec3 p) const {
    for (const Vec3& o : otherBoxesPosition)
        if ((o.xy() - p.xy()).Length() < 0.1f) return true;
    return false;
}

// Looks one box step, 1.5, away on each of the four sides and turns that side's mark on or off.
// The list may hold this box itself: it lies 1.5 from each probed point, far outside the tolerance
// of 0.1.
void CarBox::CheckLineShow(const std::vector<Vec3>& positions) {
    otherBoxesPosition = positions;
    const Vec3 me = transform().position();
    auto show = [](const engine::Ref<engine::GameObject>& mark, bool on) {
        if (mark) mark->SetActive(on);
    };
    show(topLine, IsHaveBox(me + Vec3{0, 1.5f, 0}));
    show(BottomLine, IsHaveBox(me - Vec3{0, 1.5f, 0}));
    show(LeftLine, IsHaveBox(me - Vec3{1.5f, 0, 0}));
    show(RightLine, IsHaveBox(me + Vec3{1.5f, 0, 0}));
}

// --- CarBoxesPile ----------------------------------------------------------------------------

void CarBoxesPile::Read(engine::Fields& f) {
    f.Ref("signBackSprite", signBackSprite);
    f.Ref("signNumberSprite", signNumberSprite);
    ReadSprites(f, "numberSprites", numberSprites);
}

void CarBoxesPile::CarBoxesDataLoad(const std::string& boxTemplate, const std::vector<Vec2>& positions, bool isShow) {
    const int count = int(positions.size());
    // The sign shows the box count: 4 boxes take numberSprites[3]. With no boxes, or more boxes
    // than sprites, the old sprite stays.
    if (isShow && count >= 1 && size_t(count - 1) < numberSprites.size() && signNumberSprite)
        signNumberSprite->SetSprite(numberSprites[size_t(count - 1)]);
    for (auto* r : {signBackSprite.get(), signNumberSprite.get()})
        if (r) r->SetEnabled(isShow);
    carBoxes.clear();
    for (const Vec2& p : positions) {
        engine::GameObject* go = engine::ContentLoader::Instantiate(boxTemplate, &gameObject());
        if (!go) continue;
        go->transform().SetLocalPosition({p.x, p.y, 0});
        carBoxes.emplace_back(go->GetComponent<CarBox>());
    }
}

void CarBoxesPile::CheckCarBoxLineShow() {
    std::vector<Vec3> all;
    for (auto& b : carBoxes)
        if (b) all.push_back(b->transform().position());
    for (auto& b : carBoxes)
        if (b) b->CheckLineShow(all);
}

// The half-size pile moves to y = 5 in 0.5 s, then back to 0. The shrink takes 0.2 s and starts
// 0.3 s into that second 0.5 s move, so both end together, 0.2 s after this sequence has finished.
engine::Seq CarBoxesPile::MoveToMachine() {
    App::MgrAudio().RandomPlay({"number_whoosh1", "number_whoosh2", "number_whoosh3"}, false);
    transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    MyTween::PositionPlay(&gameObject(), 0.5f, 0, 5, 0, MyTween::Method::EaseOut, MyTween::Style::Once);
    co_await engine::Wait(0.5);
    MyTween::PositionPlay(&gameObject(), 0.5f, 0, 0, 0, MyTween::Method::EaseIn, MyTween::Style::Once);
    co_await engine::Wait(0.3);
    MyTween::ScalePlay(&gameObject(), 0.2f, 0, 0, 0);
    App::MgrAudio().RandomPlay({"number_hit1", "number_hit2"}, false);
}

// --- MathBoxCar ------------------------------------------------------------------------------

void MathBoxCar::Read(engine::Fields& f) {
    f.Ref("numberSpriteRenderer", numberSpriteRenderer);
    ReadSprites(f, "numberSprites", numberSprites);
    f.Ref("displayBoardTween", displayBoardTween);
    f.Ref("boxPileParent", boxPileParent);
    f.Ref("boxTransform", boxTransform);
    f.Ref("boxLineRenderer", boxLineRenderer);
    std::string name;
    if (f.Read("solidLineSprite", name)) solidLineSprite = name.empty() ? nullptr : engine::Sprites::Load(name);
    f.Ref("carWheelTween", carWheelTween);
    f.Read("carCome", carCome);
    f.Read("carGo", carGo);
    f.Asset("cloneCarBoxesParent", cloneCarBoxesParent);
    f.Asset("cloneCarBox", cloneCarBox);
}

std::vector<Vec3> MathBoxCar::SlotPositions() const {
    std::vector<Vec3> out;
    out.reserve(boxTransform.size());
    for (auto& s : boxTransform)
        if (s) out.push_back(s->transform().position());
    return out;
}

// Children already marked for destruction are passed over, so that a pile on its way out is not
// taken for the present one.
CarBoxesPile* MathBoxCar::PresetPile() const {
    if (!boxPileParent) return nullptr;
    for (auto& ch : boxPileParent->children())
        if (!ch->destroyPending())
            if (auto* p = ch->GetComponent<CarBoxesPile>()) return p;
    return nullptr;
}

void MathBoxCar::SetBoard(int number) {
    boardNumber_ = number;
    // A number of 0 wraps to a huge index here; the test number >= 1 keeps it from being used.
    const size_t i = size_t(number - 1);
    if (numberSpriteRenderer && number >= 1 && i < numberSprites.size()) numberSpriteRenderer->SetSprite(numberSprites[i]);
}

void MathBoxCar::SetWheels(bool on) {
    for (auto& w : carWheelTween)
        if (w) w->SetEnabled(on);
}

// The load for a cart without preset boxes. Slots go back to y = 0 because an earlier question may
// have raised them.
void MathBoxCar::BoxCarDataLoad(int rightNum) {
    SetBoard(rightNum);
    for (auto& s : boxTransform)
        if (s) s->transform().SetLocalPosition({s->transform().localPosition().x, 0, 0});
    haveCarbox = false;
    carBoxes.clear();
}

engine::Seq MathBoxCar::BoxCarDataLoad(int rightNum, Vec2 carBoxesPilePosition, std::vector<Vec2> carBoxesPosition) {
    SetBoard(rightNum);
    CarBoxesPile* pile = nullptr;
    if (boxPileParent) {
        if (engine::GameObject* go = engine::ContentLoader::Instantiate(cloneCarBoxesParent, boxPileParent.get())) {
            go->transform().SetLocalPosition({carBoxesPilePosition.x, carBoxesPilePosition.y + 0.05f, 0});
            pile = go->GetComponent<CarBoxesPile>();
            if (pile) pile->CarBoxesDataLoad(cloneCarBox, carBoxesPosition, false);
        }
    }
    // Held by a Ref over the wait, since the pile may be destroyed before the frame ends and a raw
    // pointer would not show it.
    engine::Ref<CarBoxesPile> pileRef = pile;
    co_await engine::EndOfFrame();
    carBoxes.clear();
    if (pileRef) {
        pileRef->CheckCarBoxLineShow();
        carBoxes = pileRef->carBoxes;
    }
    // Slots rise onto the preset boxes of their column. Compared in the cart's own space, so
    // that where the cart stands cannot make two equal columns differ by a rounding.
    for (auto& s : boxTransform) {
        if (!s) continue;
        s->transform().SetLocalPosition({s->transform().localPosition().x, 0, 0});
    }
    for (auto& s : boxTransform) {
        if (!s) continue;
        const float sx = transform().InverseTransformPoint(s->transform().position()).x;
        for (auto& b : carBoxes) {
            if (!b) continue;
            const float bx = transform().InverseTransformPoint(b->transform().position()).x;
            if (std::fabs(bx - sx) < 1e-4f) {
                Vec3 p = s->transform().localPosition();
                // One step for each preset box in the column: two boxes lift the slot from 0 to 3.
                // The loop above put y back to 0 first, so rises do not add up between questions.
                s->transform().SetLocalPosition({p.x, p.y + 1.5f, 0});
            }
        }
    }
    haveCarbox = true;
}

// The waits of 1.2 s and 0.3 s add up to the 1.5 s of the drive, so the wheels stop and the board
// tweens start as the cart arrives.
engine::Seq MathBoxCar::BoxCarCome() {
    App::MgrAudio().Play(carCome, false, 1, 1);
    Vec3 p = transform().localPosition();
    transform().SetLocalPosition({-25, p.y, 0});
    engine::Tweens::MoveTo(gameObject(), {0, p.y, 0}, 1.5).SetEase(engine::Ease::InOutQuad);
    SetWheels(true);
    for (auto& t : displayBoardTween)
        if (t) {
            t->SetEnabled(false);
            t->ResetToBeginning();
        }
    co_await engine::Wait(1.2);
    App::MgrAudio().Play("aperture_appear", false, 1, 1);
    co_await engine::Wait(0.3);
    SetWheels(false);
    for (auto& t : displayBoardTween)
        if (t) {
            t->SetEnabled(true);
            t->PlayForward();
        }
}

// A loaded pile must be a child of boxPileParent before this starts, because its boxes and its
// shape are looked up there. The shape is recorded before the children are destroyed, and CarLeft
// comes last, when the cart's lists are empty.
engine::Seq MathBoxCar::BoxCarLeave() {
    if (haveCarbox) CheckAllCarBoxLineShow();
    co_await engine::Wait(0.5);
    App::MgrAudio().Play(carGo, false, 1, 1);
    const Vec3 p = transform().localPosition();
    engine::Tweens::MoveTo(gameObject(), {35, p.y, 0}, 1.5).SetEase(engine::Ease::InOutQuad);
    SetWheels(true);
    co_await engine::Wait(1.2);
    // The drive still has 0.3 s to run. With InOutQuad 92 percent of the way is done, so a cart
    // that left x = 0 is near 32.2.
    SetWheels(false);
    if (boxPileParent) {
        for (auto& ch : boxPileParent->children()) {
            if (ch->destroyPending()) continue;
            if (auto* loaded = ch->GetComponent<MathBoxesPile>()) loaded->RecordBoxesLocalPosition();
        }
        for (auto& ch : boxPileParent->children())
            if (!ch->destroyPending()) engine::GameObject::Destroy(ch.get());
    }
    carBoxes.clear();
    mathBoxes.clear();
    if (BoxLevelManage* c = BoxLevelManage::instance()) c->CarLeft();
}

// The height has no lower limit, so a box below the slot counts as well. The list must not hold
// null.
bool MathBoxCar::IsCarSolidLineShow(Vec3 slot, const std::vector<MathBox*>& boxes, float height) const {
    for (MathBox* b : boxes) {
        const Vec3 p = b->position();
        if (p.y - slot.y <= height && std::fabs(p.x - slot.x) <= 0.75f) return true;
    }
    return false;
}

void MathBoxCar::CheckCarSolidLineShow(int slotIndex, const std::vector<MathBox*>& boxes, float height) {
    if (slotIndex < 0 || size_t(slotIndex) >= boxLineRenderer.size()) return;
    engine::SpriteRenderer* line = boxLineRenderer[size_t(slotIndex)].get();
    if (!line) return;
    const bool show = !boxes.empty() && size_t(slotIndex) < boxTransform.size() && boxTransform[size_t(slotIndex)] &&
                      IsCarSolidLineShow(boxTransform[size_t(slotIndex)]->transform().position(), boxes, height);
    // Only a line without a sprite gets the solid one, and only the solid one is taken off, so a
    // line showing another sprite is left alone. An empty box list clears the line.
    if (show && !line->sprite()) line->SetSprite(solidLineSprite);
    else if (!show && line->sprite() == solidLineSprite) line->SetSprite(engine::SpritePtr{});
}

// Only the preset boxes get marks here; the loaded ones enter the list as neighbours, so a preset
// box also marks the side where the player's pile landed.
void MathBoxCar::CheckAllCarBoxLineShow() {
    mathBoxes.clear();
    if (boxPileParent) {
        std::vector<MathBox*> found;
        boxPileParent->GetComponentsInChildren<MathBox>(found, true);
        for (MathBox* b : found) mathBoxes.emplace_back(b);
    }
    std::vector<Vec3> all;
    for (auto& b : carBoxes)
        if (b) all.push_back(b->transform().position());
    for (auto& b : mathBoxes)
        if (b) all.push_back(b->position());
    for (auto& b : carBoxes)
        if (b) b->CheckLineShow(all);
}

}  // namespace game
