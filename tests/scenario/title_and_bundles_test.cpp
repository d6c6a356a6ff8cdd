// The title's language and voice, its dinosaurs, and scene loading from bundles.
#include "engine/assets/Download.h"
#include "engine/platform/CommandLine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "game/flow/FadeScene.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/StartupScenes.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::LoadType;

namespace {

// Fixture for tests that set command-line options. Options are set through static calls and so
// outlive a scenario; clearing them after every test keeps one test's lang or asset-type from
// reaching the next.
class WithOptions : public Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        engine::CommandLine::Clear();
    }
    bool Played(const std::string& clip) const {
        // The local copy keeps the report alive while the loop walks its sounds.
        const auto report = runner->Report();
        for (auto& s : report["sounds"])
            if (s["clip"] == clip) return true;
        return false;
    }
};

struct TitleLanguage {
    const char* lang;
    const char* shown;  // the title object that is switched on
    const char* voice;
    const char* spoken;  // the file the voice is read from: in the child's language where it has one
};

class TitleLanguages : public WithOptions, public ::testing::WithParamInterface<TitleLanguage> {};

TEST_P(TitleLanguages, ShowTheirTitleAndSpeakTheirVoice) {
    engine::CommandLine::Set("lang", GetParam().lang);
    Open("title");
    Run(0.9);
    EXPECT_FALSE(Played(GetParam().voice)) << "the title waits a second";
    // Brings the total to 1.2 seconds, just past the one-second wait, so the two checks of the
    // voice bracket the moment it starts.
    Run(0.3);
    auto* title = engine::Runtime::Get().activeScene().FindComponent<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    // Checks all five objects, not just the expected one: for "fr", EnglishTitle must be on and
    // the other four off.
    for (auto* t : {title->ChineseTitle.get(), title->ChineseTraTitle.get(), title->JapaneseTitle.get(),
                    title->KoreanTitle.get(), title->EnglishTitle.get()})
        EXPECT_EQ(t->activeSelf(), t->name() == GetParam().shown) << t->name();
    EXPECT_TRUE(Played(GetParam().voice));
    EXPECT_TRUE(Played("car_com_crach"));
    auto& voices = game::App::MgrAudio().m_Audios;
    // Asks count first because indexing a standard map with a missing key would add an empty
    // entry; the assertion also stops the test before the next line could follow a null voice.
    ASSERT_TRUE(voices.count(GetParam().voice) && voices[GetParam().voice]);
    // The voice's name cannot tell the languages apart, as four of the five rows use
    // subtitle_china. Only the clip shows that "ko", for example, got Audios/ko/subtitle_china.
    EXPECT_EQ(voices[GetParam().voice]->clip(), engine::AudioClips::Load(GetParam().spoken)) << GetParam().spoken;
}

