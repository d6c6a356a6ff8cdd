#pragma once
// Moves an object along a path of way points (the positions of other objects) with the
// tween library's path tween: the mode menu's airship, the island map's light ball.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace game {

class MyPathMove : public engine::Component {
    ENGINE_COMPONENT(MyPathMove)

public:
    bool isStartOnPath = true;
    std::vector<engine::Ref<engine::GameObject>> paths;  // their local positions are the way points
    std::vector<engine::Vec3> pathsPos;
    engine::PathType pathType = engine::PathType::Linear;
    int resolution = 10;
    engine::Color pathColor = engine::Color::Clear();  // shown by editing aids only
    float duration = 1.5f;
    float delay = 0;
    int loopTime = 1;
    engine::Ease ease = engine::Ease::Linear;
    engine::LoopType loopType = engine::LoopType::Yoyo;
    engine::TweenUpdate updateType = engine::TweenUpdate::Normal;
    engine::PathMode pathMode = engine::PathMode::Ignore;
    float towardsRatio = 0;

    void Read(engine::Fields& f) override;
    engine::TweenHandle PathMove(engine::GameObject& target);
};

}  // namespace game
