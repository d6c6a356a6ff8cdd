#pragma once
// The teaching scene's boxes. They are the box-level classes with the teaching rules put in
// where those differ:
// - the piles stand prepared in the scene and register when their stage is shown;
// - a press and a release act at once (no frame waits) and touch is not closed around them;
// - the cart always asks for one box;
// - a pile above the field falls one cell per frame, at most 21 cells;
// - each stage's action (a combine, a split, a load) reports to the teaching controller and
//   closes touch, so it happens once.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxCar.h"
#include "game/boxes/MathBoxesPile.h"
#include "game/boxes/SplitMathBoxes.h"

namespace game {

class FingerGuideSlide;
class TeachManage;
class TeachBoxCar;
class TeachBoxesPile;

// The controller: the grid, the touch gate, the mask and the lists, without level data,
// skins, questions or templates. The box-level rules reach it as the running box controller.
class TeachBoxManage : public BoxLevelManage {
    ENGINE_COMPONENT(TeachBoxManage)
public:
    TeachBoxManage();

    engine::Ref<TeachBoxCar> teachBoxCar;
    // The piles and boxes of the stage shown now (the box-level lists under their own names).
    std::vector<engine::Ref<MathBoxesPile>>& allTeachBoxesPileList = AllMathBoxesPileList;
    std::vector<engine::Ref<MathBox>>& allTeachBoxList = allMathBoxList;

    static TeachBoxManage* instance() { return dynamic_cast<TeachBoxManage*>(BoxLevelManage::instance()); }

    void Read(engine::Fields& f) override;
    void Awake() override;
};

class TeachBox : public MathBox {
    ENGINE_COMPONENT(TeachBox)
public:
    TeachBoxesPile* _teachBoxesPile() const;
};

class TeachBoxesPile : public MathBoxesPile {
    ENGINE_COMPONENT(TeachBoxesPile)
public:
    engine::Ref<FingerGuideSlide> fingerGuideSlide;  // may be absent
    engine::Ref<TeachManage> teachManage;
    engine::Ref<engine::GameObject> drawLine;  // a drawn hint, may be absent

    void Read(engine::Fields& f) override;
    void Start() override;       // registers and lays itself out
    void LateUpdate() override;  // one cell of falling per frame

    void BoxPressed(bool down) override;
    void CheckSonBoxShadowShow() override { ShadowRule(); }
    void StartFallCheck() override;

    // A stage's action is done: the hint fades, the next stage change starts, touch closes.
    void AfterCombineBox();
    void AfterSplitBox();
    void AfterBoxOnCar();

    // The release, at once.
    void SonMathBoxOnPressUpAtOnce();

protected:
    bool NumberFitsCart() const override { return MathNumber == 1; }

private:
    void FadeDrawLine();
    // Where the touch that began this frame is, in world units (none: a mouse press).
    static std::optional<engine::Vec3> PressPoint();
};

// The slide gesture of the split stage: opened by canSplit; new piles go under boxPra.
class SplitTeachBoxes : public SplitMathBoxes {
    ENGINE_COMPONENT(SplitTeachBoxes)
public:
    bool canSplit = false;
    engine::Ref<engine::GameObject> boxPra;
    std::string cloneTeachBoxesParent;

    void Read(engine::Fields& f) override;
    void Start() override;
    void CloneNewMathBoxesParent() override;

protected:
    bool SlideAllowed() const override { return canSplit; }
};

// The cart of the loading stage: it drives in when it is shown and asks for one box.
class TeachBoxCar : public MathBoxCar {
    ENGINE_COMPONENT(TeachBoxCar)
public:
    void OnEnable() override;
    engine::Seq BoxCarLeave() override;
};

}  // namespace game