INSTANTIATE_TEST_SUITE_P(Devices, TitleLanguages,
                         ::testing::Values(TitleLanguage{"ja", "JapaneseTitle", "subtitle_china", "Audios/ja/subtitle_china"},
                                           TitleLanguage{"fr", "EnglishTitle", "subtitle_english", "Audios/subtitle_english"},
                                           TitleLanguage{"zh-TW", "ChineseTraTitle", "subtitle_china", "Audios/zh-Hant/subtitle_china"},
                                           TitleLanguage{"zh", "ChineseTitle", "subtitle_china", "Audios/subtitle_china"},
                                           TitleLanguage{"ko", "KoreanTitle", "subtitle_china", "Audios/ko/subtitle_china"}),
                         [](const auto& info) {
                             std::string n = info.param.lang;
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "zh-TW" becomes "zh_TW".
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST_F(WithOptions, TheTitleDinosaursNeverBothStayStill) {
    Open("title");
    Run(0.5);
    auto* title = engine::Runtime::Get().activeScene().FindComponent<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->dinosaurAnim_1 && title->dinosaurAnim_2);
    ASSERT_TRUE(title->dinosaurAnim_1->HasAnimation("13_houjiao2")) << "the dinosaur skeletons are loaded";
    // A single round could pass by chance if the choice varies between calls, hence the hundred.
    // Both dinosaurs go back to idle each time, so that an animation left from the round before
    // cannot satisfy the check.
    for (int round = 0; round < 100; ++round) {
        title->dinosaurAnim_1->SetAnimation("11_idle", true);
        title->dinosaurAnim_2->SetAnimation("11_idle", true);
        title->DinosaurCompeteAnimPlay();
        const std::string a = title->dinosaurAnim_1->current().name(), b = title->dinosaurAnim_2->current().name();
        EXPECT_TRUE(a == "13_houjiao2" || b == "13_houjiao2") << "round " << round << ": " << a << ", " << b;
    }
}

TEST_F(WithOptions, InBundleModeTheSceneIsFetchedFromItsBundleFirst) {
    engine::CommandLine::Set("asset-type", "bundle");
    Open("logo");
    Run(0.5);
    ASSERT_EQ(App::MgrConfig()._AssetType, game::AssetType::Bundle);
    game::MgrLevel& level = App::MgrLevel();
    // Drops the calls still scheduled on the level manager, so that none of them can change the
    // scene in the middle of the test.
    level.CancelInvoke();
    ASSERT_TRUE(level.Load("selectgame", 0, LoadType::StreamFadeAsync));
    // No time is run between Load and this check, so Load itself must create the stream before it
    // returns.
    ASSERT_TRUE(level.m_Stream);
    EXPECT_EQ(level.m_Stream->url(), level.m_URL + "selectgame.bundle");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // any other address gives npos, not 0.
    EXPECT_EQ(level.m_URL.rfind("file://", 0), 0u);
    ASSERT_TRUE(RunUntilScene("selectgame", 3));
    EXPECT_NE(Find("Menu"), nullptr);
}

TEST_F(WithOptions, AFailedSceneDownloadIsLoggedAndLeavesAWayBack) {
    engine::CommandLine::Set("asset-type", "bundle");
    Open("logo");
    Run(0.5);
    game::MgrLevel& level = App::MgrLevel();
    level.CancelInvoke();
    // Load is expected to return true even for this scene: the failure shows up only later, once
    // the download has ended.
    ASSERT_TRUE(level.Load("nowhere", 0, LoadType::LoadingCacheStreamFadeAsync));
    ASSERT_TRUE(RunUntilScene("Loading", 2));
    Run(2);
    EXPECT_GE(LogCount("nowhere.bundle"), 1) << "the download's error text names the file";
    EXPECT_FALSE(level.m_Loading);
    engine::GameObject* back = Find("Failed/Board/Back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->activeInHierarchy());
    // Passing through the Loading scene must not replace "logo" as the scene the player came from.
    EXPECT_EQ(App::MgrLevel().cameFrom(), "logo");
}

TEST_F(WithOptions, TheFadeInModeLeavesTheSceneWhiteForItsController) {
    for (const char* mode : {"resource", "bundle"}) {
        SCOPED_TRACE(mode);
        engine::CommandLine::Set("asset-type", mode);
        Open("logo");
        Run(0.5);
        App::MgrLevel().CancelInvoke();
        ASSERT_TRUE(App::MgrLevel().Load("selectgame", 0, LoadType::LoadingCacheStreamFadeInAsync));
        ASSERT_TRUE(RunUntilScene("selectgame", 4));
        // A full second is three times the length of the fade, so a fade that had started by
        // itself would be over and the alpha would no longer be 1.
        Run(1);
        ASSERT_TRUE(game::FadeScene::_Fade);
        EXPECT_FLOAT_EQ(game::FadeScene::_Fade->alpha(), 1) << "still white";
        game::FadeScene::FadeIn();
        Run(0.4);
        EXPECT_FLOAT_EQ(game::FadeScene::_Fade->alpha(), 0) << "a third of a second clears it";
        // Ends this round's scenario so that the next mode opens from a fresh one. The fixture's
        // own TearDown follows the last round, so the base version must bear being called twice in
        // a row.
        Scenario::TearDown();
    }
}

TEST_F(WithOptions, TheConnectScreenSaysConnectedInTheDevicesLanguageThenGoesOn) {
    engine::CommandLine::Set("lang", "ko");
    Open("connect");
    auto* connect = engine::Runtime::Get().activeScene().FindComponent<game::AppConnect>();
    ASSERT_NE(connect, nullptr);
    Run(0.1);
    // Compares addresses: temp must point at the screen's own Korean set, not at a copy or another
    // language's.
    ASSERT_EQ(connect->temp, &connect->_Korean);
    EXPECT_TRUE(connect->_Korean._Connecting->activeSelf());
    EXPECT_FALSE(connect->_Korean._ConnectSuccessful->activeSelf());
    EXPECT_FALSE(connect->_English._Connecting->activeSelf());
    Run(0.5);
    // The flag is expected together with the success text, so here it marks the end of the wait
    // and not a failed connection. The change falls between 0.1 and 0.6 seconds after opening.
    EXPECT_TRUE(connect->isTimeOut);
    EXPECT_TRUE(connect->_Korean._ConnectSuccessful->activeSelf());
    EXPECT_TRUE(RunUntilScene("logo", 2));
}

}  // namespace
