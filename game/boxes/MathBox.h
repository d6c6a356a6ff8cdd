#pragma once
// One unit box of a pile: its sprite (lifted by 0.5 while its pile is held), its shadow, its
// four edge lines, and the press events that lift and drop its pile.
//
// Positions: position() is where the box stands (its object); spritePosition() is where the
// child sees it (m_Box), which the lift animation raises by 0.5.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class MathBoxesPile;

struct BoxTrait {
    std::vector<engine::SpritePtr> boxSkin;  // index: skin number - 1
    engine::SpritePtr boxSolidLine;
};

class MathBox : public engine::Component {
    ENGINE_COMPONENT(MathBox)
public:
    int mathNumber = 1;
    engine::Ref<MathBoxesPile> _mathBoxesPile;
    bool onPressed = false;
    engine::Ref<engine::GameObject> m_Box;
    engine::Ref<engine::GameObject> m_BoxShadow;
    BoxTrait _BoxTrait;
    engine::SpritePtr solidLineSprite;
    engine::SpritePtr dottedLineSprite;
    engine::Ref<engine::SpriteRenderer> topLine, bottomLine, leftLine, rightLine;
    engine::Vec3 toReferBoxOffset;
    engine::TweenHandle moveTween, scaleTween;
    float thisHighOffset = 0;
    float otherHighOffset = 0;

    void Read(engine::Fields& f) override;
    void Awake() override;  // BoxDataLoad

    engine::Vec3 position() const;
    engine::Vec3 spritePosition() const;

    void RecordBoxPositionOffset(const MathBox& flagBox);
    void SetBoxLocalPosition(const MathBox& flagBox);
    engine::Vec3 SetBoxWorldPosition(bool isBeyondY);
    engine::Vec3 GetBoxWideWorldPosition(engine::Vec3 offset) const;
    void SettingBoxShadowPosition(float lowestY);
    void BoxShadowShow(bool show);
    void BoxAnimation(int order, float boxPosY, engine::Vec3 shadowScale, float duration);

    void CheckBoxDottedLineShow();
    // Solid lines against `others` (boxes of this pile are skipped); empty: clear them.
    void CheckBoxSolidLineShow(const std::vector<MathBox*>& others);
    bool IsBoxTopSolidLineShow(const std::vector<MathBox*>& others) const;
    bool IsBoxBottomSolidLineShow(const std::vector<MathBox*>& others) const;
    bool IsBoxLeftSolidLineShow(const std::vector<MathBox*>& others) const;
    bool IsBoxRightSolidLineShow(const std::vector<MathBox*>& others) const;
    // The bottom edge over a cart slot (slot positions in world units).
    bool IsOnCarSolidLineShow(const std::vector<engine::Vec3>& slots, float height) const;
    void CheckOnCarSolidLineShow(const std::vector<engine::Vec3>& slots, float height);

    // What an edge shows now: 0 nothing, 1 dotted, 2 solid (for tests and the drawing).
    enum class Edge { Top, Bottom, Left, Right };
    int EdgeState(Edge e) const;

private:
    void OnPress(bool down);
    engine::SpriteRenderer* Line(Edge e) const;
    void SetSolid(engine::SpriteRenderer* line, bool show);
    engine::Subscription pressSub_;
};

}  // namespace game
