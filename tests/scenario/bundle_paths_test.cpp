// Bundle mode from an assets folder whose name holds characters that need escaping in an
// address: the start road still runs, every bundle fetched from the escaped address.
#include "engine/assets/Download.h"
#include "engine/platform/CommandLine.h"
#include "game/app/App.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrBundle.h"
#include "scenario/ScenarioFixture.h"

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

}  // namespace
