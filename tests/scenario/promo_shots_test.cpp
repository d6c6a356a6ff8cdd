// Screenshots of the promotion's button and panel, the rating prompts and the parent gate in
// every language at 4:3 and 16:9, written to <build>/screenshots/ for people to look at.
#include "engine/platform/CommandLine.h"
#include "game/app/GameData.h"
#include "game/promo/Rate.h"
#include "scenario/PromoFixture.h"
#include "scenario/ShotCheck.h"
#include "support/TestHttpServer.h"

using namespace scenario;
using game::App;

namespace {

// One look is a language on a screen size. Only the language and the width go into the file and
// test names, so two looks in one language need different widths or the later picture overwrites
// the earlier.
struct Look {
    const char* lang;
    int width, height;
};

class PromoShots : public PromoScenario, public ::testing::WithParamInterface<Look> {
protected:
    // The hook only takes the order for a picture, so the frame stepped after it must be drawn
    // before the file is read back. At least four colours rule out a blank picture.
    void Shot(const std::string& what) {
        const Look& look = GetParam();
        const auto file = ShotFolder() / ("promo_" + what + "_" + look.lang + "_" + std::to_string(look.width) + ".png");
        ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
        runner->Step();  // taken when the next frame is drawn
        int w = 0, h = 0;
        EXPECT_GE(DistinctColours(file, w, h), 4) << file;
        EXPECT_EQ(w, look.width);
    }
};

TEST_P(PromoShots, MenuPanelGateAndDialog) {
    const Look& look = GetParam();
    engine::CommandLine::Set("lang", look.lang);
    testing_support::TestHttpServer server(testing_support::TestHttpServer::Mode::Serve,
                                           PromoFiles(PromoConfig(0, {3, 5, 7}, {3, 5, 7})));
    OpenSized("selectgame", look.width, look.height, true);
    Run(1);
    // The base is filled in after the menu has opened once, so the menu is visited again to ask
    // this server.
    App::MgrConfig()._AdUrlGoogle = server.Url("/ad/");
    game::GameData::SetRateInterval(2);
    Visit("selectgame", 1.5);
    Shot("menu");

    auto* button = FindComponent<game::AdButton>();
    ASSERT_TRUE(button && button->_Button && button->_Button->activeInHierarchy());
    TapObject(button->_Button.get());
    Settle(2);
    Shot("panel");

    // The gate is asked for directly, with an empty callback, so no store page opens. It is closed
    // again before the next scene is visited.
    game::ParentGate::Ask(*button, [] {});
    Run(0.5);
    Shot("gate");
    game::ParentGate::Close();

    game::GameData::SetCenterRateInterval(3);
    Visit("selectlevel", 1.5);
    Shot("dialog");
    engine::CommandLine::Clear();
}

INSTANTIATE_TEST_SUITE_P(Languages, PromoShots,
                         ::testing::Values(Look{"en", 1024, 768}, Look{"en", 1280, 720}, Look{"zh-Hans", 1024, 768},
                                           Look{"zh-Hans", 1280, 720}, Look{"zh-Hant", 1024, 768}, Look{"zh-Hant", 1280, 720},
                                           Look{"ja", 1024, 768}, Look{"ja", 1280, 720}, Look{"ko", 1024, 768},
                                           Look{"ko", 1280, 720}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "zh-Hans" at 1024 becomes "zh_Hans_1024".
                             std::string n = std::string(info.param.lang) + "_" + std::to_string(info.param.width);
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
