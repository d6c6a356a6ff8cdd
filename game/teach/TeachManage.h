#pragma once
// The guided first run ("teach"): combining two piles, splitting one, loading a single box,
// then a one-question battle, each stage prepared in the scene and changed behind a curtain.
// After the battle a present falls in; the first touch opens it, gives the child machine 15
// and goes on to the mode menu.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "game/app/SceneController.h"

namespace engine {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class SplitTeachBoxes;
class TeachBoxCar;

class TeachManage : public engine::Component, public SceneController<TeachManage> {
    ENGINE_COMPONENT(TeachManage)
public:
    engine::Ref<engine::GameObject> myCamera;  // not used
    engine::Ref<SplitTeachBoxes> splitTeachBoxes;
    engine::Ref<engine::GameObject> frontground;  // the curtain: (0, 0, 0) covers the view, (0, 20, 0) is up
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> boxCombine, boxSplit, boxOnCar;
    engine::Ref<TeachBoxCar> teachBoxCar;
    engine::Ref<engine::GameObject> carPK;
    engine::Ref<engine::GameObject> present;
    engine::Ref<engine::SkeletonAnimation> boxAnim;
    engine::Ref<engine::ParticleSystem> carParticle;
    engine::Ref<engine::GameObject> machineCar;
    bool canClickBox = false;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnGUI() override;

    // Each started by the stage whose action is done (see the teaching piles and battle).
    engine::Seq BoxSplitShow();
    engine::Seq BoxOnCarShow();
    engine::Seq CarPKShow();
    engine::Seq PresentMachineUnlock();
    engine::Seq PresentBoxOpen();

    // Starters for callers that do not own sequences of this controller.
    void StartBoxSplitShow() { StartSequence(BoxSplitShow()); }
    void StartBoxOnCarShow() { StartSequence(BoxOnCarShow()); }
    void StartCarPKShow() { StartSequence(CarPKShow()); }
    void StartPresentMachineUnlock() { StartSequence(PresentMachineUnlock()); }

private:
    // Curtain down, empty the stage lists, the switch under the curtain, curtain up.
    engine::Seq CurtainChange(double firstWait, void (TeachManage::*stageSwitch)());
    void SwitchToSplit();
    void SwitchToOnCar();
    void SwitchToPK();

};

}  // namespace game
