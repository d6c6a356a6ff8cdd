#pragma once
// The split gesture: a finger that goes down on empty ground and slides across a pile cuts it
// along an edge of the first box it crossed. A trail line follows the finger.
//
// The slide belongs to the finger that started it: other fingers neither start another slide
// nor end this one, and a pile that a finger holds is never cut. The slide's own finger-up
// ends it, also one that arrives while touch is closed (a child who lifts the finger expects
// the trail to go).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
struct FingerEvent;
}  // namespace engine

namespace game {

class MathBox;
class MathBoxesPile;

class SplitMathBoxes : public engine::Component {
    ENGINE_COMPONENT(SplitMathBoxes)
public:
    enum class SlideState : int { None = 0, Horizontal = 1, Vertical = 2 };
    enum class SlideWay : int { None = 0, HorizontalUp = 1, HorizontalDown = 2, VerticalRight = 3, VerticalLeft = 4 };

    engine::Ref<engine::LineRenderer> _lineRender;
    std::vector<engine::Color> lineRendererColors;  // index: island - 1
    // Content: the collision layers the point test looks at (the boxes' layer).
    std::vector<std::string> boxLayers{"Boxes"};
    bool isPressDown = false;
    std::string cloneMathBoxesParent;
    engine::Ref<MathBox> _firstMathBox;
    engine::Ref<MathBoxesPile> _mathBoxesPile;
    SlideState _slideState = SlideState::None;
    SlideWay _slideWay = SlideWay::None;
    std::vector<engine::Ref<MathBox>> newBoxList;
    std::vector<engine::Ref<MathBox>> reverseBoxList;
    int linePosCount = 10;
    std::vector<engine::Vec3> linePointPosition;
    int posCount = 0;
    engine::Vec3 headPos, lastPos;
    engine::Vec2 startRayPos, nextRayPos;
    engine::Vec3 checkOffset;

    void Read(engine::Fields& f) override;
    void Start() override;
    void FixedUpdate() override;
    // Draws the cut only while a finger is down.
    double IdleSeconds() const override { return isPressDown ? 0 : engine::kIdleForever; }

    void OnFingerDown(const engine::FingerEvent& e);
    void OnFingerUp(const engine::FingerEvent& e);
    void DrawLine();
    void SavePointPosition(engine::Vec3 p);
    void DrawLineStop();
    void RayMathBox();
    void CheckAddNewBox(MathBox& hitBox);
    void AddNewBoxes(float x, float y, SlideWay way, float limit);
    void AddOtherBoxes(float x, float y, SlideWay way, float limit);
    virtual void CloneNewMathBoxesParent();
    void SetNewBoxListNull();

    // The box under a world point (a collider tagged "MathBox" on `layerMask`), or nullptr.
    static MathBox* BoxAt(engine::Vec2 world, std::uint32_t layerMask);
    MathBox* BoxAt(engine::Vec2 world) const { return BoxAt(world, boxMask_); }
    // The cut of a pile given its boxes' positions: which of them go to the new pile.
    // Exposed for tests; the gesture uses the same code.
    static bool FirstSide(SlideWay way, float x, float y, float limit);

protected:
    // Whether a finger going down may start a slide (the box levels: touch is open).
    virtual bool SlideAllowed() const;

private:
    MathBox* PileBoxAt(float x, float y) const;
    static bool Contains(const std::vector<engine::Ref<MathBox>>& list, const MathBox* b);
    engine::Subscription downSub_, upSub_;
    int slideFinger_ = -1;
    std::uint32_t boxMask_ = 0xffffffffu;
};

}  // namespace game
