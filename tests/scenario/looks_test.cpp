// What a child sees going wrong in a screenshot, checked on the bounds of what is drawn: a mark
// hidden under the board it belongs to, a machine over a life bar, a barrier left on behind the
// summary, an airship across the sun. Each case also writes its screenshot for people to look at.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UIWidget.h"
#include "game/battle/BattleFixtures.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicFormula.h"
#include "game/battle/MachineCar.h"
#include "game/battle/MachinePKManage.h"
#include "game/app/GameData.h"
#include "game/app/App.h"
#include "game/battle/BasicPKManage.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectGameManage.h"
#include "game/teach/TeachManage.h"
#include "scenario/LabelFaults.h"
#include "scenario/ScenarioFixture.h"
#include "scenario/ShotCheck.h"

using namespace scenario;

namespace {

bool DrawnAbove(const engine::Renderer& a, const engine::Renderer& b) {
    return a.sortingLayerRank() > b.sortingLayerRank() ||
           (a.sortingLayerRank() == b.sortingLayerRank() && a.sortingOrder() > b.sortingOrder());
}

bool Shown(const engine::Renderer& r) {
    if (!r.gameObject().activeInHierarchy() || !r.enabled()) return false;
    if (auto* s = dynamic_cast<const engine::SpriteRenderer*>(&r); s && s->color().a < 0.3f) return false;
    return true;
}

// The renderers drawn above `what` that overlap it (by more than `slack` units each way),
// leaving out its own children.
std::vector<std::string> CoveredBy(const engine::Renderer& what, float slack = 0.05f) {
    std::vector<std::string> out;
    engine::Rect box;
    if (!what.WorldBounds(box)) return {"no bounds"};
    const engine::Rect core{box.xMin + slack, box.yMin + slack, box.xMax - slack, box.yMax - slack};
    std::vector<engine::Renderer*> drawn;
    engine::Runtime::Get().activeScene().FindComponents(drawn);
    for (auto* r : drawn) {
        engine::Rect b;
        if (r == &what || !Shown(*r) || !DrawnAbove(*r, what) || r->gameObject().IsChildOf(&what.gameObject())) continue;
        if (r->WorldBounds(b) && Overlap(core, b)) out.push_back(r->gameObject().Path() + " " + Show(b));
    }
    return out;
}

class Looks : public Scenario {
protected:
    void Shot(const std::string& name) {
        ASSERT_TRUE(engine::Runner::screenshotHook()((ShotFolder() / (name + ".png")).string()));
        runner->Step();
    }
};

// The red mark under a wrong answer shows whole: nothing of the board is drawn over it.
TEST_F(Looks, TheMarkUnderAWrongAnswerIsNotHiddenByTheBoard) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}})
        for (const char* level : {"2-10", "6-5", "1-5"}) {  // two numbers, three, a box picture
            SCOPED_TRACE(level);
            ASSERT_NO_FATAL_FAILURE(OpenSized("battleboard", w, h, true));
            Run(0.1);
            auto* board = Find("TopicBoard_Basic")->GetComponent<game::TopicBoard_Basic>();
            ASSERT_NE(board, nullptr);
            board->SetLevel(level);
            Run(2.2);
            ASSERT_TRUE(board->buttonCanPress);
            int wrong = 0;
            while (board->buttonNumbers[size_t(wrong)] == board->rightNumber) ++wrong;
            TapObject(&board->topicButtons[size_t(wrong)]->gameObject());
            Run(0.5);
            auto* mark = board->topicFormula->hintWrong->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(mark, nullptr);
            ASSERT_NEAR(engine::UIRect::AlphaOf(*board->topicFormula->hintWrong), 1, 1e-3);
            EXPECT_EQ(CoveredBy(*mark), std::vector<std::string>{});
            // Under the answer, whichever layout the question has.
            engine::Rect m, a;
            ASSERT_TRUE(mark->WorldBounds(m) && board->topicFormula->answer->WorldBounds(a));
            EXPECT_NEAR((m.xMin + m.xMax) / 2, (a.xMin + a.xMax) / 2, 0.05f);
            EXPECT_LT(m.yMax, (a.yMin + a.yMax) / 2);
            Shot(std::string("wrong_mark_") + level + "_" + std::to_string(w) + "x" + std::to_string(h));
            runner.reset();
        }
}

// The machine that comes out of the teaching scene's present stands clear of the player's life
// bar, which is still shown above the player's machine.
TEST_F(Looks, ThePresentsMachineLeavesThePlayersLifeBarInView) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
        ASSERT_NO_FATAL_FAILURE(OpenSized("teach", w, h, true));
        Run(0.5);
        auto* teach = engine::Runtime::Get().activeScene().FindComponent<game::TeachManage>(true);
        ASSERT_NE(teach, nullptr);
        teach->StartCarPKShow();
        Run(6);
        auto* battle = game::MachinePKManage::instance();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(battle->playerMachineCar && battle->playerMachineCar->lifeGridUI);
        teach->StartPresentMachineUnlock();
        Run(4.5);
        ASSERT_TRUE(teach->canClickBox);
        runner->Tap({float(w) / 2, float(h) / 2});
        Run(1.2);
        ASSERT_TRUE(teach->machineCar->activeSelf());
        Shot("present_opened_" + std::to_string(w) + "x" + std::to_string(h));
        std::vector<engine::Renderer*> bar, gift;
        battle->playerMachineCar->lifeGridUI->GetComponentsInChildren(bar);
        teach->machineCar->GetComponentsInChildren(gift);
        ASSERT_FALSE(bar.empty());
        ASSERT_FALSE(gift.empty());
        for (auto* cell : bar) {
            engine::Rect c, g;
            if (!Shown(*cell) || !cell->WorldBounds(c)) continue;
            for (auto* part : gift) {
                if (!Shown(*part) || !part->WorldBounds(g)) continue;
                EXPECT_FALSE(Overlap(c, g)) << cell->gameObject().Path() << " " << Show(c) << " under " << part->gameObject().Path() << " " << Show(g);
            }
        }
        runner.reset();
    }
}

