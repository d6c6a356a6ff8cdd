// The promotion on the real mode menu against a web server on 127.0.0.1: what is asked, what
// is shown, what is opened (only after the parent gate), and how a bad server is survived.
#include <algorithm>
#include <set>

#include "engine/analytics_server.h"
#include "engine/assets/Download.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenario/PromoFixture.h"
#include "support/TestHttpServer.h"

using namespace scenario;
using game::AdButton;
using game::AdItem;
using game::AdView;
using game::App;
using testing_support::TestHttpServer;

namespace {

// Served lists include it to show that the game never promotes itself.
constexpr int kOwn = 20;  // the game's id in the shipped root template

// Each test starts a server with the files it needs, opens the menu against it, then reads the
// button, the panel and the server's record of requests.
class Promo : public PromoScenario {
protected:
    // The menu first opens with whatever base is set, and the second visit is the one that asks
    // `base`. The base must end in a slash, since names such as AdConfig.json are put straight
    // after it. The server has to be running before this call.
    void OpenWith(const std::string& base) {
        Open("selectgame");
        App::MgrConfig()._AdUrlGoogle = base;
        Visit("selectgame");
    }
    AdButton* Button() const { return FindComponent<AdButton>(); }
    // False both when the menu has no button component and when the button is hidden, so a test
    // that needs the difference checks Button() first.
    bool ButtonShown() const { return Button() && Button()->_Button && Button()->_Button->activeInHierarchy(); }
    // Keeps the order of the children, so that item i can be compared with entry i of the chosen
    // list. Children without an AdItem are passed over, and with no panel open the result is
    // empty. The pointers are good only while the panel stands.
    std::vector<AdItem*> Items() const {
        std::vector<AdItem*> out;
        if (auto* view = FindComponent<AdView>())
            for (const auto& go : view->_MoveView->children())
                if (auto* item = go->GetComponent<AdItem>()) out.push_back(item);
        return out;
    }
    // The configuration's own path has no "/Texture/" in it and is not counted.
    static size_t Pictures(const TestHttpServer& server) {
        size_t n = 0;
        for (const auto& p : server.paths()) n += p.find("/Texture/") != std::string::npos;
        return n;
    }
};

TEST_F(Promo, AsShippedTheMenuAsksNoServerAndShowsNoButton) {
    Open("selectgame");
    Run(2);
    const App& app = App::MgrConfig();
    for (const std::string* base : {&app._AdUrlGoogle, &app._AdUrlAmazon, &app._AdUrlHuaWei, &app._AdUrlAppleCN, &app._AdUrlApple})
        EXPECT_TRUE(base->empty()) << "a shipped server base: " << *base;
    // The component must be there, or the hidden button below would prove nothing.
    ASSERT_NE(Button(), nullptr);
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(AdView::AdUrlRoot.empty()) << "nothing was asked";
    EXPECT_FALSE(AdView::Message);
}

TEST_F(Promo, RandomModeWithFiveAppsTheGameAmongThemShowsThreeOthersAndOpensOnlyAfterTheGate) {
    // Mode 1 draws from the five apps, and the fixed list stays empty. Without the game itself
    // four are left, of which three are chosen. Which three is open, so the checks below go by
    // RandomList and not by fixed ids.
    TestHttpServer server(TestHttpServer::Mode::Serve, PromoFiles(PromoConfig(1, {3, 5, kOwn, 7, 9}, {})));
    OpenWith(server.Url("/ad/"));
    ASSERT_TRUE(ButtonShown()) << nlohmann::json(Faults(0)).dump();
    const auto& list = AdView::RandomList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::count(list.begin(), list.end(), kOwn), 0);
    EXPECT_EQ(Button()->chosen(), list.front());
    EXPECT_EQ(server.Count("/ad/Texture/button" + std::to_string(list.front()) + ".png"), 1u);
    // The button picture at half its size, in interface units.
    auto* renderer = Button()->_Button->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(renderer && renderer->sprite());
    const int pngWidth = renderer->sprite()->texture->width();
    // A picture 200 pixels wide has to measure 100 interface units, turned into world units by
    // kWorldPerUi.
    EXPECT_NEAR(renderer->sprite()->size().x, pngWidth / 2.0f * game::kWorldPerUi, 1e-4);

