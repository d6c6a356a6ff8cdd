// Screenshots of the start-up road, written to <build>/screenshots/ for people to look at,
// with a check that each one shows a full, non-blank screen.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <set>

#include "scenario/ScenarioFixture.h"
#include "scenario/ShotCheck.h"

using namespace scenario;

namespace {


struct Shot {
    const char* scene;
    double at;
    const char* file;
};

class StartupShots : public Scenario, public ::testing::WithParamInterface<Shot> {};

TEST_P(StartupShots, ShowAFullPicture) {
    const Shot& shot = GetParam();
    Open(shot.scene, true);
    ASSERT_TRUE(engine::Runner::screenshotHook()) << "a run that wants screenshots renders";
    Run(shot.at);
    auto file = ShotFolder() / shot.file;
    ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
    runner->Step();  // taken when the next frame is drawn
    int w = 0, h = 0;
    EXPECT_GE(DistinctColours(file, w, h), 8) << file;
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

INSTANTIATE_TEST_SUITE_P(Road, StartupShots,
                         ::testing::Values(Shot{"splash", 1.5, "splash.png"}, Shot{"logo", 2.5, "logo.png"},
                                           Shot{"title", 3.0, "title.png"}, Shot{"selectgame", 1.5, "selectgame.png"},
                                           Shot{"Loading", 0.8, "loading.png"}),
                         [](const auto& info) {
                             std::string n = info.param.scene;
                             return n;
                         });

}  // namespace
