#pragma once
// The two animated hints of the teaching scene: a finger that taps a spot, and hands that
// press and slide from where they stand to a target. Both are placed with the scene, start by
// themselves a moment after they are shown, loop until removed, and fade out when their owner
// calls FingerGuideDestroy. Their parts and the tap guide's looping tweens are scene content.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"

namespace engine {
class SpriteRenderer;
class TweenPosition;
}  // namespace engine

namespace game {

// Shared by both guides: fade every sprite below the guide to 0 in 0.3 s, then remove it.
class FingerGuide : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> allSprites;  // filled when the guide is removed

    void FingerGuideDestroy();
    bool removing() const { return removing_; }

private:
    bool removing_ = false;
};

class FingerGuideClick : public FingerGuide {
    ENGINE_COMPONENT(FingerGuideClick)
public:
    float delay = 1;  // seconds from the guide's start until it shows
    engine::Ref<engine::GameObject> finger, fingerPoint, circular1, circular2;

    void Read(engine::Fields& f) override;
    void Start() override;
    void FingerGuideShow();
    engine::Seq FingerGuideTweenPlay();
};

// One hand of a slide guide (an object of the guide's, listed in its `myFinger`).
class MyFinger : public engine::Component {
    ENGINE_COMPONENT(MyFinger)
public:
    engine::Ref<engine::GameObject> hand;             // moves from its place to the target
    engine::Ref<engine::TweenPosition> depthTween;    // presses the finger part down
    engine::Ref<engine::GameObject> finger, fingerPoint;

    void Read(engine::Fields& f) override;
};

class FingerGuideSlide : public FingerGuide {
    ENGINE_COMPONENT(FingerGuideSlide)
public:
    engine::Vec2 toPosition{};  // local target of every hand
    float depth = 3;            // how far the press-down moves the finger (local y)
    float duration = 1;         // seconds of the slide and of the press-down
    std::vector<engine::Ref<MyFinger>> myFinger;

    void Read(engine::Fields& f) override;
    void Start() override;
    void FingerGuideShow();
    engine::Seq FingerGuideTweenPlay();
    void TipResetting();
};

}  // namespace game
