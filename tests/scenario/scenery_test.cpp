// The moving scenery in the real scenes: the island map's sea lifted where the fish leaps and
// splashing, the menu's duck dunked by a tap and bobbing back up, the battles' clouds.
#include <cmath>
#include <string>

#include "ScenarioFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/effects/Clouds.h"
#include "game/effects/Water.h"

namespace {

using LivingScenery = scenario::Scenario;

float Disturbance(const game::Water& w) {
    float d = 0;
    for (size_t i = 0; i < w._NodeYs.size(); ++i) d += std::fabs(w._Velocities[i]);
    return d;
}

int Children(const engine::GameObject& go, const std::string& name) {
    int n = 0;
    for (auto& c : go.children()) n += c->name() == name && !c->destroyPending();
    return n;
}

TEST_F(LivingScenery, TheFishLeapingOutOfTheMapsSeaSplashesIt) {
    Open("selectlevel");
    ASSERT_TRUE(RunUntilScene("selectlevel", 10));
    auto* sea = Find("Strip/Island 1/Sea Surface");
    ASSERT_NE(sea, nullptr);
    auto* water = sea->GetComponent<game::Water>();
    ASSERT_NE(water, nullptr);
    auto* far = Find("Strip/Island 6/Sea Surface")->GetComponent<game::Water>();
    Run(0.5);
    EXPECT_GT(water->simulatedNodes(), 0) << "the sea on screen moves";
    EXPECT_EQ(far->simulatedNodes(), 0) << "the last island's sea, far off, is frozen";
    const float calm = Disturbance(*water);
    bool splashed = false;
    for (int i = 0; i < 90 && !splashed; ++i) {  // the fish leaps after a second
        Run(1.0 / 60);
        splashed = Children(*sea, "WaterSplash") > 0;
    }
    ASSERT_TRUE(splashed) << "the leap throws up spray";
    // The fish leaps at x 7.9 of its island: the surface is kicked there (the first island's
    // band reaches out of view to the left, so its own middle is not the island's).
    const float leapX = 7.9f - sea->transform().localPosition().x;
    const int node = int(std::lround((leapX - water->_NodeXs.front()) / water->m_EdgeUnit));
    EXPECT_GT(std::fabs(water->_Velocities[size_t(node)]) + std::fabs(water->_NodeYs[size_t(node)] - water->_Tops[size_t(node)]),
              0.05f);
    EXPECT_GT(Disturbance(*water), calm);
}

TEST_F(LivingScenery, ATapDunksTheMenusDuckWhichBobsBackUpWithASplash) {
    Open("selectgame");
    ASSERT_TRUE(RunUntilScene("selectgame", 10));
    Run(1.5);
    auto* duck = Find("Duck");
    ASSERT_NE(duck, nullptr);
    const float rest = duck->transform().position().y;
    const size_t soundsBefore = runner->Report()["sounds"].size();
    TapObject(duck);
    Run(0.25);
    EXPECT_LT(duck->transform().position().y, rest - 0.1f) << "pushed under";
    Run(3);
    EXPECT_NEAR(duck->transform().position().y, rest, 0.15f) << "floats back to where it rested";
    EXPECT_NEAR(duck->transform().position().x, 2.8f, 1.0f) << "and stays in its gap between the buttons";
    EXPECT_GT(runner->Report()["sounds"].size(), soundsBefore) << "the water splashes";
    EXPECT_EQ(SceneName(), "selectgame") << "the tap opened nothing";
}

TEST_F(LivingScenery, BattleCloudsStayAboutTheCamera) {
    Open("pkscene_2");
    ASSERT_TRUE(RunUntilScene("pkscene_2", 10));
    Run(20);
    auto* clouds = Find("Clouds");
    ASSERT_NE(clouds, nullptr);
    const float camX = engine::Camera::main()->transform().position().x;
    for (auto& c : clouds->children()) {
        auto* move = c->GetComponent<game::CloudSmartMove>();
        ASSERT_NE(move, nullptr);
        EXPECT_LE(std::fabs(c->transform().position().x - camX), move->_MoveWidth / 2 + 0.5f) << c->name();
    }
}

}  // namespace
