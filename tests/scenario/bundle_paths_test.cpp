// Bundle mode from an assets folder whose name holds characters that need escaping in an
// address: the start road still runs, every bundle fetched from the escaped address.
#include "engine/assets/Download.h"
#include "engine/bundle_fixture.h"
#include "engine/input/Input.h"
#include "engine/platform/CommandLine.h"
#include "game/app/App.h"
#include "game/flow/FadeScene.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrBundle.h"
#include "scenario/ScenarioFixture.h"

#include <sys/stat.h>

#include <fstream>

using namespace scenario;
using game::App;

namespace {

class OddFolder : public Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        engine::CommandLine::Clear();
        std::error_code ec;
        std::filesystem::remove_all(outer, ec);
    }
    // A fresh headless run in bundle mode over `assets`, with its own data folder.
    void StartInBundleMode(const std::filesystem::path& assets) {
        engine::CommandLine::Set("asset-type", "bundle");
        engine::Settings::Close();
        data = testing_support::MakeTempDir("ti-data");
        engine::RunOptions o;
        o.headless = true;
        o.assets = assets;
        o.dataDir = data;
        o.seed = 1;
        runner = std::make_unique<engine::Runner>(o);
    }
    std::filesystem::path outer;
};

TEST_F(OddFolder, BundleModeRunsTheStartRoadFromAFolderWithSpaceHashQuestionMarkAndPercent) {
    for (const char* name : {"my assets", "isle #1", "what?", "100% fun", "a b#c?d%20e"}) {
        SCOPED_TRACE(name);
        outer = testing_support::MakeTempDir("ti-odd");
        const auto assets = outer / name;
        std::filesystem::create_directory_symlink(std::filesystem::absolute(testing_support::BuiltAssets()), assets);
        StartInBundleMode(assets);
        ASSERT_TRUE(runner->Open("splash"));
        runner->Step();
        ASSERT_EQ(App::MgrConfig()._AssetType, game::AssetType::Bundle);
        // Both users of the folder address build it with the one helper.
        EXPECT_EQ(App::MgrLevel().m_URL, App::MgrBundle().m_URL);
        EXPECT_EQ(App::MgrLevel().m_URL, engine::Download::FileUrl(assets / "StreamingAssets") + "/");
        EXPECT_EQ(App::MgrLevel().m_URL.find_first_of(" #?", 7), std::string::npos) << App::MgrLevel().m_URL;
        ASSERT_TRUE(RunUntilScene("logo", 8)) << "the splash is left";
        ASSERT_TRUE(RunUntilScene("title", 8));
        EXPECT_EQ(LogCount("bad/illegal"), 0);
        EXPECT_EQ(ScenesSeen(), (std::vector<std::string>{"splash", "logo", "title"}));
        TearDown();
    }
}

