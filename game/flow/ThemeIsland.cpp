#include "game/flow/ThemeIsland.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/GameData.h"
#include "game/effects/BuildingTween.h"
#include "game/effects/MyPathMove.h"
#include "game/flow/LevelButton.h"
#include "game/flow/SelectLevelSlide.h"
#include "game/flow/SelectLevelManage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ThemeIsland);

void ThemeIsland::Read(engine::Fields& f) {
    f.Ref("selectLevelSlide", selectLevelSlide);
    f.Read("sceneTheme", sceneTheme);
    f.Ref("lightEffect", lightEffect);
    f.Ref("levelButtons", levelButtons);
    f.Ref("buildingTweens", buildingTweens);
    f.Ref("pathMove", pathMove);
    f.Read("haveDinosaur", haveDinosaur);
    if (sceneTheme < 1 || sceneTheme > 6) f.Fail("sceneTheme", "an island is numbered 1 to 6");
}

void ThemeIsland::CheckIslandButton() {
    const int t = sceneTheme;
    const int c = GameData::GetBoxSceneTheme();
    const int L = GameData::GetBoxThemeLevel();
    const int M = GameData::GetMaxBoxThemeLevel(t);
    const int count = buttonCount();

    auto* map = SelectLevelManage::instance();
    if (GameData::GetEnterGameNumber() > 1 && c == t && map && map->dinosaurFlagTran && L - 1 < count) {
        LevelButton* b = levelButtons[size_t(L - 1)].get();
        if (b && b->buttonBodyGo) {
            map->dinosaurFlagTran->SetParent(b->buttonBodyGo.get(), false);
            map->dinosaurFlagTran->transform().SetLocalPosition({0, 0, 0});
            haveDinosaur = true;
        }
    }

    if (lightEffect) lightEffect->SetActive(M == 1);

    for (int i = 0; i < M && i < count; ++i) {
        LevelButton* b = levelButtons[size_t(i)].get();
        if (b && M >= b->boxLevel) b->ButtonRevive(0.02f);
    }

    if (GameData::GetBoolAddMaxThemeLevel(t)) {
        // The whole opening is stored the moment the flag is taken, in one step with taking
        // it: the ball only shows it, so a child who leaves the map while the ball travels
        // (or a kill at any moment) never loses a level it opened.
        const int opened = OpenedBy(M, count);
        GameData::Batch opening;
        GameData::SetBoolAddMaxThemeLevel(t, false);
        if (opened > M) GameData::SetMaxBoxThemeLevel(t, opened);
        opening.Commit();
        if (opened > M) StartSequence(BallPathMove(M, opened));
    }
    MarkDoneLevels();
}

bool ThemeIsland::LevelDone(int level, int highest, bool battlePlayed, bool battle) {
    // A battle opens with the box level after it, so only a battle fought counts as done.
    return battle ? battlePlayed : level < highest;
}

void ThemeIsland::MarkDoneLevels() {
    const int highest = GameData::GetMaxBoxThemeLevel(sceneTheme);
    for (auto& ref : levelButtons) {
        LevelButton* b = ref.get();
        if (!b) continue;
        const bool played = b->isPkButton && GameData::GetBasic_DetailAllTopicCount(GameData::ThemeLevel(sceneTheme, b->boxLevel)) > 0;
        b->SetDone(LevelDone(b->boxLevel, highest, played, b->isPkButton));
    }
}

int ThemeIsland::OpenedBy(int highest, int count) {
    if (highest >= count) return highest;
    int opened = highest + 1;
    // A battle level just opened: the box level after it opens too, so a battle never blocks the way.
    while (opened < count && opened % 5 == 0) ++opened;
    return opened;
}

engine::Seq ThemeIsland::BallPathMove(int m, int last) {
    engine::Ref<engine::GameObject> ball;  // a handle: the map may go while the ball waits
    if (auto* map = SelectLevelManage::instance()) ball = map->lightBallTran;
    if (ball) ball->SetParent(&gameObject(), true);
    co_await engine::Wait(kBallStartWait);
    if (ball && m - 1 >= 0 && m - 1 < int(pathMove.size()) && pathMove[size_t(m - 1)])
        pathMove[size_t(m - 1)]->PathMove(*ball);
    co_await engine::Wait(kBallPathWait);
    if (m < buttonCount() && levelButtons[size_t(m)]) levelButtons[size_t(m)]->ButtonRevive(0.2f);
    // On along the levels the opening stored (past a battle level to the box level after it).
    if (m + 1 < last) StartSequence(BallPathMove(m + 1, last));
}

void ThemeIsland::BuildingTweens() {
    StopSequence(buildingsSeq_);  // a new run replaces the old; the ball goes on
    buildingsSeq_ = StartSequence(IE_BuildingTweens());
}

engine::Seq ThemeIsland::IE_BuildingTweens() {
    if (haveDinosaur && SelectLevelManage::instance()) SelectLevelManage::instance()->DinosaurHappyPlay();
    for (auto& b : buildingTweens) {
        co_await engine::Wait(0.14);
        if (b) b->ClickTween();
    }
}

}  // namespace game
