// The headless runner: scripts, the report, and the binary's own command line.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Script.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Records the input it sees each frame.
class TouchLog : public Component {
    ENGINE_COMPONENT(TouchLog)
public:
    static inline std::vector<std::string> seen;
    void Update() override {
        for (auto& t : Input::touches()) {
            const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Ended ? "ended" : "held";
            seen.push_back(std::to_string(Time::frameCount()) + " " + phase + " " + std::to_string(t.fingerId) + " " +
                           std::to_string(int(t.position.x)));
        }
        if (Input::backKey()) seen.push_back(std::to_string(Time::frameCount()) + " back");
    }
};
ENGINE_REGISTER_COMPONENT(TouchLog);

struct BadLine {
    const char* text;
    int line;
    const char* says;
};

TEST(Script, BadLinesAreReportedWithTheirNumbers) {
    const BadLine cases[] = {
        {"at 1 tap 10 20\nat x tap 1 2\n", 2, "not a time"},
        {"# comment\n\nat 1 jump\n", 3, "unknown action 'jump'"},
        {"at 1 tap 10\n", 1, "tap X Y"},
        {"at 1 down a 1 2\n", 1, "finger number"},
        {"at 1 key enter\n", 1, "unknown key"},
        {"tap 1 2\n", 1, "at <seconds>"},
        {"at -1 tap 1 2\n", 1, "not a time"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, "s.txt", error).has_value()) << c.text;
        EXPECT_NE(error.find("s.txt:" + std::to_string(c.line) + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    auto ok = ParseScript("at 0.5 tap 1 2\nat 0.1 down 3 4 5\nat 2 screenshot a.png\nat 1 key any\n", "s.txt", error);
    ASSERT_TRUE(ok.has_value()) << error;
    ASSERT_EQ(ok->size(), 4u);
    EXPECT_EQ((*ok)[0].kind, ScriptAction::Kind::Down) << "sorted by time";
    EXPECT_EQ((*ok)[0].finger, 3);
}

TEST(Runner, FeedsScriptedTouchesAndKeysThroughTheInputPath) {
    testing_support::TempAssets assets;
    assets.Scene("probe", R"({"objects": [{"name": "Log", "components": [{"type": "TouchLog"}]}]})");
    assets.Write("script.txt", "at 0.1 tap 100 50\nat 0.2 key escape\nat 0.3 down 2 10 10\nat 0.35 up 2 30 10\n");
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.script = assets.root() / "script.txt";
    o.runFor = 0.5;
    o.dataDir = assets.root() / "data";
    TouchLog::seen.clear();
    Runner runner(o);
    ASSERT_TRUE(runner.Open("probe"));
    EXPECT_EQ(runner.Run(), 0);
    // 0.1 s is frame 6; a tap lasts one frame and a key press too.
    std::vector<std::string> expected = {"6 began 0 100", "7 ended 0 100", "12 back", "18 began 2 10", "19 held 2 10", "20 held 2 10", "21 ended 2 30"};
    EXPECT_EQ(TouchLog::seen, expected);
    auto report = runner.Report();
    EXPECT_EQ(report["scene"], "probe");
    ASSERT_EQ(report["scenes"].size(), 1u);
    EXPECT_EQ(report["scenes"][0]["name"], "probe");
}

TEST(Runner, MissingStartSceneFailsToOpen) {
    testing_support::TempAssets assets;
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    Runner runner(o);
    EXPECT_FALSE(runner.Open("nowhere"));
    EXPECT_NE(runner.Run(), 0);
    bool logged = false;
    const auto report = runner.Report();
    for (auto& l : report["log"]) logged |= l["text"].get<std::string>().find("'nowhere'") != std::string::npos;
    EXPECT_TRUE(logged);
}

std::string RunBinary(const std::string& args, int& status) {
    const char* bin = std::getenv("TI_BINARY");
    if (!bin) return {};
    std::string cmd = std::string(bin) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    status = pclose(p);
    return out;
}

TEST(Binary, HeadlessRunPrintsTheReport) {
    if (!std::getenv("TI_BINARY")) GTEST_SKIP() << "TI_BINARY is not set";
    testing_support::TempAssets data;
    int status = 0;
    std::string out = RunBinary("--headless --run-for 1 --report - --data-dir " + data.root().string(), status);
    ASSERT_EQ(status, 0) << out;
    auto report = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << out;
    EXPECT_FALSE(report["scene"].get<std::string>().empty());
    ASSERT_FALSE(report["scenes"].empty());
    for (const char* key : {"log", "sounds", "analytics"}) EXPECT_TRUE(report[key].is_array()) << key;
}

TEST(Binary, BadArgumentsAndScriptsExitNonZero) {
    if (!std::getenv("TI_BINARY")) GTEST_SKIP() << "TI_BINARY is not set";
    testing_support::TempAssets tmp;
    tmp.Write("bad.txt", "at 1 fly 2 3\n");
    int status = 0;
    RunBinary("--headless --run-for 1 --script " + (tmp.root() / "bad.txt").string(), status);
    EXPECT_NE(status, 0);
    RunBinary("--headless --bogus", status);
    EXPECT_NE(status, 0);
    RunBinary("--size 12", status);
    EXPECT_NE(status, 0);
    std::string version = RunBinary("--version", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(version.find("twentyisles"), std::string::npos);
}

}  // namespace
