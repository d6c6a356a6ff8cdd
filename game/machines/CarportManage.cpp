/*
 * Lays out the garage for the screen's width, shows each machine's lock state and handles the
 * taps. Awake sets the row borders and the machines' colours; Start then opens the visit to taps
 * and begins the unlock show, which works from the isLockAnimPlay flags that Awake left behind.
 * The machines and the back button draw on one canClick flag through TakeClick, and whichever gets
 * it loads the next scene. Machine states are read through MachineCatalogue and written through
 * GameData.
 */
#include "game/machines/CarportManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/seq/Seq.h"
#include "engine/ui/TweenPosition.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/MachineCatalogue.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CarportManage);
ENGINE_REGISTER_COMPONENT(CarPortMachine);

namespace {

const engine::Color kGrey{0.4f, 0.4f, 0.4f, 1};

// The world x of the screen's left edge, 10 in front of the main camera.
float ScreenLeft() {
    auto* cam = engine::Camera::main();
    // Without a main camera the edge counts as -10, which is right of kNarrowLeftEdge (-12), so
    // the rows become draggable.
    return cam ? cam->ScreenToWorldPoint({0, 0, 10}).x : -10;
}

}  // namespace

bool CarportManage::SetUpRows(const std::vector<engine::Ref<MyDragObject2D>>& rows, float border) {
    const bool narrow = ScreenLeft() > kNarrowLeftEdge;
    for (auto& d : rows) {
        if (!d) continue;
        d->canDrag = narrow;
        if (narrow) {
            d->minBorder = {-border, 0};
            d->maxBorder = {border, 0};
        }
    }
    // The first row slides in from the side: a hint that the rows move.
    if (narrow && !rows.empty() && rows[0] && rows[0]->targetTween) rows[0]->targetTween->SetEnabled(true);
    return narrow;
}

void CarportManage::Read(engine::Fields& f) {
    f.Ref("backButton", backButton);
    f.Ref("myDragObject2Ds", myDragObject2Ds);
    f.Ref("carPortMachines", carPortMachines);
}

void CarportManage::Awake() {
    if (backButton) backButton->transform().SetPosition({ScreenLeft() + 1, 6.7f, 0});
    SetUpRows(myDragObject2Ds, 3);

    // Machines 1–14 need nothing to be earned; then every machine shows what it is.
    GameData::UnlockAllMachine();
    for (auto& m : carPortMachines)
        if (m) m->ShowLockState();
}

void CarportManage::Start() {
    canClick = true;
    if (backButton)
        backSub_ = engine::UIEventListener::Get(*backButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnBack(); });
    StartSequence(CheckAllMachineUnlock());
}

// False until Start has set canClick, so a tap that comes earlier is refused.
bool CarportManage::TakeClick() {
    if (!canClick) return false;
    canClick = false;
    return true;
}

void CarportManage::OnBack() {
    // The back button shares the visit's one tap with the machines, so a machine tapped while
    // the garage fades out finds the tap already taken.
    if (!TakeClick()) return;
    App::MgrAudio().MultPlay("button_return", 1, 1);
    App::MgrTool().TweenPress(backButton.get(), 0.2f, 1.2f);
    App::MgrLevel().Load("selectgame", 0, LoadType::StreamFadeAsync);
}

engine::Seq CarportManage::CheckAllMachineUnlock() {
    co_await engine::Wait(0.1);
    // A copy of the handles: a machine that goes away meanwhile reads as empty.
    const auto machines = carPortMachines;
    for (auto& m : machines) {
        if (!m || !m->isLockAnimPlay) continue;
        co_await engine::Wait(0.4);
        // Started, not awaited, so the shows overlap: with two new machines the first begins 0.5 s
        // after Start (0.1 + 0.4) and the second at 0.9 s, while the first one's padlocks start to
        // fade only at 1.0 s. The machine is tested again because it may have gone during the
        // wait.
        if (m) m->StartSequence(m->MachineUnlock());
    }
}

void CarPortMachine::Read(engine::Fields& f) {
    f.Ref("carportManage", carportManage);
    f.Read("machineKey", machineKey);
    f.Ref("holder", holder);
    f.Ref("skeletonAnim", skeletonAnim);
    f.Read("clickAnimName", clickAnimName);
    f.Ref("machineLocks", machineLocks);
}

// A New machine looks like a locked one, grey and with its padlocks on, and differs only by
// isLockAnimPlay; MachineUnlock takes the grey away later.
void CarPortMachine::ShowLockState() {
    const MachineState s = MachineCatalogue::State(machineKey);
    if (skeletonAnim) skeletonAnim->SetColor(s == MachineState::Presented ? engine::Color::White() : kGrey);
    isLockAnimPlay = s == MachineState::New;
    if (s == MachineState::Presented) {
        if (!machineLocks.empty() && machineLocks[0]) machineLocks[0]->SetActive(false);
    } else {
        for (auto& l : machineLocks)
            if (l) l->SetActive(true);
    }
}

void CarPortMachine::OnClick() {
    if (!carportManage || !carportManage->TakeClick()) return;
    StartSequence(MachineClick());
}

engine::Seq CarPortMachine::MachineClick() {
    App::MgrAudio().MultPlay("car_click", 1, 1);
    if (skeletonAnim) {
        skeletonAnim->SetAnimation(clickAnimName, false);
        skeletonAnim->QueueAnimation("9_stand", true);
    }
    if (holder) MyTween::PositionPlay(holder.get(), 0.15f, 0, -0.3f, 0, engine::TweenMethod::EaseIn, engine::TweenStyle::Once, 0);
    co_await engine::Wait(0.15);
    if (holder) MyTween::PositionPlay(holder.get(), 0.25f, 0, 0, 0, engine::TweenMethod::EaseOut, engine::TweenStyle::Once, 0);
    GameData::carPortMachineName = MachineCatalogue::TemplateName(machineKey);
    App::MgrLevel().Load("selectmachine", 0.25f, LoadType::LoadingCacheStreamFadeAsync);
}

engine::Seq CarPortMachine::MachineUnlock() {
    isLockAnimPlay = false;
    // Stored before the first wait: if the child leaves during the animation, the machine is no
    // longer in state 1 and the show is not repeated.
    GameData::SetMachineLock(machineKey, 2);
    App::MgrAudio().MultPlay("car_unlock", 1, 1);
    for (auto& l : machineLocks)
        if (l)
            if (auto* t = l->GetComponent<engine::TweenPosition>()) {
                t->ResetToBeginning();
                t->PlayForward();
            }
    co_await engine::Wait(0.5);
    if (skeletonAnim) skeletonAnim->SetColor(engine::Color::White());
    for (auto& l : machineLocks)
        if (l) MyTween::AlphaPlay(l.get(), 0.3f, 0);
}

}  // namespace game
