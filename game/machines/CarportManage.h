#pragma once
// The garage ("carport"): all twenty machines parked in rows. Machines won since the last visit
// lose their padlocks one after another; a tap on any machine, locked or not, opens the machine
// selection with it chosen. The garage takes one tap per visit (a machine or the back button).
//
// On a screen whose left edge lies right of x = -12 the rows do not fit, and the child may drag
// them sideways between -3 and 3; on wider screens they stand still.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UIEventListener.h"
#include "game/input/MyDragObject2D.h"

namespace game {

class CarPortMachine;

class CarportManage : public engine::Component {
    ENGINE_COMPONENT(CarportManage)

public:
    engine::Ref<engine::GameObject> backButton;
    std::vector<engine::Ref<MyDragObject2D>> myDragObject2Ds;  // every grab point of the rows
    std::vector<engine::Ref<CarPortMachine>> carPortMachines;
    bool canClick = false;

    // The left edge at which the rows stop fitting the screen.
    static constexpr float kNarrowLeftEdge = -12;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;

    engine::Seq CheckAllMachineUnlock();
    // Takes the visit's one tap; false when it has been taken already.
    bool TakeClick();

    // Where the rows do not fit the screen (its left edge right of kNarrowLeftEdge), lets every
    // grab point of them drag between -border and border and slides the first row in; elsewhere
    // the rows stand still. True when they drag.
    static bool SetUpRows(const std::vector<engine::Ref<MyDragObject2D>>& rows, float border);

private:
    void OnBack();
    engine::Subscription backSub_;
};

class CarPortMachine : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(CarPortMachine)

public:
    engine::Ref<CarportManage> carportManage;
    int machineKey = 0;
    engine::Ref<engine::GameObject> holder;  // dips when tapped
    engine::Ref<engine::SkeletonAnimation> skeletonAnim;
    std::string clickAnimName = "10_zhendong";
    bool isLockAnimPlay = false;  // state 1: the unlock is still to be shown
    std::vector<engine::Ref<engine::GameObject>> machineLocks;

    void Read(engine::Fields& f) override;
    void OnClick() override;

    void ShowLockState();
    engine::Seq MachineClick();
    engine::Seq MachineUnlock();
};

}  // namespace game
