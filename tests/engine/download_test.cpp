// The download service and its cache: file:// and http:// addresses on worker threads, error
// texts that name the address, refused schemes, the cache keyed by address and version.
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "bundle_fixture.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/Download.h"
#include "engine/assets/LocalJobs.h"
#include "engine/core/Paths.h"
#include "engine/platform/Runner.h"
#include "support/TempAssets.h"
#include "support/TestHttpServer.h"

extern char** environ;

using namespace engine;
using bundle_test::TempDir;
using bundle_test::WriteFile;

namespace {

using testing_support::TestHttpServer;

// Waits for the download; the bound only keeps a hang from stalling the suite.
std::shared_ptr<Download> Finish(std::shared_ptr<Download> d) {
    EXPECT_TRUE(TestHttpServer::WaitFor([&] { return d->isDone(); }, std::chrono::seconds(120))) << d->url();
    return d;
}

TEST(Download, LocalFilesAndWebAddressesArriveOrNameTheirFault) {
    TempDir dir("download");
    WriteFile(dir.path() / "a b.bin", std::string("\0\1bundle", 8));
    TestHttpServer server(TestHttpServer::Mode::Serve, {{"/good", "served body"}});
    struct Case {
        std::string url;
        bool ok;
        std::string body;
    } cases[] = {
        {Download::FileUrl(dir.path() / "a b.bin"), true, std::string("\0\1bundle", 8)},
        {Download::FileUrl(dir.path() / "missing.bin"), false, ""},
        {server.Url("/good"), true, "served body"},
        {server.Url("/nothing"), false, ""},  // 404 is a failure, not a body
        {"dict://127.0.0.1/x", false, ""},    // schemes the game does not use are refused
        {"not an address", false, ""},
    };
    for (auto& c : cases) {
        auto d = Finish(Download::Get(c.url));
        EXPECT_EQ(d->ok(), c.ok) << c.url << ": " << d->error();
        if (c.ok) {
            ASSERT_TRUE(d->data()) << c.url;
            EXPECT_EQ(*d->data(), c.body);
        } else {
            EXPECT_NE(d->error().find(c.url), std::string::npos) << d->error();
            EXPECT_FALSE(d->data());
        }
    }
}

TEST(Download, ManyAtOnceAllArrive) {
    TempDir dir("download-many");
    std::vector<std::shared_ptr<Download>> all;
    for (int i = 0; i < 20; ++i) {
        WriteFile(dir.path() / (std::to_string(i) + ".bin"), std::string(size_t(1000 + i), char('a' + i % 26)));
        all.push_back(Download::Get(Download::FileUrl(dir.path() / (std::to_string(i) + ".bin"))));
    }
    Download::WaitAll();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(all[size_t(i)]->ok()) << all[size_t(i)]->error();
        EXPECT_EQ(all[size_t(i)]->data()->size(), size_t(1000 + i));
    }
}

TEST(DownloadCacheTest, AFileIsTakenFromTheCacheUntilItIsCleared) {
    TempDir data("download-data"), files("download-src");
    Paths::SetDataDir(data.path());
    const auto file = files.path() / "isle.bundle";
    const std::string url = Download::FileUrl(file);
    WriteFile(file, "first");
    DownloadCache::Clear();

    auto first = Finish(Download::GetCached(url, 0));
    ASSERT_TRUE(first->ok()) << first->error();
    EXPECT_FALSE(first->fromCache());
    EXPECT_TRUE(DownloadCache::Has(url, 0));
    EXPECT_FALSE(DownloadCache::Has(url, 1));

    WriteFile(file, "second");
    auto cached = Finish(Download::GetCached(url, 0));
    EXPECT_TRUE(cached->fromCache());
    EXPECT_EQ(*cached->data(), "first");
    // Another version is another file; the plain download never looks at the cache.
    EXPECT_EQ(*Finish(Download::GetCached(url, 1))->data(), "second");
    EXPECT_EQ(*Finish(Download::Get(url))->data(), "second");

    EXPECT_EQ(DownloadCache::Clear(), 2);
    EXPECT_FALSE(DownloadCache::Has(url, 0));
    auto fresh = Finish(Download::GetCached(url, 0));
    EXPECT_FALSE(fresh->fromCache());
    EXPECT_EQ(*fresh->data(), "second");

    // A failed download leaves nothing in the cache.
    const std::string gone = Download::FileUrl(files.path() / "gone.bundle");
    EXPECT_FALSE(Finish(Download::GetCached(gone, 0))->ok());
    EXPECT_FALSE(DownloadCache::Has(gone, 0));
    Paths::SetDataDir({});
}

