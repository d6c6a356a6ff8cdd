/*
 * Counts the parts of one machine towards its full set and hands the machine over in a gift box.
 * Start picks the machine and loads its count, icon, flying part and car by one shared index.
 * AddMachinePart then runs PartFlight, which calls UpdateMachinePart on arrival to raise the
 * count, store it and move the bar. The present is a separate chain: PresentMachineUnlock drops
 * the box, canClickBox lets Update accept a tap, and PresentBoxOpen stores the unlock and loads
 * the machine selection.
 */
#include "game/machines/CollectPartsManage.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/GiftBox.h"
#include "game/machines/MachineCatalogue.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CollectPartsManage);

using engine::Wait;

namespace {
// The filled share of the bar, kept within 0 and 1: 7 parts of 20 give 0.35. A need of 0 counts as
// full, which also avoids a division by zero.
float Fill(int have, int need) { return need > 0 ? std::clamp(float(have) / float(need), 0.0f, 1.0f) : 1.0f; }
}  // namespace

CollectPartsManage::CollectPartsManage() {
    for (int i = 0; i < 5; ++i) partsNumber[size_t(i)] = MachineCatalogue::PartsNeeded(MachineCatalogue::kFirstCollectable + i);
}

void CollectPartsManage::Read(engine::Fields& f) {
    f.Ref("collectPart", collectPart);
    f.Ref("partFlag", partFlag);
    f.Read("partsFlag", partsFlag);
    f.Ref("progress", progress);
    f.Ref("progressTween", progressTween);
    f.Ref("machineParts", machineParts);
    f.Ref("present", present);
    f.Ref("boxAnim", boxAnim);
    f.Ref("carParticle", carParticle);
    f.Ref("machineCars", machineCars);
}

void CollectPartsManage::Start() {
    if (collectPart) {
        if (auto* cam = engine::Camera::main()) {
            const engine::Vec3 corner =
                cam->ScreenToWorldPoint({float(engine::Screen::width()), float(engine::Screen::height()), 10});
            collectPart->transform().SetPosition({corner.x - 3.6f, 6.7f, 0});
        }
    }
    const auto next = MachineCatalogue::NextCollectable();
    if (!next) {
        // Every machine of the collection is the child's: nothing left to collect here.
        machineKey = 0;
        gameObject().SetActive(false);
        return;
    }
    machineKey = *next;
    // The index into all the per-machine lists: machine 18 gives 2. The scene's lists are checked
    // against their size and may be shorter; partsNumber is not, so the key has to lie in 16–20.
    const size_t j = size_t(machineKey - MachineCatalogue::kFirstCollectable);
    if (partFlag && j < partsFlag.size()) partFlag->SetSprite(partsFlag[j]);
    partNumber = MachineCatalogue::PartsCollected(machineKey);
    needPartNumber = partsNumber[j];
    // Needs both counts set just above. A set completed in an earlier battle but not yet unlocked
    // starts out full and blinking.
    CheckingMachinePartCollect();
    if (j < machineParts.size()) machinePart = machineParts[j];
    partSprites.clear();
    if (machinePart) {
        std::vector<engine::SpriteRenderer*> found;
        machinePart->GetComponentsInChildren(found, true);
        for (auto* r : found) {
            // Made transparent here so that PartFlight can fade the part in.
            r->SetColor({1, 1, 1, 0});
            partSprites.emplace_back(r);
        }
    }
    if (j < machineCars.size()) machineCar = machineCars[j];
}

// Changes the tween's own style to PingPong for good, so the single flash in UpdateMachinePart is
// possible only before the set is complete.
void CollectPartsManage::BlinkForever() {
    if (!progressTween) return;
    progressTween->ResetToBeginning();
    progressTween->method = engine::TweenMethod::EaseInOut;
    progressTween->style = engine::TweenStyle::PingPong;
    progressTween->PlayForward();
}

void CollectPartsManage::CheckingMachinePartCollect() {
    if (progress) progress->transform().SetLocalScale({Fill(partNumber, needPartNumber), 1, 1});
    if (partNumber < needPartNumber) {
        unlockMachine = false;
        return;
    }
    unlockMachine = true;
    BlinkForever();
}

