// Screenshots of the island map (every island) and of one machine assembly per island, at 4:3
// and 16:9, written to <build>/screenshots/ for people to look at.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <set>

#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "scenario/ScenarioFixture.h"
#include "scenario/ShotCheck.h"

using namespace scenario;
using game::App;
using game::GameData;

namespace {


// Each test opens the menu at the wanted screen size, fills GameData, loads a scene through
// MgrLevel and runs it to a chosen moment before Shoot takes the picture. Shoot asks for the
// screenshot, steps one frame so that it gets drawn, then reads the file back to check its size
// and that it is not blank. The assembly tests reuse the same fixture and parameters with their
// own list of cases.
struct MapShot {
    int island, level, width, height;
};

class MapShots : public Scenario, public ::testing::WithParamInterface<MapShot> {
protected:
    // Opens the menu at a screen size, with screenshots.
    void OpenAt(int width, int height) {
        OpenSized("selectgame", width, height, true);
    }
    void Shoot(const std::string& name, int width, int height) {
        auto file = ShotFolder() / name;
        // This only asks for the picture; it is taken when the next frame is drawn, so the step
        // below must come before the file is read.
        ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
        runner->Step();
        int w = 0, h = 0;
        // Also fills `w` and `h` from the file, so it has to run before the size checks. A blank
        // screen would have a single colour.
        EXPECT_GE(DistinctColours(file, w, h), 8) << file;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
};

TEST_P(MapShots, TheMapShowsTheIsland) {
    const MapShot& s = GetParam();
    OpenAt(s.width, s.height);
    GameData::SetEnterGameNumber(2);
    GameData::SetBoxSceneTheme(s.island);
    GameData::SetBoxThemeLevel(s.level);
    // Keeps the newest level two ahead of the current one: level 13 gives 15.
    GameData::SetMaxBoxThemeLevel(s.island, s.level + 2);
    ASSERT_TRUE(App::MgrLevel().Load("selectlevel", 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene("selectlevel", 3));
    Run(1.5);
    // Island and size make the name unique, as in map_island_1_1024x768.png. The level is left
    // out, so two cases that differ only in level would overwrite each other.
    Shoot("map_island_" + std::to_string(s.island) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png",
          s.width, s.height);
}

INSTANTIATE_TEST_SUITE_P(Islands, MapShots,
                         ::testing::Values(MapShot{1, 3, 1024, 768}, MapShot{2, 6, 1024, 768}, MapShot{3, 9, 1024, 768},
                                           MapShot{4, 11, 1024, 768}, MapShot{5, 2, 1024, 768}, MapShot{6, 13, 1024, 768},
                                           MapShot{1, 3, 1280, 720}, MapShot{2, 6, 1280, 720}, MapShot{3, 9, 1280, 720},
                                           MapShot{4, 11, 1280, 720}, MapShot{5, 2, 1280, 720}, MapShot{6, 13, 1280, 720}));

// A suite of its own, because googletest ties a parameter list to the suite name and these cases
// need other levels.
class AssemblyShots : public MapShots {};

TEST_P(AssemblyShots, ThePilesFlyIntoTheMachine) {
    const MapShot& s = GetParam();
    OpenAt(s.width, s.height);
    GameData::SetBoxSceneTheme(s.island);
    GameData::SetBoxThemeLevel(s.level);
    // Above every level in the list below, so each case is a replay.
    GameData::SetMaxBoxThemeLevel(s.island, 15);
    const std::vector<std::vector<engine::Vec2>> shapes = {
        {{0, 0}, {1.5f, 0}, {3, 0}},
        {{0, 0}, {1.5f, 0}, {0, 1.5f}, {1.5f, 1.5f}},
        {{0, 0}},
        {{0, 0}, {1.5f, 0}, {3, 0}, {4.5f, 0}, {0, 1.5f}, {1.5f, 1.5f}, {3, 1.5f}},
        {{0, 0}, {0, 1.5f}, {0, 3}, {1.5f, 0}, {3, 0}}};
    // Copied by index, so there must not be more shapes than GameData has piles.
    for (size_t i = 0; i < shapes.size(); ++i) GameData::MathBoxesLocalPosition[i] = shapes[i];
    const std::string scene = "machineassemble_" + std::to_string(s.island);
    ASSERT_TRUE(App::MgrLevel().Load(scene, 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene(scene, 3));
    Run(4.6);  // three piles are up, the smoke rises
    Shoot("assemble_" + std::to_string(s.island) + "_level_" + std::to_string(s.level) + "_" + std::to_string(s.width) +
              "x" + std::to_string(s.height) + ".png",
          s.width, s.height);
    // One missing sprite would hardly change the colour count, so the log is checked as well.
    EXPECT_EQ(LogCount("There is no sprite"), 0);
}

// The levels spread over all three machines: 3 builds part 2 of machine 0, 7 part 1 of machine 1,
// and 14 part 3 of machine 2.
INSTANTIATE_TEST_SUITE_P(Islands, AssemblyShots,
                         ::testing::Values(MapShot{1, 3, 1024, 768}, MapShot{2, 7, 1024, 768}, MapShot{3, 12, 1024, 768},
                                           MapShot{4, 13, 1280, 720}, MapShot{5, 8, 1024, 768}, MapShot{6, 14, 1280, 720}));

}  // namespace