// Every way a download can fail ends it with an error naming the address, and none hangs.
TEST(Download, FaultsEndTheDownloadWithAnErrorAndNeverHang) {
    TempDir dir("download-faults");
    const auto fifo = dir.path() / "pipe.bundle";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(dir.path() / "big.bundle", std::string(4096, 'x'));
    std::filesystem::create_directories(dir.path() / "folder.bundle");
    TestHttpServer silent(TestHttpServer::Mode::Hold);
    const auto before = Download::timeout();
    Download::SetTimeout(std::chrono::minutes(10));  // none of these may end by running out of time
    struct Case {
        const char* what;
        std::string url;
        std::uint64_t maxBytes;
        bool cancel;
        const char* says;
    } cases[] = {
        {"a pipe named like a bundle (a read would block for good)", Download::FileUrl(fifo), Download::kMaxBytes, false,
         "not a regular file"},
        {"a folder named like a bundle", Download::FileUrl(dir.path() / "folder.bundle"), Download::kMaxBytes, false,
         "not a regular file"},
        {"a local file beyond the limit", Download::FileUrl(dir.path() / "big.bundle"), 1000, false, "larger than the download limit"},
        {"a cancelled download", silent.Url("/cancelled.bundle"), Download::kMaxBytes, true, "cancelled"},
        {"a broken escape in a local address", "file:///tmp/%zz.bundle", Download::kMaxBytes, false, "not a local file path"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Download::Get(c.url, c.maxBytes);
        if (c.cancel) d->Cancel();
        Finish(d);
        EXPECT_FALSE(d->ok());
        EXPECT_FALSE(d->data());
        EXPECT_NE(d->error().find(c.says), std::string::npos) << d->error();
        EXPECT_NE(d->error().find(c.url), std::string::npos) << d->error();
    }
    Download::SetTimeout(before);
}

// Redirects: plain web downloads may follow one to http; an address that must stay encrypted
// refuses it, and nothing follows one to a local file.
TEST(Download, RedirectsKeepToTheWebAndOnRequestToHttps) {
    TestHttpServer target(TestHttpServer::Mode::Serve, {{"/ok", "landed"}});
    const auto redirect = [](const std::string& to) { return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n"; };
    TestHttpServer server(TestHttpServer::Mode::Serve, {},
                          {{"/to-http", redirect(target.Url("/ok"))}, {"/to-file", redirect("file:///etc/hostname")}});
    struct Case {
        const char* path;
        Download::Redirects redirects;
        const char* says;  // empty: arrives
    } cases[] = {
        {"/to-http", Download::Redirects::Web, ""},
        {"/to-http", Download::Redirects::HttpsOnly, "refused a redirect that leaves https"},
        {"/to-file", Download::Redirects::Web, "file"},
        {"/to-file", Download::Redirects::HttpsOnly, "refused a redirect that leaves https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto d = Download::Get(server.Url(c.path), Download::kMaxBytes, c.redirects);
        Finish(d);
        if (!*c.says) {
            ASSERT_TRUE(d->ok()) << d->error();
            EXPECT_EQ(*d->data(), "landed");
            continue;
        }
        EXPECT_FALSE(d->ok());
        EXPECT_NE(d->error().find(c.says), std::string::npos) << d->error();
    }
    EXPECT_EQ(target.Count("/ok"), 1u) << "only the plain web download went on to http";
}

// A server that takes the request and never answers: the client gives up on its own once its
// time-out has passed, says so naming the address, and hangs up. The server holds the line until
// then, so however slow the machine the only way to end is the client's time-out; nothing is
// asserted about how soon after it, only that it did not give up early.
TEST(Download, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
    TestHttpServer silent(TestHttpServer::Mode::Hold);
    const auto before = Download::timeout();
    const auto limit = std::chrono::milliseconds(1000);
    Download::SetTimeout(limit);
    const auto started = std::chrono::steady_clock::now();
    auto d = Download::Get(silent.Url("/isle.bundle"));
    // The bound is a guard against a client that never gives up, 120 times its time-out.
    ASSERT_TRUE(TestHttpServer::WaitFor([&] { return d->isDone(); }, std::chrono::seconds(120))) << "never gave up";
    const auto took = std::chrono::steady_clock::now() - started;
    Download::SetTimeout(before);
    EXPECT_FALSE(d->ok());
    EXPECT_NE(d->error().find("timed out"), std::string::npos) << d->error();
    EXPECT_NE(d->error().find(silent.Url("/isle.bundle")), std::string::npos) << d->error();
    EXPECT_GE(took, limit) << "not before its time";
    EXPECT_TRUE(TestHttpServer::WaitFor([&] { return silent.hangUps() == 1; }, std::chrono::seconds(120))) << "the client hung up";
    EXPECT_EQ(silent.requests(), 1) << "the request reached the server, which held it";
}

TEST(Download, LocalAddressesFromAFolderWithAnyCharacterInItsName) {
    TempDir dir("download-names");
    const auto folder = dir.path() / "a b#c?d%e";
    WriteFile(folder / "isle #1.bundle", "isle");
    const std::string url = Download::FileUrl(folder / "isle #1.bundle");
    EXPECT_EQ(url.find_first_of(" #?", 7), std::string::npos) << url;
    auto d = Finish(Download::Get(url));
    ASSERT_TRUE(d->ok()) << d->error();
    EXPECT_EQ(*d->data(), "isle");
    EXPECT_TRUE(d->local());
}

// A local read started in one headless frame is done when the next frame polls it, however
// long the read takes next to a frame (here a file far larger than one frame can read).
TEST(Download, ALocalReadIsDoneByTheNextHeadlessFrame) {
    testing_support::TempAssets assets;
    assets.Scene("empty", R"({"objects": []})");
    TempDir dir("download-frame");
    const std::string big(48u << 20, 'b');
    WriteFile(dir.path() / "big.bin", big);
    auto bundleBytes =
        std::make_shared<const std::string>(bundle_test::Zip({{"big.txt", std::string(Bundle::kMaxEntryBytes - 1, 'e')}}));

    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.dataDir = dir.path() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("empty"));
    runner.Step();
    for (int round = 0; round < 3; ++round) {
        auto d = Download::Get(Download::FileUrl(dir.path() / "big.bin"));
        std::string error;
        auto bundle = Bundle::Open("big", bundleBytes, "big.bundle", &error);
        ASSERT_TRUE(bundle) << error;
        auto load = bundle->LoadAsync("big", typeid(const std::string));
        // However quick the workers are, the frame that started the reads never sees them end.
        ASSERT_TRUE(LocalJobs::WaitIdle(std::chrono::seconds(60)));
        EXPECT_FALSE(d->isDone());
        EXPECT_FALSE(load->Poll());
        runner.Step();
        EXPECT_TRUE(d->isDone());
        EXPECT_TRUE(load->Poll() && load->asset()) << "round " << round;
        ASSERT_TRUE(d->ok()) << d->error();
        EXPECT_EQ(d->data()->size(), big.size());
    }
}

// The program's exit does not wait for a download that is still under way.
TEST(Download, ExitDoesNotWaitForADownloadUnderWay) {
    if (std::getenv("TI_EXIT_CHILD")) GTEST_SKIP() << "the child's part runs in DISABLED_ChildStartsADownloadAndExits";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=Download.DISABLED_ChildStartsADownloadAndExits"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    setenv("TI_EXIT_CHILD", "1", 1);
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    unsetenv("TI_EXIT_CHILD");
    // The child's server keeps the download alive with a byte now and then, so without the
    // cancel at exit the child would wait out the download's whole ten-minute time-out. The
    // bound only tells that hang from a slow machine.
    int status = 0;
    pid_t done = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the program did not exit while a download was under way";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Download, DISABLED_ChildStartsADownloadAndExits) {
    // Static, made before the download service: it still trickles while the program exits.
    static TestHttpServer slow(TestHttpServer::Mode::Trickle);
    Download::SetTimeout(std::chrono::minutes(10));
    auto d = Download::Get(slow.Url("/never.bundle"));
    // Under way for real: the server has the request and has begun its answer.
    ASSERT_TRUE(TestHttpServer::WaitFor([&] { return slow.requests() == 1 || d->isDone(); }, std::chrono::seconds(120)));
    EXPECT_FALSE(d->isDone()) << d->error();
}

TEST(Download, EscapingAsInAnAddress) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"machinecar_15", "machinecar_15"},
        {"a-b.c~d", "a-b.c~d"},
        {"UI/Button Big", "UI%2FButton%20Big"},
        {"箱", "%E7%AE%B1"},
        {"100%", "100%25"},
    };
    for (auto& c : cases) EXPECT_EQ(Download::Escape(c.in), c.out) << c.in;
}

}  // namespace
