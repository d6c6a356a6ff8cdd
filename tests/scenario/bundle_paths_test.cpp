// Bundle mode from an assets folder whose name holds characters that need escaping in an
// address: the start road still runs, every bundle fetched from the escaped address.
#include "engine/assets/Download.h"
#include "engine/platform/CommandLine.h"
#include "game/app/App.h"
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
    std::filesystem::path outer;
};

TEST_F(OddFolder, BundleModeRunsTheStartRoadFromAFolderWithSpaceHashQuestionMarkAndPercent) {
    for (const char* name : {"my assets", "isle #1", "what?", "100% fun", "a b#c?d%20e"}) {
        SCOPED_TRACE(name);
        outer = testing_support::MakeTempDir("ti-odd");
        const auto assets = outer / name;
        std::filesystem::create_directory_symlink(std::filesystem::absolute(testing_support::BuiltAssets()), assets);
        engine::CommandLine::Set("asset-type", "bundle");
        engine::Settings::Close();
        data = testing_support::MakeTempDir("ti-data");
        engine::RunOptions o;
        o.headless = true;
        o.assets = assets;
        o.dataDir = data;
        o.seed = 1;
        runner = std::make_unique<engine::Runner>(o);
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

// Scene bundles that are missing, garbage, cut short or a pipe that never delivers: each
// failure is logged naming the file, the loader is free again, and the loading scene offers
// the way back; nothing hangs. Run from an assets folder whose name needs escaping.
TEST_F(OddFolder, EveryFaultyBundleEndsTheLoadWithAnErrorAndAWayBack) {
    outer = testing_support::MakeTempDir("ti-faults");
    const auto built = std::filesystem::absolute(testing_support::BuiltAssets());
    const auto assets = outer / "assets #?%";
    std::filesystem::create_directories(assets / "StreamingAssets");
    for (auto& e : std::filesystem::directory_iterator(built))
        if (e.path().filename() != "StreamingAssets") std::filesystem::create_symlink(e.path(), assets / e.path().filename());
    for (auto& e : std::filesystem::directory_iterator(built / "StreamingAssets"))
        std::filesystem::create_symlink(e.path(), assets / "StreamingAssets" / e.path().filename());
    const auto folder = assets / "StreamingAssets";
    std::ofstream(folder / "garbage.bundle") << "not an archive at all";
    {
        std::ifstream in(built / "StreamingAssets" / "selectgame.bundle", std::ios::binary);
        std::string whole((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(folder / "cut.bundle", std::ios::binary) << whole.substr(0, whole.size() / 2);
    }
    ASSERT_EQ(::mkfifo((folder / "pipe.bundle").c_str(), 0600), 0);

    for (const char* name : {"nowhere", "garbage", "cut", "pipe"}) {
        SCOPED_TRACE(name);
        engine::CommandLine::Set("asset-type", "bundle");
        engine::Settings::Close();
        data = testing_support::MakeTempDir("ti-data");
        engine::RunOptions o;
        o.headless = true;
        o.assets = assets;
        o.dataDir = data;
        o.seed = 1;
        runner = std::make_unique<engine::Runner>(o);
        ASSERT_TRUE(runner->Open("logo"));
        runner->Step();
        Run(0.5);
        game::MgrLevel& level = App::MgrLevel();
        level.CancelInvoke();
        ASSERT_TRUE(level.Load(name, 0, game::LoadType::LoadingCacheStreamFadeAsync));
        ASSERT_TRUE(RunUntilScene("Loading", 2));
        Run(2);
        EXPECT_GE(LogCount(std::string(name) + ".bundle"), 1) << "the error names the file";
        EXPECT_FALSE(level.m_Loading) << "the loader takes the next request";
        engine::GameObject* back = Find("Failed/Board/Back");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->activeInHierarchy()) << "the child has a way back";
        // ... and it works: back to the scene the child came from.
        EXPECT_EQ(level.cameFrom(), "logo");
        TapObject(back);
        EXPECT_TRUE(RunUntilScene("logo", 6));
        Scenario::TearDown();
    }
}

}  // namespace
