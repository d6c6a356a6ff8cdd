// Screenshots of the start-up road, written to <build>/screenshots/ for people to look at,
// with a check that each one shows a full, non-blank screen.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <set>

#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

std::filesystem::path ShotFolder() {
    auto dir = testing_support::BuiltAssets().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// How many distinct colours a coarse grid of the picture holds: a blank or one-colour
// screen has one or two.
int DistinctColours(const std::filesystem::path& file, int& w, int& h) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    std::set<std::uint32_t> colours;
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; y += s->h / 16)
        for (int x = 0; x < s->w; x += s->w / 16) {
            std::uint8_t* p = px + y * s->pitch + x * 4;
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));  // RGB only
        }
    SDL_FreeSurface(s);
    return int(colours.size());
}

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