    TapObject(Button()->_Button.get());
    Settle(2);
    const auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(items[i]->loaded());
        EXPECT_EQ(items[i]->m_Message.AppID, list[i]) << "in the order chosen";
    }
    // Opening the panel adds three requests to the button's one; the button's picture is not
    // fetched again.
    EXPECT_EQ(Pictures(server), 4u) << "the button and three pictures, each once";

    TapObject(&items[0]->gameObject());
    Run(0.5);
    const std::string event = "onclick_app" + std::to_string(list[0]);
    // The tap is counted when it is made, before the gate is passed.
    EXPECT_EQ(AnalyticsCount(event), 1);
    EXPECT_TRUE(game::ParentGate::Open());
    EXPECT_TRUE(opened.empty()) << "nothing leaves before the gate";
    HoldGate();
    // Comparing the whole list also shows that the page was opened only once.
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.example/details?id=app" + std::to_string(list[0])});

    // A finger sliding up scrolls the pictures, and no further than the last one.
    auto* view = FindComponent<AdView>();
    ASSERT_NE(view, nullptr);
    const float top = view->_MoveView->transform().localPosition().y;
    // Moves the finger in ten equal steps with a frame after each, as a real slide would arrive.
    // Screen y grows downwards, so `to` below `from` is a slide up.
    auto slide = [&](float from, float to) {
        runner->Down(0, {512, from});
        runner->Step();
        for (int i = 1; i <= 10; ++i) {
            runner->Move(0, {512, from + (to - from) * float(i) / 10});
            runner->Step();
        }
        runner->Up(0, {512, to});
        runner->Step();
    };
    slide(600, 100);
    // The content follows the finger one to one: 500 of 768 pixels on a view 15 units high is
    // about 9.77 units.
    EXPECT_NEAR(view->_MoveView->transform().localPosition().y - top, 500 * 15.0f / 768, 0.05f);
    // A range above 10 means the first slide of 9.77 units was not cut short by the limit.
    ASSERT_GT(view->scrollRange(), 10.0f) << "three pictures of 400 below a title bar";
    // Another 600 pixels ask for 11.72 units more, about 21.5 in all, and the content has to stop
    // at the range.
    slide(700, 100);
    EXPECT_NEAR(view->_MoveView->transform().localPosition().y, top + view->scrollRange(), 1e-4f);
    // Two slides down ask for about 23.4 units, more than the two upward slides together, so the
    // content must reach the top and be held there.
    slide(100, 700);
    slide(100, 700);
    EXPECT_NEAR(view->_MoveView->transform().localPosition().y, top, 1e-4f) << "nor above the first";
}

TEST_F(Promo, FixedListsSkipTheGameItselfAndOneOtherAppIsCentred) {
    // The first list leaves 7 and 9, so 7 is on the button and the panel holds two. The second
    // leaves nobody and hides the button. The third leaves one app, which stands in the middle.
    struct Case {
        std::vector<int> list;
        std::optional<int> chosen;
        bool centred;
    } cases[] = {{{kOwn, 7, 9}, 7, false}, {{kOwn}, std::nullopt, false}, {{7}, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nlohmann::json(c.list).dump());
        // The promotion keeps state in statics that outlive a scene, so each case starts by
        // clearing what the last one left.
        ResetPromotion();
        TestHttpServer server(TestHttpServer::Mode::Serve, PromoFiles(PromoConfig(0, {7, 9, kOwn}, c.list)));
        OpenWith(server.Url("/ad/"));
        EXPECT_EQ(Button()->chosen(), c.chosen);
        EXPECT_EQ(ButtonShown(), bool(c.chosen));
        if (!c.chosen) {
            EXPECT_EQ(Pictures(server), 0u) << "no picture asked for an app that is not shown";
            continue;
        }
        TapObject(Button()->_Button.get());
        Settle(2);
        auto* view = FindComponent<AdView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->centred(), c.centred);
        const auto items = Items();
        ASSERT_EQ(items.size(), c.centred ? 1u : 2u);
        if (c.centred) {
            // World height 0 is the middle of the view, and a single picture leaves nothing to
            // scroll.
            EXPECT_EQ(items[0]->transform().position().y, 0.0f);
            EXPECT_EQ(view->scrollRange(), 0.0f);
        }
    }
}

