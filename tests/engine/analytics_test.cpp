// The analytics service: the event file, the run report, posts to an endpoint and their
// failures. Posts go to a tiny server on 127.0.0.1 (analytics_server.h).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/PostSender.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Report.h"
#include "analytics_server.h"

namespace {

namespace fs = std::filesystem;
using analytics_test::kGuard;
using analytics_test::kLongPost;
using analytics_test::TestServer;
using engine::Analytics;
using nlohmann::json;
using namespace std::chrono_literals;

// Warnings of the analytics service, collected while alive.
class AnalyticsWarnings {
public:
    AnalyticsWarnings() {
        sub_ = engine::Log::Messages().SubscribeGlobal([this](engine::LogLevel level, const std::string& text, const std::string&) {
            if (text.rfind(Analytics::kLogPrefix, 0) == 0) {
                EXPECT_EQ(level, engine::LogLevel::Warning) << text;
                lines.push_back(text);
            }
        });
    }
    ~AnalyticsWarnings() { sub_.Reset(); }
    int Containing(const std::string& part) const {
        int n = 0;
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::string All() const {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }
    std::vector<std::string> lines;

private:
    engine::Subscription sub_;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("ti-analytics-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
        engine::Paths::SetDataDir(dir_);
        engine::Runtime::Get().Reset();
        Analytics::SetEndpoint("");
        // Posts to a server that answers end when it answers, however slow the machine.
        Analytics::SetPostTimeout(kLongPost);
    }
    void TearDown() override {
        Analytics::Shutdown();
        Analytics::SetEndpoint("");
        Analytics::SetPostTimeout(std::chrono::milliseconds(engine::PostSender::kDefaultTimeoutMs));
        engine::RunReport::Stop();
        engine::Runtime::Get().Reset();
        engine::Paths::SetDataDir({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path file() const { return dir_ / Analytics::kFileName; }
    std::vector<std::string> RawLines() const {
        std::vector<std::string> out;
        std::ifstream in(file());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::vector<json> Lines() const {
        std::vector<json> out;
        for (auto& l : RawLines()) out.push_back(json::parse(l));
        return out;
    }

    fs::path dir_;
};

std::chrono::seconds ParseUtc(const std::string& iso) {
    std::tm tm{};
    strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    return std::chrono::seconds(timegm(&tm));
}

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesWithUtcTimeAndSession) {
    // Lines of an earlier run stay.
    std::ofstream(file()) << R"({"event":"Enter_logo","time":"2024-01-01T00:00:00.000Z","session":"00000000000000aa"})"
                          << "\n";

    AnalyticsWarnings warnings;
    Analytics::LogEvent("Enter_title");
    Analytics::LogEvent("进入岛屿_3_箱子关卡_12");

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "Enter_logo");
    EXPECT_EQ(lines[1]["event"], "Enter_title");
    EXPECT_EQ(lines[2]["event"], "进入岛屿_3_箱子关卡_12");

    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    const std::regex hex16("[0-9a-f]{16}");
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    for (size_t i = 1; i < 3; ++i) {
        const std::string time = lines[i]["time"];
        EXPECT_TRUE(std::regex_match(time, iso)) << time;
        // UTC, not local time: within a minute of the system clock's epoch seconds.
        EXPECT_LT(std::abs((ParseUtc(time) - now).count()), 60) << time;
        const std::string session = lines[i]["session"];
        EXPECT_TRUE(std::regex_match(session, hex16)) << session;
        EXPECT_EQ(session, Analytics::sessionId());
        EXPECT_EQ(lines[i].size(), 3u) << lines[i].dump();
    }
    EXPECT_TRUE(warnings.lines.empty()) << warnings.All();
}

TEST_F(AnalyticsTest, NamesThatAreNotUtf8StillGiveValidJson) {
    Analytics::LogEvent("Enter_\xff\xfe" "x");
    auto raw = RawLines();
    ASSERT_EQ(raw.size(), 1u);
    json line = json::parse(raw[0]);
    EXPECT_EQ(line["event"], "Enter_\xEF\xBF\xBD\xEF\xBF\xBDx");
}

TEST_F(AnalyticsTest, TheRunReportGainsEachEventWithItsGameTime) {
    engine::RunReport::Start();
    Analytics::LogEvent("Enter_logo");
    engine::Runtime::Get().Frame(0.5);
    const double t = engine::Time::time();
    ASSERT_GT(t, 0);
    Analytics::LogEvent("Exit_logo");

    json events = engine::RunReport::Build()["analytics"];
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0], json({{"event", "Enter_logo"}, {"t", 0.0}}));
    EXPECT_EQ(events[1]["event"], "Exit_logo");
    EXPECT_DOUBLE_EQ(events[1]["t"].get<double>(), t);
}

TEST_F(AnalyticsTest, AnUnwritableDataFolderIsSaidOnceWithACountAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"analytics.jsonl is a folder", [](const fs::path& d) { fs::create_directories(d / Analytics::kFileName); }},
        {"the data folder cannot be made",
         [](const fs::path& d) {
             std::ofstream(d / "plain-file") << "x";
             engine::Paths::SetDataDir(d / "plain-file" / "data");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path d = dir_ / c.what;
        fs::create_directories(d);
        engine::Paths::SetDataDir(d);
        c.spoil(d);
        TestServer server(TestServer::Mode::Answering);
        ASSERT_TRUE(Analytics::SetEndpoint(server.url()));
        engine::RunReport::Start();

        AnalyticsWarnings warnings;
        Analytics::LogEvent("Enter_title");
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.All();
        EXPECT_EQ(warnings.Containing("Enter_title"), 1) << warnings.All();

        // The event still reaches the report and the endpoint.
        EXPECT_EQ(engine::RunReport::Build()["analytics"].size(), 1u);
        EXPECT_EQ(server.WaitFor(1, kGuard).size(), 1u);
        EXPECT_TRUE(Analytics::WaitIdle(kGuard));
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.All();
        // The same failure for every later event is counted, and the count told at the end.
        for (int i = 0; i < 4; ++i) Analytics::LogEvent("Exit_title");
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.All();
        engine::Backends::RunEnd();
        EXPECT_EQ(warnings.lines.size(), 2u) << warnings.All();
        EXPECT_EQ(warnings.Containing("4 more events were not written"), 1) << warnings.All();
        engine::RunReport::Stop();
        Analytics::SetEndpoint("");
    }
}

TEST_F(AnalyticsTest, EachEventIsPostedAsItsJsonLine) {
    TestServer server(TestServer::Mode::Answering);
    ASSERT_TRUE(Analytics::SetEndpoint(server.url()));
    EXPECT_EQ(Analytics::endpoint(), server.url());

    AnalyticsWarnings warnings;
    Analytics::LogEvent("onclick_Puzzle Farm");
    Analytics::LogEvent("selectmachine对战_2");
    auto got = server.WaitFor(2, kGuard);
    ASSERT_TRUE(Analytics::WaitIdle(kGuard));
    ASSERT_EQ(got.size(), 2u);

    auto lines = RawLines();
    ASSERT_EQ(lines.size(), 2u);
    // Posts may overtake each other; match them by body.
    std::vector<std::string> bodies = {got[0].body, got[1].body};
    std::sort(bodies.begin(), bodies.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(bodies, lines);
    for (auto& r : got) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/events");
        EXPECT_NE(r.headers.find("Content-Type: application/json"), std::string::npos) << r.headers;
    }
    EXPECT_TRUE(warnings.lines.empty()) << warnings.All();
}

TEST_F(AnalyticsTest, AFailedPostIsLoggedOnceAndDropped) {
    struct Case {
        const char* what;
        TestServer::Mode mode;
        int status;
        bool closedPort;
        const char* expect;  // part of the warning
    };
    const Case cases[] = {
        {"the server answers 500", TestServer::Mode::Answering, 500, false, "HTTP 500"},
        {"the server answers 404", TestServer::Mode::Answering, 404, false, "HTTP 404"},
        {"nothing listens", TestServer::Mode::Answering, 200, true, "failed"},
        {"the server never answers", TestServer::Mode::Silent, 200, false, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the silent server needs the client's time-out; a server that answers is waited
        // for, so that a slow machine cannot turn its answer into a time-out.
        Analytics::SetPostTimeout(c.mode == TestServer::Mode::Silent ? 300ms : kLongPost);
        TestServer server(c.mode, c.status);
        const std::string url =
            c.closedPort ? "http://127.0.0.1:" + std::to_string(analytics_test::ClosedPort()) + "/events" : server.url();
        ASSERT_TRUE(Analytics::SetEndpoint(url));

        AnalyticsWarnings warnings;
        Analytics::LogEvent("Enter_report");
        ASSERT_TRUE(Analytics::WaitIdle(kGuard));
        ASSERT_EQ(warnings.lines.size(), 1u) << warnings.All();
        EXPECT_EQ(warnings.Containing("Enter_report"), 1) << warnings.All();
        EXPECT_EQ(warnings.Containing(c.expect), 1) << warnings.All();
        EXPECT_EQ(warnings.Containing(url), 1) << warnings.All();
        // One attempt, no retry: once the sender is idle nothing else is on its way.
        if (c.mode == TestServer::Mode::Answering && !c.closedPort) {
            EXPECT_EQ(server.requests().size(), 1u);
        }
        Analytics::Poll();
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.All();
    }
    EXPECT_EQ(RawLines().size(), std::size(cases));  // the file has every event regardless
}

TEST_F(AnalyticsTest, ADeadEndpointDoesNotHoldUpLogEventOrShutdown) {
    // The server never answers and a post only gives up after kLongPost: a LogEvent or Shutdown
    // that waited for one could not return sooner, so returning sooner shows it did not wait.
    TestServer dead(TestServer::Mode::Silent);
    ASSERT_TRUE(Analytics::SetEndpoint(dead.url()));
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(kLongPost);
    Analytics::SetPostTimeout(limit);

    AnalyticsWarnings warnings;
    for (int i = 0; i < 10; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        Analytics::LogEvent("Enter_pkscene_" + std::to_string(i % 6 + 1));
        ASSERT_LT(std::chrono::steady_clock::now() - t0, limit) << "event " << i;
    }
    EXPECT_EQ(RawLines().size(), 10u);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.All();

    const auto t0 = std::chrono::steady_clock::now();
    Analytics::Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, limit);
    // The abandoned posts are logged, once.
    EXPECT_EQ(warnings.lines.size(), 1u) << warnings.All();
    EXPECT_EQ(warnings.Containing("10 posts were still under way"), 1) << warnings.All();

    // The sender starts again for the next post.
    TestServer live(TestServer::Mode::Answering);
    ASSERT_TRUE(Analytics::SetEndpoint(live.url()));
    Analytics::LogEvent("Enter_selectgame");
    auto got = live.WaitFor(1, kGuard);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(json::parse(got[0].body)["event"], "Enter_selectgame");
}

TEST_F(AnalyticsTest, LeavingTheProgramWithAPostUnderWayIsClean) {
    // The sender thread is joined when the program ends, without waiting out the post; under the
    // sanitizers a thread left touching freed memory would fail the child's exit. The post gives
    // up only after kLongPost, and the child's alarm ends it well before that: an exit that
    // waited out the post dies by the alarm.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestServer dead(TestServer::Mode::Silent);
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(kLongPost);
    EXPECT_EXIT(
        {
            Analytics::SetPostTimeout(limit);
            Analytics::SetEndpoint(dead.url());
            Analytics::LogEvent("Exit_title");
            alarm(unsigned(kGuard.count() / 2));  // a hang at exit ends the child instead
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// At the end of a run the posts under way are given a short while: those that make it arrive,
// the rest are dropped with one line that counts them. The short while is real time, so the
// posts that make it are flushed here with a bound no machine reaches, and the end of a run is
// shown to wait its bound (never less) and no longer than that.
TEST_F(AnalyticsTest, TheEndOfARunFlushesPostsWithAShortBoundAndCountsTheDropped) {
    {
        TestServer live(TestServer::Mode::Answering);
        ASSERT_TRUE(Analytics::SetEndpoint(live.url()));
        AnalyticsWarnings warnings;
        for (int i = 0; i < 3; ++i) Analytics::LogEvent("Exit_selectgame");
        EXPECT_TRUE(Analytics::Flush(kGuard));
        EXPECT_TRUE(Analytics::WaitIdle(0s)) << "nothing is left under way";
        EXPECT_EQ(live.WaitFor(3, kGuard).size(), 3u);
        engine::Backends::RunEnd();  // nothing under way: nothing to say
        EXPECT_TRUE(warnings.lines.empty()) << warnings.All();
    }
    TestServer dead(TestServer::Mode::Silent);
    ASSERT_TRUE(Analytics::SetEndpoint(dead.url()));
    const auto postTimeout = std::chrono::minutes(5);
    Analytics::SetPostTimeout(postTimeout);
    AnalyticsWarnings warnings;
    for (int i = 0; i < 3; ++i) Analytics::LogEvent("Exit_title");
    const auto t0 = std::chrono::steady_clock::now();
    engine::Backends::RunEnd();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, Analytics::kExitBound) << "the posts under way were given their while";
    EXPECT_LT(took, postTimeout) << "returns after the bound, not after the posts' time-out";
    EXPECT_EQ(warnings.Containing("3 posts were still under way"), 1) << warnings.All();
}

TEST_F(AnalyticsTest, TheHandOffToTheSenderIsBounded) {
    TestServer dead(TestServer::Mode::Silent);
    ASSERT_TRUE(Analytics::SetEndpoint(dead.url()));
    constexpr int kExtra = 6;
    const int n = int(engine::PostSender::kMaxWaiting) + engine::PostSender::kMaxInFlight + kExtra;

    AnalyticsWarnings warnings;
    for (int i = 0; i < n; ++i) Analytics::LogEvent("tick_" + std::to_string(i));
    // The sender takes up to kMaxInFlight off the waiting list while the events arrive.
    const int dropped = warnings.Containing("is not posted");
    EXPECT_GE(dropped, kExtra) << warnings.All();
    EXPECT_LE(dropped, kExtra + engine::PostSender::kMaxInFlight) << warnings.All();
    EXPECT_EQ(int(warnings.lines.size()), dropped) << warnings.All();
    EXPECT_EQ(int(RawLines().size()), n);  // the file keeps every one
}

TEST_F(AnalyticsTest, OnlyHttpAndHttpsEndpointsAreAccepted) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/events", true},
        {"https://analytics.example.org/v1/collect", true},
        {"HTTPS://Analytics.Example.org/e", true},
        {"", true},  // posting off
        {"ftp://example.org/events", false},
        {"file:///tmp/analytics", false},
        {"gopher://example.org/", false},
        {"javascript:alert(1)", false},
        {"example.org/events", false},
        {"http://", false},
        {"http://exa mple.org/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AnalyticsWarnings warnings;
        EXPECT_EQ(Analytics::SetEndpoint(c.url), c.accepted);
        EXPECT_EQ(Analytics::endpoint(), c.accepted ? std::string(c.url) : std::string());
        EXPECT_EQ(warnings.lines.size(), c.accepted ? 0u : 1u) << warnings.All();
    }

    // A refused address turns posting off rather than keeping the previous one.
    TestServer server(TestServer::Mode::Answering);
    ASSERT_TRUE(Analytics::SetEndpoint(server.url()));
    EXPECT_FALSE(Analytics::SetEndpoint("file:///etc/passwd"));
    Analytics::LogEvent("Enter_title");
    ASSERT_TRUE(Analytics::WaitIdle(kGuard));
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
