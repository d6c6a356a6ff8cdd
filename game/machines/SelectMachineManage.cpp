/*
 * Links a row of buttons, a stage machine per button and the start button through one shared
 * reference, the manager's beforeCarButton. The manager's Awake must set the lock states before
 * the buttons start, because a button's Start hands its lock to the stage tap. A choice then runs
 * through OnPressDown, which has the manager release the button before and puts the new machine on
 * stage. A battle begins from the start button or from a tap on the stage, and the chosen machine
 * is stored only after the level loader has accepted the request.
 */
#include "game/machines/SelectMachineManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIWidget.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/machines/DialogBox.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/CarportManage.h"
#include "game/machines/MachineCatalogue.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(StageMachine);
ENGINE_REGISTER_COMPONENT(SelectMachineManage);
ENGINE_REGISTER_COMPONENT(CarButton);

namespace {

using engine::TweenMethod;
using engine::TweenStyle;

const engine::Color kStageGrey{0.5f, 0.5f, 0.5f, 1};

// Draws a new scene number on each call.
std::string FreeBattleScene() { return "pkscenefreedom_" + std::to_string(engine::Random::Range(1, 6)); }

// Scales evenly on all axes and accepts null, so callers can pass references that may be empty.
void Scale(engine::GameObject* go, float duration, float s, TweenMethod method = TweenMethod::Linear) {
    if (go) MyTween::ScalePlay(go, duration, s, s, s, method, TweenStyle::Once);
}

}  // namespace

// ---- the stage ----

void StageMachine::Read(engine::Fields& f) {
    f.Read("isLock", isLock);
    f.Ref("car", car);
    f.Ref("carAnim", carAnim);
    f.Ref("wheelAnim", wheelAnim);
    f.Ref("dinosaurDriver", dinosaurDriver);
    f.Ref("dialogBox", dialogBox);
}

// The tap keeps copies of both values, so changing isLock later does not change what this tap
// does.
void StageMachine::StageCarEvent(bool locked, int key) {
    if (!car) return;
    tapSub_ = engine::UIEventListener::Get(*car).onClick().Subscribe(
        *this, [this, locked, key](engine::GameObject&) { OnStageTap(locked, key); });
}

// The loader is asked first in both branches; if it refuses, nothing is stored and nothing shakes.
void StageMachine::OnStageTap(bool locked, int key) {
    if (locked) {
        // Collect this machine's parts with the machine used before: the stored choice stays.
        if (!App::MgrLevel().Load(FreeBattleScene(), 1, LoadType::LoadingCacheStreamFadeInAsync)) return;
        if (auto* cam = engine::Camera::main())
            if (auto* ui = cam->gameObject().GetComponent<engine::UICamera>()) ui->SetEnabled(false);
    } else {
        if (!App::MgrLevel().Load(FreeBattleScene(), 2, LoadType::LoadingCacheStreamFadeInAsync)) return;
        GameData::SetFreedom_PlayerMachineName(MachineCatalogue::TemplateName(key));
    }
    App::MgrTool().TweenShake(car.get(), 0);
}

void StageMachine::MachineOnStage() {
    if (!car) return;
    // Must come before the tinting below, because Tint skips a car that is not active.
    car->SetActive(true);
    if (isLock) {
        MachineLock();
        Invoke("DialogBoxShow", 0.3, [this] { DialogBoxShow(); });
    } else {
        MachineUnLock();
    }
    // Resetting to half size makes the machine pop up from 0.5 to 1.5 each time it is chosen.
    car->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Scale(car.get(), 0.4f, 1.5f, TweenMethod::EaseInOut);
    if (dinosaurDriver) {
        dinosaurDriver->SetAnimation("5_kaixin", false);
        dinosaurDriver->QueueAnimation("3_idle", true);
    }
    // Clears a timer left from an earlier choice, so two of them do not run side by side.
    CancelInvoke("DinosaurOtherIdle");
    InvokeRepeating("DinosaurOtherIdle", 4, 4, [this] { DinosaurOtherIdle(); });
}

// An inactive car is left as it is; MachineOnStage applies the right colour once it is shown. The
// colour replaces the one on every sprite collected under the car, not just on the skeletons.
void StageMachine::Tint(const engine::Color& c) {
    if (!car || !car->activeSelf()) return;
    if (carAnim) carAnim->SetColor(c);
    if (dinosaurDriver) dinosaurDriver->SetColor(c);
    if (wheelAnim) wheelAnim->SetColor(c);
    std::vector<engine::SpriteRenderer*> sprites;
    car->GetComponentsInChildren(sprites, true);
    for (auto* s : sprites) s->SetColor(c);
}

void StageMachine::MachineLock() { Tint(kStageGrey); }
void StageMachine::MachineUnLock() { Tint(engine::Color::White()); }