// The count stops at the need: with 20 needed, 19 becomes 20 and starts the blinking, and a
// further part leaves it at 20. That later part returns at the unlockMachine test, since resetting
// the tween would interrupt the blinking.
void CollectPartsManage::UpdateMachinePart() {
    partNumber = std::clamp(partNumber + 1, 0, needPartNumber);
    if (!holdStore_) GameData::SetMachinePartNumber(machineKey, partNumber);
    if (partFlag) App::MgrTool().TweenPress(&partFlag->gameObject(), 0.1f, 1.4f);
    if (progress) progress->transform().SetLocalScale({Fill(partNumber, needPartNumber), 1, 1});
    if (unlockMachine) return;  // already complete: the bar keeps blinking
    if (partNumber < needPartNumber) {
        if (progressTween) {
            progressTween->ResetToBeginning();
            progressTween->PlayForward();  // one flash, as the scene set it up
        }
        return;
    }
    unlockMachine = true;
    BlinkForever();
}

// Stores the count as it stands. A part still in the air is not in it yet, so wait until
// partFlying() is false before calling this.
void CollectPartsManage::StoreParts() {
    if (collecting()) GameData::SetMachinePartNumber(machineKey, partNumber);
}

void CollectPartsManage::AddMachinePart() {
    if (!collecting() || !gameObject().activeInHierarchy()) return;
    StartSequence(PartFlight());
}

void CollectPartsManage::PartAlpha(float alpha, float duration) {
    for (auto& r : partSprites)
        if (r) MyTween::AlphaPlay(&r->gameObject(), duration, alpha, MyTween::Method::EaseInOut, MyTween::Style::Once);
}

// The part is counted 2.8 s after the start (1.3 + 1 + 0.5), when it reaches the panel, and
// flights_ falls at 3.0 s, once it has faded out. A counter rather than a flag keeps partFlying()
// true until the last of several overlapping flights ends.
engine::Seq CollectPartsManage::PartFlight() {
    ++flights_;
    co_await Wait(1.3);
    App::MgrAudio().Play("spare_parts_collect", false, 1, 1);
    if (machinePart) {
        machinePart->SetActive(true);
        PartAlpha(1, 0.2f);
        machinePart->transform().SetLocalPosition({0, 3, 0});
        machinePart->transform().SetLocalScale({3, 3, 3});
        MyTween::ScalePlay(machinePart.get(), 0.2f, 1, 1, 1, MyTween::Method::EaseInOut, MyTween::Style::Once);
    }
    co_await Wait(1);
    if (machinePart && collectPart) {
        // The part and the panel share a parent: the panel's local position is the target.
        const engine::Vec3 to = collectPart->transform().localPosition();
        MyTween::PositionPlay(machinePart.get(), 0.5f, to.x, to.y, to.z, MyTween::Method::EaseIn, MyTween::Style::Once);
        MyTween::ScalePlay(machinePart.get(), 0.5f, 0.3f, 0.3f, 0.3f, MyTween::Method::EaseIn, MyTween::Style::Once);
    }
    co_await Wait(0.5);
    UpdateMachinePart();
    PartAlpha(0, 0.2f);
    co_await Wait(0.2);
    if (machinePart) machinePart->SetActive(false);
    --flights_;
}

// Does not look at unlockMachine: the caller has to make sure that the set is complete.
void CollectPartsManage::PresentMachineUnlock() {
    if (presented_ || !collecting()) return;  // one box per battle
    presented_ = true;
    StartSequence(PresentBox());
}

engine::Seq CollectPartsManage::PresentBox() {
    gift_box::Drop(present.get(), boxAnim.get());
    co_await Wait(gift_box::kUntilTap);
    canClickBox = true;
}

void CollectPartsManage::Update() {
    if (!canClickBox || !engine::Input::anyKeyDown()) return;
    // Cleared before the box opens, so a second tap cannot start the opening and the scene load
    // again.
    canClickBox = false;
    StartSequence(PresentBoxOpen());
}

engine::Seq CollectPartsManage::PresentBoxOpen() {
    // Comes before the waits, so the machine is kept even if the scene ends during the animation.
    GameData::SetMachineLock(machineKey, 1);  // unlocked and new: the garage shows it next
    gift_box::Open(boxAnim.get());
    co_await Wait(gift_box::kUntilMachine);
    gift_box::MachineOut(machineCar.get(), carParticle.get());
    App::MgrLevel().Load("selectmachine", 3.0f, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace game
