// SceneAnalyticLog and GameAnalytic on two small scenes built in a temporary assets folder,
// played through the real runtime; the events are read back from analytics.jsonl.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/PostSender.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Runner.h"
#include "engine/analytics_server.h"
#include "game/promo/GameAnalytic.h"
#include "game/promo/SceneAnalyticLog.h"

namespace {

namespace fs = std::filesystem;
using engine::Analytics;
using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// Steps small scenes through the real runtime and checks which Enter_ and Exit_ events reach the
// analytics file. A test writes its scenes with Scene(), mounts the folder, changes scenes with
// Enter() and reads the file back with Logged(); the headless test lets a Runner do the mounting
// and stepping. A log component writes its entry when it is enabled and its exit when it is
// destroyed, provided it ever entered. The data folder, endpoint and post timeout outlive a test,
// so TearDown puts them back.
constexpr double kFrame = 1.0 / 60.0;

class SceneAnalyticLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random name keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("ti-promo-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "resources");
        fs::create_directories(root_ / "data");
        // The analytics file is written under this folder, so each test starts without events from
        // an earlier one.
        engine::Paths::SetDataDir(root_ / "data");
        engine::Runtime::Get().Reset();
        Analytics::SetEndpoint("");
    }
    void TearDown() override {
        // Comes first because objects destroyed here may still log an exit, which belongs in this
        // test's data folder; the folder itself is removed last.
        engine::Runtime::Get().Reset();
        Analytics::Shutdown();
        Analytics::SetEndpoint("");
        Analytics::SetPostTimeout(std::chrono::milliseconds(engine::PostSender::kDefaultTimeoutMs));
        engine::Paths::SetDataDir({});
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The objects text goes between the brackets as it is: several objects need commas between
    // them, and an empty text makes a scene without objects. The stream is a temporary, so the
    // file is closed when the statement ends.
    void Scene(const std::string& name, const std::string& objects) {
        std::ofstream(root_ / "scenes" / (name + ".json")) << R"({"objects": [)" << objects << "]}";
    }
    void Mount() { ASSERT_TRUE(engine::Resources::Mount(root_)); }

    // Loads a scene and plays the frame that activates it.
    void Enter(const std::string& name) {
        // A failed ASSERT returns from Enter() only; the calling test runs on and its own checks
        // then fail as well.
        ASSERT_TRUE(engine::Runtime::Get().LoadScene(name));
        engine::Runtime::Get().Frame(kFrame);
        ASSERT_EQ(engine::Runtime::Get().activeScene().name(), name);
    }

    // Reads the file afresh on each call, one JSON object per line. A file that does not exist yet
    // gives an empty list, which is how a test sees that nothing was logged.
    Events Logged() const {
        Events out;
        std::ifstream in(root_ / "data" / Analytics::kFileName);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["event"]);
        return out;
    }

    fs::path root_;
};

const char* kLogger = R"({"name": "SceneLog", "components": [{"type": "SceneAnalyticLog"}]})";

TEST_F(SceneAnalyticLogTest, EnterAndExitAroundSceneChanges) {
    Scene("promo_first", kLogger);
    Scene("promo_second", kLogger);
    Mount();

    Enter("promo_first");
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first"}));

    Enter("promo_second");
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Exit_promo_first", "Enter_promo_second"}));

    // Loaded in the background, activated a few frames later: the same pair.
    auto load = engine::Runtime::Get().LoadSceneAsync("promo_first");
    // The cap of 10 frames turns a load that never finishes into a failed check instead of a hang.
    for (int i = 0; i < 10 && !load->isDone; ++i) engine::Runtime::Get().Frame(kFrame);
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Exit_promo_first", "Enter_promo_second", "Exit_promo_second",
                                "Enter_promo_first"}));
}

TEST_F(SceneAnalyticLogTest, EnterFollowsEnablingAndOnlyAnEnteredLogExits) {
    Scene("promo_first", R"(
        {"name": "Later", "active": false, "components": [{"type": "SceneAnalyticLog"}]},
        {"name": "Never", "active": false, "components": [{"type": "SceneAnalyticLog"}]})");
    Scene("promo_second", "");
    Mount();

    Enter("promo_first");
    engine::Runtime::Get().Frame(kFrame);
    EXPECT_EQ(Logged(), Events{});

    engine::GameObject* later = engine::Runtime::Get().activeScene().Find("Later");
    ASSERT_NE(later, nullptr);
    // No frame is run before the next check: the entry has to be written by the enabling itself.
    later->SetActive(true);
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first"}));

    // Each enabling is an entry.
    auto* log = later->GetComponent<game::SceneAnalyticLog>();
    ASSERT_NE(log, nullptr);
    // Switching the component off writes nothing, so this pair adds one Enter and no Exit.
    log->SetEnabled(false);
    log->SetEnabled(true);
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Enter_promo_first"}));

    // "Never" was never enabled, so it reports no exit either.
    Enter("promo_second");
    // Two entries but one exit: the exit belongs to the component's destruction, not to each
    // enabling.
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Enter_promo_first", "Exit_promo_first"}));
}