TEST_F(Promo, ABadServerLeavesTheButtonHiddenWithOneLineAndTheMenuRunning) {
    const nlohmann::json config = PromoConfig(0, {7, 9}, {7, 9});
    const std::string redirectHttp = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/ad/AdConfig.json\r\nContent-Length: 0\r\n\r\n";
    const std::string redirectFile = "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n";
    // Only the second message is spoilt, with its id as a string, so the fault must name index 1.
    nlohmann::json wrongType = config;
    wrongType["ADItemMessages"][1]["AppID"] = "9";
    std::string huge = PngBytes();  // a header that claims 20000 x 20000 pixels
    // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, highest byte
    // first; 0x4e20 is 20000. The file itself stays small, so its length gives no hint of the size
    // claimed.
    huge[16] = 0, huge[17] = 0, huge[18] = char(0x4e), huge[19] = char(0x20);
    huge[20] = 0, huge[21] = 0, huge[22] = char(0x4e), huge[23] = char(0x20);
    // `files` are served as ordinary replies, `raw` holds complete HTTP replies including the
    // status line, and `slow` names paths that are trickled out. `says` is a piece of the one
    // fault line expected. `wait` is the length of the visit in seconds; the slow case needs 17 to
    // outlast the 15-second limit.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files, raw;
        std::set<std::string> slow;
        const char* says;
        double wait = 2;
    } cases[] = {
        {"down", {}, {}, {}, "could not be fetched", 2},
        {"no configuration", {{"/ad/other.json", "{}"}}, {}, {}, "could not be fetched"},
        {"garbage", {{"/ad/AdConfig.json", "<html>502 Bad Gateway</html>"}}, {}, {}, "AdConfig.json is refused: not JSON"},
        {"a member of the wrong type", {{"/ad/AdConfig.json", wrongType.dump()}}, {}, {}, "ADItemMessages[1].AppID"},
        {"too large", {{"/ad/AdConfig.json", std::string(300 << 10, ' ')}}, {}, {}, "larger than the download limit"},
        {"slow, a byte a second", {}, {}, {"/ad/AdConfig.json"}, "gave up after 15 s", 17},
        {"redirected to http", {}, {{"/ad/AdConfig.json", redirectHttp}}, {}, "refused a redirect that leaves https"},
        {"redirected to a file", {}, {{"/ad/AdConfig.json", redirectFile}}, {}, "refused a redirect that leaves https"},
        {"a huge picture", {{"/ad/AdConfig.json", config.dump()}, {"/ad/Texture/button7.png", huge}}, {}, {}, "20000x20000"},
        {"a picture that is not one", {{"/ad/AdConfig.json", config.dump()}, {"/ad/Texture/button7.png", "<html>"}}, {}, {},
         "is not a PNG or JPEG picture"},
        {"no picture", {{"/ad/AdConfig.json", config.dump()}}, {}, {}, "button picture could not be fetched"},
    };
    Open("selectgame");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPromotion();
        TestHttpServer server(TestHttpServer::Mode::Serve, c.files, c.raw, c.slow);
        // For "down" the base points at a closed port, so the connection itself fails and the
        // server started above is never asked.
        App::MgrConfig()._AdUrlGoogle = std::string(c.what) == "down"
                                            ? "http://127.0.0.1:" + std::to_string(analytics_test::ClosedPort()) + "/ad/"
                                            : server.Url("/ad/");
        // Faults are counted from here, so lines from earlier cases do not mix in.
        const double from = engine::Time::time();
        Visit("selectgame", c.wait, c.slow.empty());
        EXPECT_FALSE(ButtonShown());
        const auto faults = Faults(from);
        // Exactly one: a failure may be neither silent nor repeated. The assertion also guards the
        // faults[0] below.
        ASSERT_EQ(faults.size(), 1u) << nlohmann::json(faults).dump();
        EXPECT_NE(faults[0].find(c.says), std::string::npos) << faults[0];
        // The menu goes on answering: its islands button still leads to the map.
        EXPECT_EQ(SceneName(), "selectgame");
    }
}

