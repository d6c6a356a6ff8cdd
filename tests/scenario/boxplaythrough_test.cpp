// Every shipped box level played to its end by a finger: the solver's answers become the
// scripted touches of a headless run of the level scene, with the island and level set in
// the data folder. The run must ask for the island's machine assembly with five shapes
// recorded, and log no warning.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Runner.h"
#include "engine/storage/Settings.h"
#include "game/app/GameData.h"
#include "scenario/BoxPlayScript.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

// Solves a shipped level, writes the solution as a touch script, plays it headless and judges the
// run by its JSON report. Shipped loads the level, BoxPlayWriter makes the script, and Verdict
// turns the report into a list of problems. The parameterised test runs the engine in this process
// and so can also compare the recorded shapes; the last test starts the game binary and has only
// the report. In both, the script and the stored island and level must be in the data folder
// before the run starts. TI_ASSETS must be set, and TI_BINARY too for the last test.
struct LevelId {
    int island, level;
};

// A file that can't be opened gives an empty string, not an error, so the failure shows only when
// the caller parses the text.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A load failure is recorded but doesn't stop the caller, which still gets a level back and goes
// on to the solver.
game::BoxLevelData Shipped(LevelId id) {
    std::string name = game::BoxLevelJsonName(id.island, id.level);
    auto r = game::LoadBoxLevel(ReadAll(fs::path(std::getenv("TI_ASSETS")) / "resources" / "Jsons" / (name + ".json")), name);
    EXPECT_TRUE(r.ok()) << name;
    return r.level;
}

// The report's verdict on a played level: "" when it reached or asked for the assembly.
std::string Verdict(const nlohmann::json& report, LevelId id, int loads) {
    const std::string assembly = "machineassemble_" + std::to_string(id.island);
    const std::string exitEvent =
        "退出岛屿_" + std::to_string(id.island) + "_箱子关卡_" + std::to_string(id.level);
    // Problems are gathered one per line rather than stopping at the first, so a single failure
    // message tells the whole story of a level.
    std::string problems;
    bool exited = false, reached = false, asked = false;
    for (auto& e : report["analytics"]) exited = exited || e["event"] == exitEvent;
    for (auto& s : report["scenes"]) reached = reached || s["name"] == assembly;
    int departures = 0;
    // The comparison adds 1 for each matching clip. The cart must leave once per load, so a script
    // with five loads needs exactly five departures.
    for (auto& s : report["sounds"]) departures += s["clip"] == "skateboard_go";
    for (auto& l : report["log"]) {
        const std::string text = l["text"];
        if (text.find(assembly) != std::string::npos) asked = true;
        // Until the assembly scene exists, asking for it is the one error a finished level logs.
        if (l["level"] == "warning" || (l["level"] == "error" && text.find(assembly) == std::string::npos))
            problems += "\n  " + std::string(l["level"]) + ": " + text;
    }
    if (!exited) problems += "\n  no exit event " + exitEvent;
    if (!reached && !asked) problems += "\n  " + assembly + " was neither reached nor asked for";
    if (departures != loads) problems += "\n  the cart left " + std::to_string(departures) + " times";
    return problems;
}

