// The game itself on a data folder it cannot use as it would like: read-only, on a full disk,
// with a damaged store, with a store a newer version wrote. Each time it plays from the splash
// to the menu, says once what happens to the child's progress, and ends as it should.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/Settings.h"
#include "engine/storage/SqliteSettings.h"
#include "engine/storage_support.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadOnlyForAll;
using storage_test::SetStoreFormat;
using storage_test::StoreFormat;

// The title scene's play button, and when to press it (the road is the same on every run).
constexpr const char* kPlayTap = "at 12.9 tap 512 374\n";
constexpr double kRunFor = 20.0;

struct Limits {
    bool unprivileged = false;     // as the user nobody (a read-only folder is not read-only to root)
    rlim_t fileSizeLimit = 0;      // bytes any file may grow to (0: no limit), as on a full disk
};

struct Outcome {
    int status = -1;
    nlohmann::json report;
    std::vector<std::string> errors;    // the error lines of the log
    std::vector<std::string> warnings;  // and its warnings
};

// Runs the game headless on `data`, its report read from its standard output (a pipe, which
// no file size limit touches).
Outcome PlayGame(const fs::path& data, const Limits& limits) {
    const fs::path script = data.parent_path() / "play.txt";
    std::ofstream(script) << kPlayTap;
    const std::string binary = std::getenv("TI_BINARY"), assets = std::getenv("TI_ASSETS");
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.1f", kRunFor);
    std::vector<std::string> args{binary, "--headless", "--seed", "1", "--run-for", seconds, "--script", script.string(),
                                  "--report", "-", "--data-dir", data.string(), "--assets", assets};
    int out[2];
    Outcome o;
    if (::pipe(out) != 0) return o;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(out[0]);
        ::close(out[1]);
        if (limits.fileSizeLimit) {
            // A write past the limit then fails with EFBIG, as one on a full disk fails with
            // ENOSPC, rather than killing the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limits.fileSizeLimit, limits.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        if (limits.unprivileged && ::geteuid() == 0) {
            const gid_t nobody = 65534;
            if (::setgroups(1, &nobody) != 0 || ::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(120);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(121);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(out[0]);
    ::waitpid(pid, &o.status, 0);
    o.report = nlohmann::json::parse(text, nullptr, false);
    if (!o.report.is_object()) return o;
    for (auto& l : o.report["log"]) {
        if (l["level"] == "error") o.errors.push_back(l["text"]);
        else if (l["level"] != "info") o.warnings.push_back(l["text"]);
    }
    return o;
}

std::vector<std::string> Scenes(const Outcome& o) {
    std::vector<std::string> out;
    if (o.report.is_object())
        for (auto& s : o.report["scenes"]) out.push_back(s["name"]);
    return out;
}

// A child who has finished the teaching scene: the title's play button leads to the menu.
void StoreProgress(const fs::path& data) {
    auto s = engine::Settings::OpenFolder(data);
    ASSERT_TRUE(s->durable());
    s->SetInt("EnterGameNum", 1);
    s->SetString("FirstRun", "false");
}

const std::string kGarbage(6000, 'x');

struct Case {
    const char* name;
    std::function<void(const fs::path& data)> prepare;
    Limits limits;
    const char* says;       // in the one error line
    const char* lastScene;  // where the tap on play leads
    std::function<void(const fs::path& data)> after;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StoreFaults : public ::testing::TestWithParam<Case> {};

TEST_P(StoreFaults, TheGamePlaysAndSaysOnceWhatHappensToTheProgress) {
    const Case& c = GetParam();
    const fs::path root = testing_support::MakeTempDir("ti-store-faults");
    const fs::path data = root / "data";
    fs::create_directories(data);
    // The folders stay open to the user nobody up to the data folder itself.
    fs::permissions(root, fs::perms::all);
    c.prepare(data);

    const Outcome o = PlayGame(data, c.limits);
    ASSERT_TRUE(WIFEXITED(o.status)) << "the game ended by signal " << (WIFSIGNALED(o.status) ? WTERMSIG(o.status) : 0);
    EXPECT_EQ(WEXITSTATUS(o.status), 0);
    ASSERT_TRUE(o.report.is_object()) << "no report";
    const auto scenes = Scenes(o);
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), c.lastScene) << o.report["scenes"].dump();
    ASSERT_EQ(o.errors.size(), 1u) << ::testing::PrintToString(o.errors);
    EXPECT_NE(o.errors[0].find(c.says), std::string::npos) << o.errors[0];
    EXPECT_NE(o.errors[0].find("settings.db"), std::string::npos) << "the line names the file: " << o.errors[0];
    // The analytics log in the same folder may say that it cannot write either; nothing else may.
    for (auto& w : o.warnings) EXPECT_NE(w.find("analytics.jsonl"), std::string::npos) << w;

    fs::permissions(data, fs::perms::owner_all);
    c.after(data);
    std::error_code ec;
    fs::remove_all(root, ec);
}

// Nothing of the run reached the store: the menu's visit count is not there.
void NothingWritten(const fs::path& data) {
    fs::permissions(data / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
    const int format = StoreFormat(data / "settings.db");
    if (format > engine::kSettingsFormat) SetStoreFormat(data / "settings.db", engine::kSettingsFormat);
    auto s = engine::Settings::OpenFolder(data);
    EXPECT_EQ(s->GetInt("EnterGameNum"), 1) << "the progress is still there";
    EXPECT_FALSE(s->HasKey("RateInterval")) << "the run's changes were not written";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StoreFaults,
    ::testing::Values(
        Case{"ReadOnlyFolder",
             [](const fs::path& d) {
                 StoreProgress(d);
                 ReadOnlyForAll(d);
             },
             {true, 0}, "will not be kept", "selectgame", NothingWritten},
        Case{"FullDisk",
             [](const fs::path& d) { StoreProgress(d); },
             {false, 8192}, "will not be kept", "selectgame", NothingWritten},
        Case{"DamagedStore",
             [](const fs::path& d) { std::ofstream(d / "settings.db", std::ios::binary) << kGarbage; },
             {}, "moved aside", "teach",
             [](const fs::path& d) {
                 int aside = 0;
                 for (auto& e : fs::directory_iterator(d)) {
                     if (e.path().filename().string().rfind("settings.db.corrupt-", 0) != 0) continue;
                     ++aside;
                     std::ifstream in(e.path(), std::ios::binary);
                     std::stringstream bytes;
                     bytes << in.rdbuf();
                     EXPECT_EQ(bytes.str(), kGarbage) << "the damaged file is kept as it was";
                 }
                 EXPECT_EQ(aside, 1);
                 EXPECT_TRUE(engine::Settings::OpenFolder(d)->durable()) << "a fresh store took its place";
             }},
        Case{"StoreOfANewerGame",
             [](const fs::path& d) {
                 StoreProgress(d);
                 SetStoreFormat(d / "settings.db", engine::kSettingsFormat + 1);
             },
             {}, "newer version", "selectgame",
             [](const fs::path& d) {
                 EXPECT_EQ(StoreFormat(d / "settings.db"), engine::kSettingsFormat + 1) << "left as the newer game wrote it";
                 NothingWritten(d);
             }}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