// Undoes MachineOnStage, including its timers.
void StageMachine::MachineHide() {
    CancelInvoke("DinosaurOtherIdle");
    if (isLock && dialogBox) {
        dialogBox->DialogBoxHide();
        // The bubble is due 0.3 s after the machine appears; without this, a quick change of
        // choice would bring it up for a machine already gone.
        CancelInvoke("DialogBoxShow");
    }
    if (car) car->SetActive(false);
}

void StageMachine::DialogBoxShow() {
    if (dialogBox) dialogBox->DialogBoxShow();
}

// Called every 4 s while the machine is on stage: one of two variations at random, then back to
// the looping idle.
void StageMachine::DinosaurOtherIdle() {
    if (!dinosaurDriver) return;
    dinosaurDriver->SetAnimation(engine::Random::Range(0, 2) == 0 ? "3_idle2" : "3_idle3", false);
    dinosaurDriver->QueueAnimation("3_idle", true);
}

void StageMachine::DinosaurHappy() {
    App::MgrAudio().MultPlay("player_happy" + std::to_string(engine::Random::Range(1, 4)), 1, 1);
    // Otherwise the next idle variation could cut the victory animation short.
    CancelInvoke("DinosaurOtherIdle");
    if (!dinosaurDriver) return;
    dinosaurDriver->SetAnimation("7_shengli", false);
    dinosaurDriver->QueueAnimation("3_idle", true);
}

// ---- the selection ----

void SelectMachineManage::Read(engine::Fields& f) {
    f.Ref("startButton", startButton);
    f.Ref("carButtons", carButtons);
    f.Ref("myDrags", myDrags);
    f.Read("canClick", canClick);
    f.Read("buttonPlaneSprite", buttonPlaneSprite);
}

void SelectMachineManage::Awake() {
    CarportManage::SetUpRows(myDrags, 1.5f);

    // Comes before the loop because ShowLockState reads the lock states this call may change.
    GameData::UnlockAllMachine();
    for (auto& b : carButtons)
        if (b) b->ShowLockState();
}

void SelectMachineManage::Start() {
    App::MgrAudio().MultPlay("select_button_whoosh", 1, 1);
    App::MgrTool().YieldMethod(*this, 0.6f, [] { App::MgrAudio().MultPlay("select_button_turn", 1, 1); });
    if (startButton)
        startSub_ = engine::UIEventListener::Get(*startButton).onClick().Subscribe(*this, [this](engine::GameObject&) { OnStart(); });

    // A name left in carPortMachineName goes before the stored choice: "machinecar_7" selects the
    // button with key 7. If that name gives no button, the stored choice is not tried and the
    // start button stays hidden.
    CarButton* first = nullptr;
    if (!GameData::carPortMachineName.empty()) {
        if (auto key = MachineCatalogue::KeyOfTemplate(GameData::carPortMachineName)) first = ButtonOf(*key);
        // Cleared once read, so it counts for a single visit.
        GameData::carPortMachineName.clear();
    } else if (auto key = MachineCatalogue::FreeBattleMachine()) {
        first = ButtonOf(*key);
    }
    if (first) {
        first->CheckSelectCar();
    } else if (startButton) {
        startButton->transform().SetLocalScale({0, 0, 0});  // nothing chosen: nothing to start
    }
}

// Gives null when no button carries the key; Start treats that as nothing chosen.
CarButton* SelectMachineManage::ButtonOf(int key) const {
    for (auto& b : carButtons)
        if (b && b->machineKey == key) return b.get();
    return nullptr;
}

// The comparison keeps a button that is already the chosen one from being released by its own
// press.
void SelectMachineManage::NextButtonShow(CarButton& button) {
    if (beforeCarButton && beforeCarButton.get() != &button) beforeCarButton->OnPressUp();
    beforeCarButton = &button;
}

// Both flags are needed: the manager's stops OnStart, the buttons' own stop OnClick.
void SelectMachineManage::CloseChoices() {
    canClick = false;
    for (auto& b : carButtons)
        if (b) b->canClick = false;
}

void SelectMachineManage::OnStart() {
    // A locked choice is refused here as well, although OnPressDown already shrinks the start
    // button for it.
    if (!canClick || !beforeCarButton || beforeCarButton->isLock) return;
    // Asked first: while another scene is on its way the tap changes nothing.
    if (!App::MgrLevel().Load(FreeBattleScene(), 2, LoadType::LoadingCacheStreamFadeInAsync)) return;
    App::MgrAudio().MultPlay("select_button_click", 1, 1);
    CloseChoices();
    App::MgrTool().TweenShake(startButton.get(), 0);
    if (beforeCarButton->stageMachine) beforeCarButton->stageMachine->DinosaurHappy();
    if (startButton && startButton->childCount() > 0) Scale(startButton->child(0), 0.5f, 1);
    GameData::SetFreedom_PlayerMachineName(MachineCatalogue::TemplateName(beforeCarButton->machineKey));
}

// ---- a button ----