TEST_F(Promo, AFailedPictureIsAskedAgainAfterAGrowingPauseUntilThePanelCloses) {
    auto files = PromoFiles(PromoConfig(0, {7}, {7}));
    // Only the panel's picture is missing. The button's picture is still served, so the panel can
    // be opened.
    files.erase("/ad/Texture/big7.jpg");
    TestHttpServer server(TestHttpServer::Mode::Serve, files);
    OpenWith(server.Url("/ad/"));
    ASSERT_TRUE(ButtonShown());
    TapObject(Button()->_Button.get());
    // Each frame waits for the downloads it started, so a request is seen on the frame that
    // made it: the times below are the headless clock's, whatever the machine's load.
    std::vector<double> asked;
    // The seven pauses below add up to 61.5 seconds, so 100 leave room for all eight requests they
    // separate.
    const double end = engine::Time::unscaledTime() + 100;
    while (engine::Time::unscaledTime() < end) {
        runner->Step();
        engine::Download::WaitAll();
        while (asked.size() < server.Count("/ad/Texture/big7.jpg")) asked.push_back(engine::Time::unscaledTime());
    }
    // Each pause doubles the one before until the cap: after 16 comes 30, not 32.
    const double pauses[] = {0.5, 1, 2, 4, 8, 16, 30};
    ASSERT_GE(asked.size(), 8u);
    for (size_t i = 0; i < 7; ++i) {
        const double gap = asked[i + 1] - asked[i];
        EXPECT_GE(gap, pauses[i] - 1e-6) << "pause " << i + 1;
        // The tenth of a second allows for a retry that has to wait for the next frame.
        EXPECT_LE(gap, pauses[i] + 0.1) << "pause " << i + 1;
    }
    // WaitAll ran after the last frame, so no request is still under way and each one has been
    // counted as a failure.
    EXPECT_EQ(Items().at(0)->failures(), int(asked.size()));
    // Closing the panel ends the attempts.
    auto* view = FindComponent<AdView>();
    ASSERT_NE(view, nullptr);
    TapObject(view->_Close.get());
    Run(0.5);
    EXPECT_EQ(FindComponent<AdView>(), nullptr);
    const size_t before = server.Count("/ad/Texture/big7.jpg");
    // More than twice the longest pause, so an attempt still waiting when the panel closed would
    // show up here.
    Settle(70);
    EXPECT_EQ(server.Count("/ad/Texture/big7.jpg"), before);
    EXPECT_EQ(Faults(0).size(), 1u) << "one line for the first failure, not one per attempt";
}

TEST_F(Promo, AStorePageThatIsNotHttpsIsRefusedWithoutAGate) {
    nlohmann::json config = PromoConfig(0, {7}, {7});
    // Only the store address is changed. The configuration is still accepted and the picture
    // shown, so the refusal comes at the tap.
    config["ADItemMessages"][0]["GoogleAdd"] = "http://play.example/details?id=app7";
    TestHttpServer server(TestHttpServer::Mode::Serve, PromoFiles(config));
    OpenWith(server.Url("/ad/"));
    TapObject(Button()->_Button.get());
    Settle(1);
    // Taken after the panel has settled, so that only the tap's own fault counts.
    const double from = engine::Time::time();
    TapObject(&Items().at(0)->gameObject());
    Run(0.5);
    EXPECT_FALSE(game::ParentGate::Open());
    EXPECT_TRUE(opened.empty());
    const auto faults = Faults(from);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("only https"), std::string::npos) << faults[0];
}

}  // namespace
