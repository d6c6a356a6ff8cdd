#pragma once
// The cart of a box level, the preset boxes that may stand on it, and the piles it shows.
//
// The cart drives in from x = -25 to 0, shows the asked number on its board and waits; a
// pile of the missing number released over it lands on its slots (one slot per cart column:
// a box centre rests 0.75 above its slot); the cart then drives off to x = 35.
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
class UITweener;
class TweenAlpha;
class TweenRotation;
}  // namespace engine

namespace game {

class MathBox;

class CarBox : public engine::Component {
    ENGINE_COMPONENT(CarBox)
public:
    engine::Ref<engine::GameObject> topLine, BottomLine, LeftLine, RightLine;
    std::vector<engine::Vec3> otherBoxesPosition;

    void Read(engine::Fields& f) override;
    void CheckLineShow(const std::vector<engine::Vec3>& positions);
    bool IsHaveBox(engine::Vec3 position) const;
};

class CarBoxesPile : public engine::Component {
    ENGINE_COMPONENT(CarBoxesPile)
public:
    engine::Ref<engine::SpriteRenderer> signBackSprite, signNumberSprite;
    std::vector<engine::SpritePtr> numberSprites;
    std::vector<engine::Ref<CarBox>> carBoxes;

    void Read(engine::Fields& f) override;
    void CarBoxesDataLoad(const std::string& boxTemplate, const std::vector<engine::Vec2>& positions, bool isShow);
    void CheckCarBoxLineShow();
    engine::Seq MoveToMachine();
};

class MathBoxCar : public engine::Component {
    ENGINE_COMPONENT(MathBoxCar)
public:
    engine::Ref<engine::SpriteRenderer> numberSpriteRenderer;
    std::vector<engine::SpritePtr> numberSprites;
    std::vector<engine::Ref<engine::TweenAlpha>> displayBoardTween;
    engine::Ref<engine::GameObject> boxPileParent;
    std::vector<engine::Ref<engine::GameObject>> boxTransform;
    std::vector<engine::Ref<engine::SpriteRenderer>> boxLineRenderer;
    engine::SpritePtr solidLineSprite;
    std::vector<engine::Ref<engine::TweenRotation>> carWheelTween;
    std::string carCome = "skateboard_come";
    std::string carGo = "skateboard_go";
    std::string cloneCarBoxesParent, cloneCarBox;
    std::vector<engine::Ref<CarBox>> carBoxes;
    std::vector<engine::Ref<MathBox>> mathBoxes;
    bool haveCarbox = false;

    void Read(engine::Fields& f) override;

    void BoxCarDataLoad(int rightNum);
    engine::Seq BoxCarDataLoad(int rightNum, engine::Vec2 carBoxesPilePosition, std::vector<engine::Vec2> carBoxesPosition);
    engine::Seq BoxCarCome();
    virtual engine::Seq BoxCarLeave();
    bool IsCarSolidLineShow(engine::Vec3 slot, const std::vector<MathBox*>& boxes, float height) const;
    void CheckCarSolidLineShow(int slotIndex, const std::vector<MathBox*>& boxes, float height);
    void CheckAllCarBoxLineShow();

    // World positions of the slots.
    std::vector<engine::Vec3> SlotPositions() const;
    // The number the board shows (0: none yet).
    int boardNumber() const { return boardNumber_; }
    // The preset pile standing on the cart, if any.
    CarBoxesPile* PresetPile() const;

protected:
    void SetBoard(int number);
    void SetWheels(bool on);

private:
    int boardNumber_ = 0;
};

}  // namespace game
