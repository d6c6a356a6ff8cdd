#pragma once
// A pile of edge-connected unit boxes: its layout and number sign, shadows and edge lines,
// animations and falling, the touch behaviour (press, drag, combine, drop) and the cart rules
// (the loading test, the lines at the landing place, the shape record).
//
// During a drag the pile's own boxes are taken at their sprites (lifted by 0.5), the other
// boxes at their own positions.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/seq/Seq.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

class MathBox;
class MathBoxCar;

class MathBoxesPile : public engine::Component {
    ENGINE_COMPONENT(MathBoxesPile)
public:
    int MathNumber = 0;
    engine::Ref<engine::SpriteRenderer> signBackSprite, signNumberSprite;
    std::vector<engine::SpritePtr> numberSprites;  // index: number - 1
    std::vector<engine::Ref<MathBox>> _mathBox;
    std::vector<engine::Vec2> mathBoxWorldPos;
    std::vector<engine::Ref<MathBox>> _otherAllMathBox;
    engine::Ref<engine::GameObject> flagMathBox;
    engine::Vec3 flagBoxStartPos;
    engine::Ref<engine::GameObject> otherParent;
    bool isShadowShow = true;
    bool isPressed = false;
    engine::Vec3 fingerPos, fingerToTargetOffset;
    engine::Vec2 dragHorizontalRange, dragVerticalRange;
    engine::Vec3 canFallPosition;
    engine::Vec2 minGridRange, maxGridRange;
    float highOffset = 0;
    bool isCombine = false;
    bool canInCar = false;
    engine::Ref<MathBoxCar> mathBoxCar;
    engine::Ref<engine::ParticleSystem> smokeParticle_Left, smokeParticle_Right;
    float onCarHighOffset = 0;
    engine::Vec3 onCarPosition;
    engine::Ref<engine::GameObject> onCarFlagBox;
    bool isCheckCanFall = false;
    int frameNum = 0;

    void Read(engine::Fields& f) override;
    void Update() override;  // the drag step while pressed
    double IdleSeconds() const override { return isPressed ? 0 : engine::kIdleForever; }

    // Filling and layout.
    void MathBoxesDataLoad(const std::string& boxTemplate, const std::vector<engine::Vec2>& boxPositions);
    void InitiateWork();
    void AgainSettingSonMathBox();
    void GainSonMathBox();
    void SettingParentNewPosition();
    void SettingSonBoxShadowPosition();
    void CheckSonBoxDottedLineShow();
    void RecordSonBoxPositionOffset(bool chooseFlagBox);
    virtual void CheckSonBoxShadowShow();
    void SettingSonBoxPosition(bool isBeyondY, bool setFlagBox);
    void SonBoxAnimPlay(int order, float height, engine::Vec3 shadowScale, float seconds, bool smoke);

    // Touch.
    // A box's press event (down or up) by `finger`. One finger owns the pile from its press to
    // its release: other fingers' presses and releases on it are ignored, and while a pile is
    // held no other pile can be taken. The owner's events go on to BoxPressed.
    void FingerPressed(bool down, int finger);
    // The finger that holds the pile, or -1.
    int HoldingFinger() const { return holdingFinger_; }
    bool Held() const { return holdingFinger_ >= 0; }
    // Ends a drag at once: the pile goes back to where it was lifted (the back key's dialog).
    void CancelDrag();
    // Called for the owning finger; gated by the controller's boxCanPress.
    virtual void BoxPressed(bool down);
    engine::Seq SonMathBoxOnPressDown();
    engine::Seq SonMathBoxOnPressUp();
    void DragBoxOnPressDown();
    void DragBoxOnPressUp();
    void GetParentHorizontalLimitRange();
    void GetParentVerticalLimitRange();
    void DragStep();
    void HighOffset();
    bool ValidPosition() const;
    MathBoxesPile* GetOtherBoxParent();
    bool SonBoxAway(const MathBoxesPile& other) const;
    void CheckingSonBoxSolidLineShow();
    void CheckOtherAllBoxSolidLineShow();
    void RemoveSelfAllMathBox();

    // Falling.
    void CheckOtherMathBoxesCanFall();
    engine::Seq CheckCanFallPosition();
    // Starts this pile's fall check (the box levels: a sequence that steps while it falls).
    virtual void StartFallCheck();
    bool IsCheckCanFall() const;

    // Lists and end of life.
    void RemoveMathBoxList();
    void BoxesPileDestroy();

    // The cart rules.
    bool ValidOnCar();
    bool CanOnCarX() const;
    bool CanOnCarY() const;
    void CheckSolidLineIsNullBeforeOnCar();
    void CheckingBoxCarSolidLineShow();
    void CheckOnCarSolidLineIsNull();
    void RecordBoxesLocalPosition();

    // Helpers.
    MathBox* flagBox() const;
    std::vector<MathBox*> Boxes() const;
    std::vector<MathBox*> OtherBoxes() const;
    float LowestRecordedY() const;
    // The sign's digit shown now (0: none).
    int SignNumber() const { return signNumber_; }

protected:
    // The parts of a press and a release; the box levels run them around their frame waits,
    // the teaching piles at once.
    void PressDownWork();
    // The number test of a held pile over the cart (the question's missing number).
    virtual bool NumberFitsCart() const;
    // Hides the shadows of a pile held high above the field, shows them again below.
    void ShadowRule();
    // A release over the cart: the pile lands on its slots and the cart drives off.
    void LoadOntoCar(MathBox& flag);
    // A release that combines: this pile's boxes move into `target`.
    void MoveBoxesInto(MathBox& flag, MathBoxesPile& target);
    // The drag range along one axis (&Vec2::x or &Vec2::y) into `range`; the two limit ranges.
    void ParentLimitRange(float engine::Vec2::*axis, engine::Vec2& range) const;
    // A release on the field: on a free place the pile snaps to the rows, else it goes back.
    void PlainDrop(MathBox& flag);
    // Whether every box, with the flag box snapped to the field rows as a plain drop puts it,
    // lands on a place no other box takes.
    bool LandsOnFreePlaces() const;
    // The finger that drives the drag, in world units.
    engine::Vec3 HoldingFingerPosition() const;

private:
    void ForgetCombineTarget();
    void ReleaseFinger();
    engine::Seq IE_DestroyAfter(double seconds);
    engine::Seq IE_FinishPress();
    int signNumber_ = 0;
    bool pressStarting_ = false;  // a press sequence waits for its end of frame
    bool releaseQueued_ = false;  // the finger came up before that press took hold
    int holdingFinger_ = -1;
};

}  // namespace game