class BoxPlayThrough : public ::testing::TestWithParam<LevelId> {
protected:
    void SetUp() override { data = testing_support::MakeTempDir("ti-play"); }
    // The settings are closed before their folder is deleted. The error_code form of remove_all
    // doesn't throw, so a failed clean-up can't fail the test.
    void TearDown() override {
        engine::Settings::Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // Closing first drops a store left open on another folder. Closing again at the end lets the
    // run open this folder for itself through dataDir.
    void PresetLevel(LevelId id) {
        engine::Settings::Close();
        auto store = engine::Settings::OpenFolder(data);
        store->SetInt("BoxSceneTheme", id.island);
        store->SetInt("BoxThemeLevel", id.level);
        engine::Settings::Close();
    }
    fs::path data;
};

TEST_P(BoxPlayThrough, TheSolversAnswersPlayTheLevelToTheAssembly) {
    const LevelId id = GetParam();
    game::BoxLevelData level = Shipped(id);
    scenario::BoxPlay play = scenario::BoxPlayWriter(1024, 768).Write(level);
    ASSERT_TRUE(play.failure.empty()) << play.failure;
    ASSERT_EQ(play.loads, 5);
    // The temporary stream closes at the end of the statement, so the whole script is on disk
    // before the runner reads it.
    std::ofstream(data / "play.txt") << play.script;
    PresetLevel(id);

    // The same options the binary builds from --scene, --script, --report and --data-dir.
    engine::RunOptions o;
    o.headless = true;
    o.scene = "boxlevel_" + std::to_string(id.island);
    o.script = data / "play.txt";
    o.report = (data / "report.json").string();
    o.dataDir = data;
    o.assets = std::getenv("TI_ASSETS");
    // Two seconds beyond the script's end leave time for what follows the last touch: a script
    // ending at 60 runs to 62.
    o.runFor = play.end + 2.0;
    o.seed = 1;
    // The runner shares this process's static data, so without the reset shapes from the level
    // played before could pass for this one's.
    game::GameData::MathBoxesLocalPosition = {};
    {
        // The inner block destroys the runner before the report is read back.
        engine::Runner runner(o);
        ASSERT_TRUE(runner.Open("splash"));
        runner.Run();
    }
    // A missing or cut-off report makes parse throw, which GoogleTest reports as a failure of this
    // level.
    auto report = nlohmann::json::parse(ReadAll(data / "report.json"));
    EXPECT_EQ(Verdict(report, id, play.loads), "") << "script:\n" << play.script;
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(int(game::GameData::MathBoxesLocalPosition[std::size_t(n - 1)].size()), level.Question(n).NeedBoxNumber())
            << "shape of question " << n;
}

// Six islands with twelve levels each make 72 runs; levels 5, 10 and 15 of each island are left
// out.
std::vector<LevelId> AllBoxLevels() {
    std::vector<LevelId> ids;
    for (int island = 1; island <= 6; ++island)
        for (int level : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}) ids.push_back({island, level});
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BoxPlayThrough, ::testing::ValuesIn(AllBoxLevels()),
                         [](const ::testing::TestParamInfo<LevelId>& i) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique: {3, 13} becomes Island3Level13.
                             return "Island" + std::to_string(i.param.island) + "Level" + std::to_string(i.param.level);
                         });

// The binary itself, as a level author would run it: one level, the same script.
TEST(BoxPlayBinary, TheBinaryPlaysALevelFromItsScript) {
    // The command below names boxlevel_3 outright, so changing the island here means changing it
    // there too.
    const LevelId id{3, 13};
    game::BoxLevelData level = Shipped(id);
    scenario::BoxPlay play = scenario::BoxPlayWriter(1024, 768).Write(level);
    ASSERT_TRUE(play.failure.empty()) << play.failure;
    fs::path data = testing_support::MakeTempDir("ti-play-bin");
    std::ofstream(data / "play.txt") << play.script;
    {
        auto store = engine::Settings::OpenFolder(data);
        // The command line names the scene but not the level number, which the other process can
        // learn only from this folder.
        store->SetInt("BoxSceneTheme", id.island);
        store->SetInt("BoxThemeLevel", id.level);
    }
    engine::Settings::Close();
    char runFor[32];
    // Rounded to hundredths, so 61.237 is passed as 61.24.
    std::snprintf(runFor, sizeof runFor, "%.2f", play.end + 2.0);
    // Paths are quoted because folders may hold spaces. The binary's output is thrown away, so the
    // failure message prints the command for running it by hand.
    std::string cmd = std::string("\"") + std::getenv("TI_BINARY") + "\" --headless --seed 1 --scene boxlevel_3 --run-for " +
                      runFor + " --script \"" + (data / "play.txt").string() + "\" --report \"" +
                      (data / "report.json").string() + "\" --data-dir \"" + data.string() + "\" --assets \"" +
                      std::getenv("TI_ASSETS") + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto report = nlohmann::json::parse(ReadAll(data / "report.json"));
    EXPECT_EQ(Verdict(report, id, play.loads), "");
    std::error_code ec;
    // Reached only when the ASSERTs above held; if the binary fails, the folder with its script
    // stays behind for a look.
    fs::remove_all(data, ec);
}

}  // namespace