// The menu's airship flies its whole way there and back clear of the sun and of the two
// buttons at the top corners.
TEST_F(Looks, TheMenuAirshipNeverCrossesTheSunOrTheCornerButtons) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
        ASSERT_NO_FATAL_FAILURE(OpenSized("selectgame", w, h));
        Run(0.5);
        auto* menu = engine::Runtime::Get().activeScene().FindComponent<game::SelectGameManage>();
        ASSERT_TRUE(menu && menu->airship);
        std::vector<engine::Renderer*> ship, others;
        menu->airship->GetComponentsInChildren(ship);
        for (const char* name : {"Sun", "Report", "Settings"}) {
            auto* go = Find(name);
            ASSERT_NE(go, nullptr) << name;
            go->GetComponentsInChildren(others);
        }
        ASSERT_FALSE(ship.empty());
        int faults = 0;
        for (int step = 0; step < 130 && faults < 3; ++step) {  // 13 s: its way there (back is the same way)
            Run(0.1);
            for (auto* a : ship) {
                engine::Rect ra, rb;
                if (!Shown(*a) || !a->WorldBounds(ra)) continue;
                for (auto* b : others) {
                    if (!Shown(*b) || !b->WorldBounds(rb)) continue;
                    if (b->gameObject().name() == "Sun") {
                        // Only the sun's face and rays: its soft glow (out to 2.3 units) may be crossed.
                        const float cx = (rb.xMin + rb.xMax) / 2, cy = (rb.yMin + rb.yMax) / 2, r = 1.4f;
                        rb = {cx - r, cy - r, cx + r, cy + r};
                    }
                    if (!Overlap(ra, rb)) continue;
                    ADD_FAILURE() << "at " << step * 0.1 << " s " << a->gameObject().Path() << " " << Show(ra) << " over "
                                  << b->gameObject().Path() << " " << Show(rb);
                    ++faults;
                }
            }
        }
        runner.reset();
        ASSERT_NO_FATAL_FAILURE(OpenSized("selectgame", w, h, true));
        Run(7);  // the airship passes below the sun
        Shot("menu_airship_" + std::to_string(w) + "x" + std::to_string(h));
        runner.reset();
    }
}

// A machine pushed into the laser barrier ends the battle; the summary that follows is not
// crossed by the beam.
TEST_F(Looks, TheLaserBarrierDoesNotCrossTheSummary) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
        ASSERT_NO_FATAL_FAILURE(OpenSized("battlefield", w, h, true, 4));
        game::GameData::SetBoxSceneTheme(1);
        game::GameData::SetBoxThemeLevel(5);
        game::GameData::PlayerMachineName = "machinecar_1";
        ASSERT_TRUE(game::App::MgrLevel().Load("pkscene_1", 0, game::LoadType::LoadingCacheStreamFadeInAsync));
        ASSERT_TRUE(RunUntilScene("pkscene_1", 20));
        auto* battle = dynamic_cast<game::BasicPKManage*>(game::MachinePKManage::instance());
        ASSERT_NE(battle, nullptr);
        Run(3);
        auto& enemy = battle->enemyMachineCar->transform();
        enemy.SetPosition({16.8f, enemy.position().y, 0});
        Run(1.0);
        Shot("laser_caught_" + std::to_string(w) + "x" + std::to_string(h));
        Run(5);
        ASSERT_TRUE(battle->summarizeUI->activeInHierarchy());
        Shot("laser_summary_" + std::to_string(w) + "x" + std::to_string(h));
        // No beam or beam end is left shining anywhere on the screen.
        std::vector<game::LaserEvent*> barriers;
        engine::Runtime::Get().activeScene().FindComponents(barriers);
        ASSERT_EQ(barriers.size(), 2u);
        for (auto* b : barriers) {
            EXPECT_FALSE(b->lineRenderer->enabled() && b->lineRenderer->gameObject().activeInHierarchy()) << b->gameObject().Path();
            EXPECT_FALSE(b->endLaserAnim->gameObject().activeInHierarchy()) << b->gameObject().Path();
        }
        runner.reset();
    }
}

// At 16:9 the sea band along the islands' feet reaches past both screen edges, also with the
// strip pulled its 5 units past the first or the last island: its ends are never in view.
TEST_F(Looks, TheMapsSeaBandNeverEndsOnScreen) {
    ASSERT_NO_FATAL_FAILURE(OpenSized("selectlevel", 1280, 720));
    Run(0.2);
    const float halfWidth = 7.5f * 1280 / 720, pull = 5, spacing = 23;
    auto band = [&](int island) {
        engine::Rect r{};
        auto* go = Find("Strip/Island " + std::to_string(island) + "/Sea Surface");
        EXPECT_NE(go, nullptr) << island;
        if (go) {
            EXPECT_TRUE(go->GetComponent<engine::Renderer>()->WorldBounds(r));
        }
        return r;
    };
    const float strip = Find("Strip")->transform().position().x;
    EXPECT_LE(band(1).xMin - strip, -halfWidth - pull);
    EXPECT_GE(band(6).xMax - strip, 5 * spacing + halfWidth + pull);
    for (int k = 1; k < 6; ++k) EXPECT_NEAR(band(k).xMax, band(k + 1).xMin, 0.05f) << "the bands meet between islands";
}

}  // namespace
