// The headless runner: scripts, the report, and the binary's own command line.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include <sys/wait.h>
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Script.h"
#include "support/RunCommand.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Records the input it sees each frame.
class TouchLog : public Component {
    ENGINE_COMPONENT(TouchLog)
public:
    // Static because the runner builds the component from the scene file, leaving the test no
    // instance to ask. It outlives a run, so a test has to clear it first.
    static inline std::vector<std::string> seen;
    void Update() override {
        for (auto& t : Input::touches()) {
            // Any phase other than Began and Ended is written as "held", so a finger that moves
            // and one that rests look the same here.
            const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Ended ? "ended" : "held";
            // An entry reads frame, phase, finger, x: "6 began 0 100". The cast drops any fraction
            // of x, and y is not recorded.
            seen.push_back(std::to_string(Time::frameCount()) + " " + phase + " " + std::to_string(t.fingerId) + " " +
                           std::to_string(int(t.position.x)));
        }
        // Within one frame the order is touches, then back, then typed characters; the expected
        // list in the test relies on it.
        if (Input::backKey()) seen.push_back(std::to_string(Time::frameCount()) + " back");
        for (char c : Input::typed()) seen.push_back(std::to_string(Time::frameCount()) + " typed " + (c == '\b' ? "delete" : std::string(1, c)));
    }
};
// Registration ties the class to its type name, which the probe scene below uses in its JSON.
ENGINE_REGISTER_COMPONENT(TouchLog);

