#pragma once
// The machine selection ("selectmachine"): a row of machine buttons and a stage. The chosen
// machine stands on the stage with its dinosaur driver; the start button, or a tap on the
// machine on the stage, starts a free battle with it. A locked machine can be looked at: it
// stands grey, its bubble counts the parts collected, the start button shrinks away, and a
// tap on it starts a free battle to collect its parts with the machine used before.
//
// Exactly one button is chosen at a time once the first choice is made; the chosen one takes
// no taps until another is chosen.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UIEventListener.h"
#include "game/input/MyDragObject2D.h"

namespace game {

class CarButton;
class DialogBox;

class StageMachine : public engine::Component {
    ENGINE_COMPONENT(StageMachine)

public:
    bool isLock = false;
    engine::Ref<engine::GameObject> car;
    engine::Ref<engine::SkeletonAnimation> carAnim;
    engine::Ref<engine::SkeletonAnimation> wheelAnim;  // may be absent
    engine::Ref<engine::SkeletonAnimation> dinosaurDriver;
    engine::Ref<DialogBox> dialogBox;  // may be absent

    void Read(engine::Fields& f) override;

    // Attaches the tap on the stage machine, with the machine's lock and key as they are now.
    void StageCarEvent(bool locked, int key);
    void MachineOnStage();
    void MachineLock();
    void MachineUnLock();
    void MachineHide();
    void DialogBoxShow();
    void DinosaurOtherIdle();
    void DinosaurHappy();

private:
    void Tint(const engine::Color& c);
    void OnStageTap(bool locked, int key);
    engine::Subscription tapSub_;
};

class SelectMachineManage : public engine::Component {
    ENGINE_COMPONENT(SelectMachineManage)

public:
    engine::Ref<engine::GameObject> startButton;
    std::vector<engine::Ref<CarButton>> carButtons;
    std::vector<engine::Ref<MyDragObject2D>> myDrags;
    engine::Ref<CarButton> beforeCarButton;  // the chosen button
    bool canClick = true;
    std::string buttonPlaneSprite;  // the plate of the chosen button

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;

    void NextButtonShow(CarButton& button);
    CarButton* ButtonOf(int key) const;
    // Ends every other choice once a battle is on its way.
    void CloseChoices();

private:
    void OnStart();
    engine::Subscription startSub_;
};

class CarButton : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(CarButton)

public:
    int machineKey = 0;
    engine::Ref<SelectMachineManage> selectMachineManage;
    engine::Ref<engine::SpriteRenderer> buttonPlane;
    std::string planeSprite;  // its own plate, read when the scene starts
    engine::Ref<engine::GameObject> buttonLightPlane;
    engine::Ref<engine::SkeletonAnimation> carRenderer;  // the machine picture on the button
    engine::Ref<engine::SpriteRenderer> buttonDarkRenderer;
    bool canClick = true;
    bool isLock = false;
    engine::Ref<StageMachine> stageMachine;
    engine::Ref<engine::GameObject> startButton;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnClick() override;

    void CheckSelectCar();
    void OnPressDown();
    void OnPressUp();
    void ShowLockState();
};

}  // namespace game
