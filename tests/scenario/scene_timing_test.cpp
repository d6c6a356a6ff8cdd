// How long a child waits from a tap to the next scene: the loader's own delay and fades, and
// the second the loading scene is shown, plus at most 0.3 s. The loading work (building the next
// scene's objects and reading its pictures) is done while the loading scene is up, so a slow
// build is made here (a few objects a frame) to show that it no longer adds to the wait.
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/app/App.h"
#include "game/flow/MgrLevel.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

TEST_F(Scenario, FromATapOnTheMenuTheNextSceneComesWithinTheLoadersOwnTimesAndAFraction) {
    struct Case {
        const char* button;
        const char* scene;
    } cases[] = {{"Islands", "selectlevel"}, {"Garage", "carport"}};
    // The menu's buttons wait 1 s, then the loading screen: fade out (a full fade is a third of
    // a second), the loading scene for 1 s, fade out again.
    const double own = 1.0 + 1.0 / 3 + 1.0 + 1.0 / 3;
    const int saved = engine::Runtime::sceneObjectsPerFrame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        double waited[2] = {};
        for (int slow = 0; slow < 2; ++slow) {
            ASSERT_NO_FATAL_FAILURE(Open("selectgame"));
            Run(0.5);
            TapObject(Find(c.button));
            const double tapAt = engine::Time::time();
            EXPECT_TRUE(RunUntilScene("Loading", 4));
            // Slow: one top object a frame, so the map takes a third of a second to build.
            if (slow) engine::Runtime::sceneObjectsPerFrame = 1;
            EXPECT_TRUE(RunUntilScene(c.scene, 8));
            waited[slow] = engine::Time::time() - tapAt;
            engine::Runtime::sceneObjectsPerFrame = saved;
            EXPECT_LE(waited[slow], own + 0.3);
            EXPECT_GE(waited[slow], own) << "the loader's own times stay";
            EXPECT_EQ(ScenesSeen(), (std::vector<std::string>{"selectgame", "Loading", c.scene}));
            runner.reset();
        }
        EXPECT_NEAR(waited[1], waited[0], 1.0 / 60 + 1e-6) << "the building is done while the loading scene shows";
    }
}

}  // namespace
