#pragma once
// One island panel of the map: its level buttons, the paths between them, its buildings,
// and the light ball that travels a path to open the next level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"

namespace game {

class SelectLevelSlide;
class LevelButton;
class BuildingTween;
class MyPathMove;

class ThemeIsland : public engine::Component {
    ENGINE_COMPONENT(ThemeIsland)

public:
    engine::Ref<SelectLevelSlide> selectLevelSlide;
    int sceneTheme = 1;                                   // island 1–6
    engine::Ref<engine::GameObject> lightEffect;          // highlight of an untouched island
    std::vector<engine::Ref<LevelButton>> levelButtons;   // index i is level i + 1
    std::vector<engine::Ref<BuildingTween>> buildingTweens;
    std::vector<engine::Ref<MyPathMove>> pathMove;        // index i leads from level i + 1 to i + 2
    bool haveDinosaur = false;

    void Read(engine::Fields& f) override;

    void CheckIslandButton();
    // The island's buildings squash one after another (the marker cheers first).
    void BuildingTweens();
    int buttonCount() const { return int(levelButtons.size()); }
    // The highest open level after finishing level `highest` on an island of `count` levels:
    // the next one, and past it when that is a battle level (5 or 10) with a level behind it.
    static int OpenedBy(int highest, int count);

    // Seconds the ball waits before it sets off, and then for its path, per leg.
    static constexpr double kBallStartWait = 0.5;
    static constexpr double kBallPathWait = 1.5;

private:
    // The ball from level m to m + 1, lighting m + 1; then on until it lights level `last`.
    engine::Seq BallPathMove(int m, int last);
    engine::Seq IE_BuildingTweens();
    engine::SeqHandle buildingsSeq_;
};

}  // namespace game