// One faulty script, the line number its error must carry, and a fragment of the message.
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
        {"at 1 key 12\n", 1, "unknown key"},
        {"tap 1 2\n", 1, "at <seconds>"},
        {"at -1 tap 1 2\n", 1, "not a time"},
        // Non-finite numbers: "at nan" would stop every later action, "tap nan nan" hit a button.
        {"at 1 tap 1 2\nat nan tap 1 2\n", 2, "not a time"},
        {"at inf key any\n", 1, "not a time"},
        {"at 1 tap nan nan\n", 1, "finite numbers"},
        {"at 1 down 0 inf 3\n", 1, "finite numbers"},
        {"at 1e999 tap 1 2\n", 1, "not a time"},
    };
    for (auto& c : cases) {
        std::string error;
        // One bad line rejects the whole script, even when a good line comes before it as in the
        // first case.
        EXPECT_FALSE(ParseScript(c.text, "s.txt", error).has_value()) << c.text;
        // The closing colon makes the number match exactly: "s.txt:1:" is not found in
        // "s.txt:12:".
        EXPECT_NE(error.find("s.txt:" + std::to_string(c.line) + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // The lines are out of time order on purpose. After sorting, the down at 0.1 s is entry 0, key
    // 7 is entry 4 and delete is entry 5.
    auto ok = ParseScript("at 0.5 tap 1 2\nat 0.1 down 3 4 5\nat 2 screenshot a.png\nat 1 key any\nat 3 key 7\nat 4 key delete\n",
                          "s.txt", error);
    ASSERT_TRUE(ok.has_value()) << error;
    // The checks below index up to entry 5, so a list of another length has to end the test here.
    ASSERT_EQ(ok->size(), 6u);
    EXPECT_EQ((*ok)[4].typed, '7');
    EXPECT_EQ((*ok)[5].typed, '\b');
    EXPECT_EQ((*ok)[3].typed, 0) << "'any' types nothing";
    EXPECT_EQ((*ok)[0].kind, ScriptAction::Kind::Down) << "sorted by time";
    EXPECT_EQ((*ok)[0].finger, 3);
}

TEST(Runner, FeedsScriptedTouchesAndKeysThroughTheInputPath) {
    testing_support::TempAssets assets;
    assets.Scene("probe", R"({"objects": [{"name": "Log", "components": [{"type": "TouchLog"}]}]})");
    assets.Write("script.txt", "at 0.1 tap 100 50\nat 0.2 key escape\nat 0.25 key 4\nat 0.25 key delete\nat 0.3 down 2 10 10\n"
                               "at 0.35 up 2 30 10\n");
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.script = assets.root() / "script.txt";
    // At six frames per 0.1 s this is about 30 frames, enough for the last action at 0.35 s, which
    // is frame 21.
    o.runFor = 0.5;
    o.dataDir = assets.root() / "data";
    TouchLog::seen.clear();
    Runner runner(o);
    ASSERT_TRUE(runner.Open("probe"));
    EXPECT_EQ(runner.Run(), 0);
    // 0.1 s is frame 6; a tap lasts one frame and a key press too.
    std::vector<std::string> expected = {"6 began 0 100", "7 ended 0 100", "12 back", "15 typed 4", "15 typed delete", "18 began 2 10", "19 held 2 10", "20 held 2 10", "21 ended 2 30"};
    // Finger 2 goes down on frame 18, is held on 19 and 20, and ends on 21 at the x of its "up"
    // line, 30. The two keys at 0.25 s both land on frame 15, in script order.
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
    // Running after a failed Open must also give a failing exit code, so a caller that looks only
    // at Run still learns of it.
    EXPECT_NE(runner.Run(), 0);
    bool logged = false;
    // Kept in a local so that the log outlives the loop over it, which a temporary inside the
    // range expression might not.
    const auto report = runner.Report();
    for (auto& l : report["log"]) logged |= l["text"].get<std::string>().find("'nowhere'") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Runs the binary named by TI_BINARY and returns its standard output; stderr is dropped so that
// log text cannot mix with the JSON. Without the variable it returns an empty string and leaves
// status untouched, so callers skip first. The arguments are pasted into a command line, so words
// with spaces, or empty ones, need quotes.
std::string RunBinary(const std::string& args, int& status) {
    const char* bin = std::getenv("TI_BINARY");
    if (!bin) return {};
    return testing_support::RunCommand(std::string(bin) + " " + args + " 2>/dev/null", status);
}

TEST(Binary, HeadlessRunPrintsTheReport) {
    if (!std::getenv("TI_BINARY")) GTEST_SKIP() << "TI_BINARY is not set";
    testing_support::TempAssets data;
    int status = 0;
    // "--report -" sends the report to standard output, where RunBinary picks it up.
    std::string out = RunBinary("--headless --run-for 1 --report - --data-dir " + data.root().string(), status);
    ASSERT_EQ(status, 0) << out;
    // With exceptions off, unparsable text gives a discarded value. That is not an object, so the
    // next check fails and prints the output.
    auto report = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << out;
    EXPECT_FALSE(report["scene"].get<std::string>().empty());
    ASSERT_FALSE(report["scenes"].empty());
    // A missing key reads as null on this non-const object, so it fails the array check under its
    // own name.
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
    // Numbers that are not finite, and "--opt=" with nothing after "=" (which once took the
    // next argument as its value), an empty word as a value (which once meant the real data
    // folder), and an option where a value should be, are refused before anything runs.
    for (const char* args : {"--headless --run-for nan", "--headless --run-for inf", "--headless --run-for -inf",
                             "--headless --run-for=", "--headless --scene= --run-for 1", "--headless --seed= 4",
                             "--headless=1 --run-for 1", "--headless --run-for 1 --data-dir ''",
                             "--headless --run-for 1 --scene --console", "--run-for 1 --data-dir --headless"}) {
        // The temporary data folder comes last, so a good --data-dir follows the empty one and
        // must not make up for it. It also gives "--run-for=" a next word that it must not
        // swallow.
        std::string out = RunBinary(std::string(args) + " --data-dir " + tmp.root().string(), status);
        // Exit code 2 means refused arguments, as against 1 for a report that could not be
        // written. WEXITSTATUS has meaning only after a normal exit, so WIFEXITED is asked first
        // and a crash does not pass.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args << " → " << status << " " << out;
    }
    std::string version = RunBinary("--version", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(version.find("twentyisles"), std::string::npos);
}

// A report that cannot be written fails the run: the data would otherwise be lost unseen.
TEST(Binary, AReportThatCannotBeWrittenFailsTheRun) {
    if (!std::getenv("TI_BINARY")) GTEST_SKIP() << "TI_BINARY is not set";
    testing_support::TempAssets tmp;
    int status = 0;
    const std::string common = "--headless --run-for 0.1 --data-dir " + tmp.root().string() + " --report ";
    // Two different failures: /dev/full opens but refuses the data written to it, while the other
    // path cannot be opened because its folder does not exist.
    for (std::string target : {std::string("/dev/full"), (tmp.root() / "no such folder" / "r.json").string()}) {
        // The quotes keep "no such folder" together as one argument.
        RunBinary(common + "'" + target + "'", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << target << " → " << status;
    }
    // The same command with a writable target must succeed, which shows that the failures above
    // came from the target.
    RunBinary(common + (tmp.root() / "r.json").string(), status);
    EXPECT_EQ(status, 0) << "a report that can be written";
}

// Logged values are cut to a sane length; a repeated failure is said once and counted.
TEST(Runner, LongValuesAreCutAndARepeatedDataFolderErrorIsSaidOnceWithACount) {
    const std::string huge(5u << 20, 'n');
    // The 64 bytes leave room for the note that Cut adds, which gives the original size, here
    // 5242880 bytes.
    EXPECT_EQ(Log::Cut(huge).size() < Log::kMaxLine + 64, true);
    EXPECT_NE(Log::Cut(huge).find(std::to_string(huge.size()) + " bytes"), std::string::npos);
    EXPECT_EQ(Log::Cut("short"), "short");
    // Never cut inside a character: "箱" is three bytes.
    std::string boxes;
    for (int i = 0; i < 1000; ++i) boxes += "箱";
    const std::string cut = Log::Cut(boxes);
    // The text before the ellipsis must be whole three-byte characters, so its length divides by
    // three.
    EXPECT_EQ(cut.substr(0, cut.find("…")).size() % 3, 0u);

    testing_support::TempAssets assets;
    assets.Scene("empty", R"({"objects": []})");
    // A plain file stands where the data folder should go, so creating the folder fails.
    assets.Write("in-the-way", "a file where the data folder should be");
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.runFor = 0.1;
    o.dataDir = assets.root() / "in-the-way";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("empty"));
    // Each failed lookup returns an empty path. The first of the fifty is logged and the other 49
    // are only counted, hence "49 more times" below.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(Paths::DataDir().empty());
    Log::Error("the sprite " + huge + " is missing");
    // An unusable data folder is logged but does not fail the run.
    EXPECT_EQ(runner.Run(), 0);
    int said = 0, counted = 0;
    size_t longest = 0;
    const auto report = runner.Report();
    for (auto& l : report["log"]) {
        const std::string text = l["text"];
        // The first message says "cannot be created" and the summary "could not be created", so
        // neither is counted as the other.
        said += text.find("cannot be created") != std::string::npos;
        counted += text.find("could not be created 49 more times") != std::string::npos;
        longest = std::max(longest, text.size());
    }
    EXPECT_EQ(said, 1);
    EXPECT_EQ(counted, 1);
    EXPECT_LT(longest, Log::kMaxLine + 64);
}

// The data folder follows XDG, and a relative XDG_DATA_HOME or HOME (which would put the child's
// progress wherever the game was started from, beside an installed program perhaps) is ignored.
TEST(Paths, TheDataFolderFollowsXdgAndNeverARelativePath) {
    // Copies the value, since the pointer from getenv may not survive the setenv calls below, and
    // keeps unset apart from empty.
    auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;  // empty: the account's home folder from the user database
    } cases[] = {
        {"/srv/kids", "/home/ann", "/srv/kids/twentyisles"},
        {"", "/home/ann", "/home/ann/.local/share/twentyisles"},
        {".", "/home/ann", "/home/ann/.local/share/twentyisles"},
        {"data", "here", ""},
    };
    for (auto& c : cases) {
        setenv("XDG_DATA_HOME", c.xdg, 1);
        setenv("HOME", c.home, 1);
        const std::string got = Paths::DefaultDataDir().string();
        // With both variables relative, the result depends on the account running the test, so
        // only an absolute path with the usual ending is checked.
        if (!c.expected.empty()) {
            EXPECT_EQ(got, c.expected) << c.xdg << " / " << c.home;
        } else {
            EXPECT_EQ(got.front(), '/') << got;
            EXPECT_NE(got.find("/.local/share/twentyisles"), std::string::npos) << got;
        }
    }
    // The environment is shared by the whole process, so both variables are put back, or removed
    // if they were unset. The loop uses EXPECT rather than ASSERT, so a failed case still gets
    // here.
    xdg ? setenv("XDG_DATA_HOME", xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
}

}  // namespace
