/*
 * Leads the teaching scene from combining boxes through splitting and loading to the present. A
 * finished box action asks for a stage change, which lowers the curtain, swaps the active stage
 * object behind it and raises it again. The present runs as two sequences joined by canClickBox:
 * the first drops the box and opens the gate, and a key press then starts the second, which
 * records the progress and loads the next scene.
 */
#include "game/teach/TeachManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/TweenPosition.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/GiftBox.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"
#include "game/teach/TeachBoxManage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TeachManage);

using engine::Wait;

void TeachManage::Read(engine::Fields& f) {
    f.Ref("myCamera", myCamera);
    f.Ref("splitTeachBoxes", splitTeachBoxes);
    f.Ref("frontground", frontground);
    f.Ref("background", background);
    f.Ref("boxCombine", boxCombine);
    f.Ref("boxSplit", boxSplit);
    f.Ref("boxOnCar", boxOnCar);
    f.Ref("teachBoxCar", teachBoxCar);
    f.Ref("carPK", carPK);
    f.Ref("present", present);
    f.Ref("boxAnim", boxAnim);
    f.Ref("carParticle", carParticle);
    f.Ref("machineCar", machineCar);
}

void TeachManage::Awake() { BecomeCurrent(); }

// --- Stage changes -------------------------------------------------------------------------------

engine::Seq TeachManage::CurtainChange(double firstWait, void (TeachManage::*stageSwitch)()) {
    // With a firstWait of 1 the curtain starts down at 1 s, the sound plays at 1.2 s and the stage
    // switches at 1.5 s. The waits of 0.2 and 0.3 s add up to the 0.5 s tween; shorten them and
    // the swap becomes visible.
    co_await Wait(firstWait);
    if (frontground) engine::TweenPosition::Begin(*frontground, 0.5f, {0, 0, 0});
    if (auto* boxes = TeachBoxManage::instance()) {
        // The next stage's piles register afresh: nothing of this stage takes part in its rules.
        boxes->allTeachBoxesPileList.clear();
        // Must happen before the switch: new piles add themselves in their Start, and clearing
        // afterwards could drop them.
        boxes->allTeachBoxList.clear();
    }
    co_await Wait(0.2);
    App::MgrAudio().Play("curtain_down", false, 1, 1);
    co_await Wait(0.3);
    (this->*stageSwitch)();
    if (frontground) engine::TweenPosition::Begin(*frontground, 0.5f, {0, 20, 0});
}

void TeachManage::SwitchToSplit() {
    if (boxCombine) boxCombine->SetActive(false);
    if (boxSplit) boxSplit->SetActive(true);
    // Opened only now, so a slide during the combine stage cuts nothing.
    if (splitTeachBoxes) splitTeachBoxes->canSplit = true;
}

void TeachManage::SwitchToOnCar() {
    // Undoes the closing by AfterCombineBox and AfterSplitBox; without it no pile could be dragged
    // to the cart.
    if (auto* boxes = TeachBoxManage::instance()) boxes->boxCanPress = true;
    if (boxSplit) boxSplit->SetActive(false);
    if (boxOnCar) boxOnCar->SetActive(true);
}

void TeachManage::SwitchToPK() {
    if (background) background->transform().SetPosition({0, 9.8f, 0});
    if (boxOnCar) boxOnCar->SetActive(false);
    if (carPK) carPK->SetActive(true);
}

engine::Seq TeachManage::BoxSplitShow() { co_await CurtainChange(1, &TeachManage::SwitchToSplit); }

engine::Seq TeachManage::BoxOnCarShow() {
    // Closed at once, before the curtain's first wait, so that a second slide cannot cut again in
    // the meantime.
    if (splitTeachBoxes) splitTeachBoxes->canSplit = false;
    co_await CurtainChange(1, &TeachManage::SwitchToOnCar);
    // Covers the curtain's 0.5 s rise, which CurtainChange does not wait for. The cart therefore
    // appears 2 s after this sequence starts, on an open stage.
    co_await Wait(0.5);
    if (teachBoxCar) teachBoxCar->gameObject().SetActive(true);  // it drives in as it is shown
}

engine::Seq TeachManage::CarPKShow() {
    co_await CurtainChange(2, &TeachManage::SwitchToPK);
    co_await Wait(0.5);
}

// --- The present ---------------------------------------------------------------------------------

engine::Seq TeachManage::PresentMachineUnlock() {
    co_await Wait(3);
    gift_box::Drop(present.get(), boxAnim.get());
    co_await Wait(gift_box::kUntilTap);
    canClickBox = true;
}

void TeachManage::OnGUI() {
    if (canClickBox && engine::Input::anyKeyDown()) {
        // Cleared before the sequence starts, so another OnGUI call cannot open the present twice.
        canClickBox = false;
        StartSequence(PresentBoxOpen());
    }
}

engine::Seq TeachManage::PresentBoxOpen() {
    {
        // One step: a child who is no longer sent to the teaching scene has machine 15.
        GameData::Batch present;
        GameData::SetEnterGameNumber(1);  // from now on the title goes to the mode menu
        GameData::SetMachineLock(15, 1);  // unlocked, not yet shown in the garage
        GameData::SetFreedom_PlayerMachineName("machinecar_15");
        // Inside this block the name means the batch, not the member object. Committing before the
        // first wait keeps the progress independent of whether the animation plays to its end.
        present.Commit();
    }
    gift_box::Open(boxAnim.get());
    co_await Wait(gift_box::kUntilMachine);
    gift_box::MachineOut(machineCar.get(), carParticle.get());
    App::MgrLevel().Load("selectgame", 3, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace game