TEST_F(SceneAnalyticLogTest, AKeptObjectExitsWithTheSceneActiveWhenItIsDestroyed) {
    Scene("promo_first", R"({"name": "Keeper", "components": [{"type": "SceneAnalyticLog"}]})");
    Scene("promo_second", kLogger);
    Mount();

    Enter("promo_first");
    engine::GameObject* keeper = engine::Runtime::Get().activeScene().Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    keeper->MarkPersistent();
    // This reference turns false once the object is gone, so it can be tested after the scene
    // change and again after Destroy.
    engine::Ref<engine::GameObject> kept(keeper);

    Enter("promo_second");
    // The kept object outlives promo_first, so no exit is logged between the two entries.
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Enter_promo_second"}));
    ASSERT_TRUE(kept);

    engine::GameObject::Destroy(kept.get());
    engine::Runtime::Get().Frame(kFrame);
    EXPECT_FALSE(kept);
    // The exit takes its name from the scene active at that moment, although this object entered
    // in promo_first. The logger of promo_second is still alive and adds nothing.
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Enter_promo_second", "Exit_promo_second"}));
}

TEST_F(SceneAnalyticLogTest, ADeadEndpointDoesNotHoldUpTheFrames) {
    Scene("promo_first", kLogger);
    Scene("promo_second", kLogger);
    Mount();
    // The server never answers and a post gives up only after kLongPost: frames that waited for
    // one could not end sooner, so ending sooner shows they did not wait.
    analytics_test::TestServer dead(analytics_test::TestServer::Mode::Silent);
    ASSERT_TRUE(Analytics::SetEndpoint(dead.url()));
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(analytics_test::kLongPost);
    Analytics::SetPostTimeout(limit);

    const auto t0 = std::chrono::steady_clock::now();
    Enter("promo_first");
    Enter("promo_second");
    for (int i = 0; i < 30; ++i) engine::Runtime::Get().Frame(kFrame);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, limit);
    // The events are in the local file even though the server never answered a post.
    EXPECT_EQ(Logged(), (Events{"Enter_promo_first", "Exit_promo_first", "Enter_promo_second"}));
}

TEST_F(SceneAnalyticLogTest, AHeadlessRunReportsTheEventsAndLogsAFailedPostByItself) {
    Scene("promo_first", kLogger);
    Scene("promo_second", kLogger);
    // Nothing listens on this port: every post fails, and the run must say so in its log
    // without anyone asking (the runner's analytics backend polls at the end of each frame).
    const std::string url = "http://127.0.0.1:" + std::to_string(analytics_test::ClosedPort()) + "/events";
    ASSERT_TRUE(Analytics::SetEndpoint(url));

    engine::RunOptions opt;
    opt.headless = true;
    // The runner gets the assets folder through its options, so this test does not call Mount().
    opt.assets = root_;
    opt.dataDir = root_ / "data";
    engine::Runner runner(opt);
    ASSERT_TRUE(runner.Open("promo_first"));
    runner.Step(2);
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("promo_second"));
    runner.Step(2);

    auto failedPosts = [&] {
        int n = 0;
        // Kept in a named variable because a range-for over runner.Report()["log"] would walk into
        // a temporary that is already destroyed. The report is taken anew on each call, as
        // failures arrive over time.
        const nlohmann::json report = runner.Report();
        for (auto& line : report["log"])
            n += line["text"].get<std::string>().rfind("[Analytics] The post of event", 0) == 0 &&
                 line["level"] == "warning";
        return n;
    };
    // The posts fail on the sender's thread in real time; the bound only guards against a hang.
    const auto until = std::chrono::steady_clock::now() + analytics_test::kGuard;
    // Three posts are expected, one for each of enter, exit and enter. The sleep gives the
    // sender's thread real time, and the step lets the backend poll for its results.
    while (failedPosts() < 3 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
        runner.Step();
    }
    EXPECT_EQ(failedPosts(), 3) << runner.Report()["log"].dump(1);

    nlohmann::json events = runner.Report()["analytics"];
    ASSERT_EQ(events.size(), 3u) << events.dump();
    EXPECT_EQ(events[0]["event"], "Enter_promo_first");
    EXPECT_EQ(events[1]["event"], "Exit_promo_first");
    EXPECT_EQ(events[2]["event"], "Enter_promo_second");
    // Exit and Enter of one scene change carry the same time, while the first entry lies some
    // frames earlier.
    EXPECT_DOUBLE_EQ(events[1]["t"].get<double>(), events[2]["t"].get<double>());
    EXPECT_GT(events[1]["t"].get<double>(), events[0]["t"].get<double>());
}

TEST_F(SceneAnalyticLogTest, GameAnalyticSendsTheNameAsItStands) {
    // Needs no scene or mounted assets. The UTF-8 names and the space must come back from the JSON
    // file unchanged.
    for (const char* name : {"进入岛屿_2_对战关卡_15", "进入岛屿_1_车3_组装4", "pkscenefreedom_3对战_2", "onclick_Ocean Friends"})
        game::GameAnalytic::LogEvent(name);
    EXPECT_EQ(Logged(), (Events{"进入岛屿_2_对战关卡_15", "进入岛屿_1_车3_组装4", "pkscenefreedom_3对战_2", "onclick_Ocean Friends"}));
}

}  // namespace