void CarButton::Read(engine::Fields& f) {
    f.Read("machineKey", machineKey);
    f.Ref("selectMachineManage", selectMachineManage);
    f.Ref("buttonPlane", buttonPlane);
    f.Ref("buttonLightPlane", buttonLightPlane);
    f.Ref("carRenderer", carRenderer);
    f.Ref("buttonDarkRenderer", buttonDarkRenderer);
    f.Ref("stageMachine", stageMachine);
}

void CarButton::Awake() {
    // Read here rather than at Start: the manager may choose this button before it starts.
    if (buttonPlane) planeSprite = buttonPlane->spriteName();
    if (selectMachineManage) startButton = selectMachineManage->startButton;
}

// By now the manager's Awake has run ShowLockState, so isLock holds the real state and not its
// default.
void CarButton::Start() {
    if (stageMachine) stageMachine->StageCarEvent(isLock, machineKey);
}

// Sets the button's resting look and copies the lock to its stage machine. A locked stage machine
// is not tinted here; that happens when it comes on stage.
void CarButton::ShowLockState() {
    isLock = !MachineCatalogue::IsUnlocked(machineKey);
    if (!isLock) {
        if (buttonDarkRenderer) buttonDarkRenderer->SetColor({1, 1, 1, 0});
        if (carRenderer) {
            carRenderer->SetColor(engine::Color::White());
            // Applied after the colour, which brings its own alpha. 0.8 is the resting value:
            // OnPressDown raises it to 1 and OnPressUp returns it.
            engine::UIRect::SetAlphaOf(carRenderer->gameObject(), 0.8f);
        }
        if (stageMachine) {
            stageMachine->isLock = false;
            stageMachine->MachineUnLock();
            if (stageMachine->dialogBox) stageMachine->dialogBox->gameObject().SetActive(false);
        }
    } else {
        if (buttonDarkRenderer) buttonDarkRenderer->SetColor({1, 1, 1, 1});
        if (carRenderer) {
            carRenderer->SetColor({0.5f, 0.5f, 0.5f, 1});
            engine::UIRect::SetAlphaOf(carRenderer->gameObject(), 0.8f);
        }
        if (stageMachine) stageMachine->isLock = true;
    }
}

// Makes the first choice without a tap or its sound. Recording itself beforehand lets OnPressDown
// see `before == this`, which brings up the start button for an unlocked machine and skips
// releasing another button.
void CarButton::CheckSelectCar() {
    if (selectMachineManage) selectMachineManage->beforeCarButton = this;
    OnPressDown();
}

void CarButton::OnClick() {
    if (!canClick) return;
    App::MgrAudio().MultPlay("vehicle_select", 1, 1);
    OnPressDown();
}

// Turns off this button's own taps until OnPressUp, so the chosen button cannot be pressed twice.
void CarButton::OnPressDown() {
    canClick = false;
    Scale(&gameObject(), 0.1f, 1.1f);
    // Read before NextButtonShow overwrites it; the start button's case depends on the earlier
    // choice. From locked to unlocked it grows back, from unlocked to unlocked it is left alone,
    // and any locked choice shrinks it to 0.
    const CarButton* before = selectMachineManage ? selectMachineManage->beforeCarButton.get() : nullptr;
    if (isLock) {
        Scale(startButton.get(), 0.3f, 0, TweenMethod::EaseIn);
    } else {
        if (buttonLightPlane) MyTween::AlphaPlay(buttonLightPlane.get(), 0.1f, 1);
        // The start button comes back when the choice before was a locked one (or, the first
        // time, when nothing was shown yet).
        if (!before || before->isLock || before == this) Scale(startButton.get(), 0.3f, 1, TweenMethod::EaseOut);
    }
    // Releases the earlier button, and hides its stage machine, before this one's machine is
    // shown.
    if (selectMachineManage && before != this) selectMachineManage->NextButtonShow(*this);
    if (stageMachine) stageMachine->MachineOnStage();
    if (buttonPlane && selectMachineManage) buttonPlane->SetSprite(selectMachineManage->buttonPlaneSprite);
    if (carRenderer) MyTween::AlphaPlay(&carRenderer->gameObject(), 0.2f, 1);
}

// Reverses OnPressDown and makes the button tappable again. The start button is left out, since
// the newly chosen button decides about it.
void CarButton::OnPressUp() {
    canClick = true;
    Scale(&gameObject(), 0.1f, 1);
    // A locked button's light was not raised by OnPressDown, so there is none to fade.
    if (!isLock && buttonLightPlane) MyTween::AlphaPlay(buttonLightPlane.get(), 0.1f, 0);
    if (stageMachine) stageMachine->MachineHide();
    // With no plate name read in Awake, the current sprite is kept.
    if (buttonPlane && !planeSprite.empty()) buttonPlane->SetSprite(planeSprite);
    if (carRenderer) MyTween::AlphaPlay(&carRenderer->gameObject(), 0.2f, 0.8f);
}

}  // namespace game