// Scene bundles that are missing, garbage, cut short, a pipe that never delivers, or whole but
// holding a scene that cannot be built, in every loading mode that fetches a bundle, and on the
// start road itself (the splash's stream load of the logo, with no loading scene in between):
// each failure is logged naming the file, the
// loader is free again, and the child is shown the "could not open" board whose button (or the
// back key) leads on: back to the scene the child came from, or from the splash on to the title.
// Nothing hangs. Run from an assets folder whose name needs escaping.
TEST_F(OddFolder, EveryFaultyBundleEndsTheLoadWithAnErrorAndAWayBack) {
    using game::LoadType;
    outer = testing_support::MakeTempDir("ti-faults");
    const auto built = std::filesystem::absolute(testing_support::BuiltAssets());
    const auto assets = outer / "assets #?%";
    std::filesystem::create_directories(assets / "StreamingAssets");
    for (auto& e : std::filesystem::directory_iterator(built))
        if (e.path().filename() != "StreamingAssets") std::filesystem::create_symlink(e.path(), assets / e.path().filename());
    for (auto& e : std::filesystem::directory_iterator(built / "StreamingAssets"))
        std::filesystem::create_symlink(e.path(), assets / "StreamingAssets" / e.path().filename());
    const auto folder = assets / "StreamingAssets";
    const std::string garbage = "not an archive at all";
    std::ofstream(folder / "garbage.bundle") << garbage;
    {
        std::ifstream in(built / "StreamingAssets" / "selectgame.bundle", std::ios::binary);
        std::string whole((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(folder / "cut.bundle", std::ios::binary) << whole.substr(0, whole.size() / 2);
    }
    ASSERT_EQ(::mkfifo((folder / "pipe.bundle").c_str(), 0600), 0);
    // A good archive whose scene cannot be built.
    std::ofstream(folder / "broken.bundle", std::ios::binary) << bundle_test::Zip({{"broken.json", R"({"objects": [{"name": 5}]})"}});

    enum class Logo { Kept, Missing, Garbage };
    struct Case {
        const char* bundle;  // the scene whose bundle fails
        LoadType mode;       // how it is loaded from the logo; unused on the start road
        Logo logo;           // the logo's own bundle, spoilt for the start-road cases
        bool backKey;        // leave by the back key rather than the board's button
        const char* wayOn;   // where the way on leads
    } cases[] = {
        {"nowhere", LoadType::LoadingCacheStreamFadeAsync, Logo::Kept, false, "logo"},
        {"garbage", LoadType::LoadingCacheStreamFadeAsync, Logo::Kept, true, "logo"},
        {"cut", LoadType::LoadingCacheStreamFadeAsync, Logo::Kept, false, "logo"},
        {"pipe", LoadType::LoadingCacheStreamFadeAsync, Logo::Kept, false, "logo"},
        {"nowhere", LoadType::LoadingCacheStreamFadeInAsync, Logo::Kept, true, "logo"},
        {"garbage", LoadType::LoadingStreamFadeAsync, Logo::Kept, false, "logo"},
        {"nowhere", LoadType::StreamFadeAsync, Logo::Kept, true, "logo"},
        {"garbage", LoadType::StreamAsync, Logo::Kept, false, "logo"},
        {"broken", LoadType::StreamFadeAsync, Logo::Kept, false, "logo"},
        {"broken", LoadType::LoadingCacheStreamFadeAsync, Logo::Kept, true, "logo"},
        {"logo", LoadType::StreamFadeAsync, Logo::Missing, true, "title"},
        {"logo", LoadType::StreamFadeAsync, Logo::Garbage, false, "title"},
    };
    for (const Case& c : cases) {
        const bool road = c.logo != Logo::Kept;
        SCOPED_TRACE(std::string(c.bundle) + (road ? " on the start road" : " in mode " + std::to_string(int(c.mode))) +
                     (c.backKey ? ", left by the back key" : ", left by the board's button"));
        std::filesystem::remove(folder / "logo.bundle");
        if (c.logo == Logo::Kept) std::filesystem::create_symlink(built / "StreamingAssets" / "logo.bundle", folder / "logo.bundle");
        if (c.logo == Logo::Garbage) std::ofstream(folder / "logo.bundle") << garbage;
        StartInBundleMode(assets);
        ASSERT_TRUE(runner->Open(road ? "splash" : "logo"));
        runner->Step();
        game::MgrLevel& level = App::MgrLevel();
        if (road) {
            // The splash plays its sounds and asks for the logo by itself.
            ASSERT_TRUE(RunUntilScene("Loading", 10)) << "the splash is left for the board";
            EXPECT_EQ(ScenesSeen(), (std::vector<std::string>{"splash", "Loading"}));
        } else {
            Run(0.5);
            level.CancelInvoke();
            ASSERT_TRUE(level.Load(c.bundle, 0, c.mode));
            ASSERT_TRUE(RunUntilScene("Loading", 4));
        }
        Run(2);
        EXPECT_GE(LogCount(std::string(c.bundle) + ".bundle"), 1) << "the error names the file";
        EXPECT_FALSE(level.m_Loading) << "the loader takes the next request";
        EXPECT_EQ(level.wayBack(), c.wayOn);
        engine::GameObject* back = Find("Failed/Board/Back");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->activeInHierarchy()) << "the child has a way on";
        EXPECT_FALSE(Find("Loading View")->activeInHierarchy()) << "the running dinosaur has given way to the board";
        EXPECT_TRUE(!game::FadeScene::_Fade || game::FadeScene::_Fade->alpha() == 0) << "the board is not left under the white";
        // ... and it works.
        if (c.backKey) runner->PressKey(engine::Key::Escape);
        else TapObject(back);
        EXPECT_TRUE(RunUntilScene(c.wayOn, 8));
        Scenario::TearDown();
    }
}

}  // namespace
