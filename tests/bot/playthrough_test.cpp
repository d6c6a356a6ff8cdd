// The game played from a fresh data folder by the bot (PlayBot.h): in short (one island, one free
// battle, the garage, the machine selection and the report), and, outside the everyday tests
// (`make soak`), in full: every island, free battles until machines 16-20 are earned.
// Killed at sampled commits of the store, the next start finds a consistent store that holds
// every commit made before the kill, and the bot plays on from there to the same end.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "bot/Invariants.h"
#include "bot/PlayBot.h"
#include "bot/StoreProbe.h"
#include "support/TempAssets.h"

namespace {

using bot::CommitPoint;
using bot::Plan;
using bot::PlayBot;
using bot::StoreProbe;
namespace fs = std::filesystem;

fs::path Assets() { return fs::absolute(testing_support::BuiltAssets()); }
fs::path BuildFolder() { return Assets().parent_path(); }

Plan ShortPlan(const fs::path& shots = {}) {
    Plan p;
    p.islands = {1};
    p.freeBattles = 1;
    p.shots = shots;
    return p;
}
Plan FullPlan(const fs::path& shots = {}) {
    Plan p;
    p.islands = {1, 2, 3, 4, 5, 6};
    p.freeBattles = -1;
    p.shots = shots;
    return p;
}

std::string Lines(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v) out += "\n  " + s;
    return out;
}

// Plays the plan on `data` and checks the end: no problem, nothing logged as a warning or an
// error, the store as the bot counted, and (unless the play goes on from an earlier one, which
// skips what is done) every scene of the road reached.
void PlayAndVerify(const Plan& plan, const fs::path& data, bool allMachines, const std::function<void(PlayBot&)>& attach = {},
                   bool everyScene = true) {
    PlayBot b(plan, data, Assets());
    ASSERT_TRUE(b.Open()) << Lines(b.problems());
    if (attach) attach(b);
    const bool played = b.PlayAll();
    EXPECT_TRUE(played) << "stopped in " << b.Scene() << ":" << Lines(b.problems());
    EXPECT_EQ(b.LoggedProblems(), "");
    if (played) {
        EXPECT_EQ(Lines(b.Verify(allMachines)), "");
    }
    std::set<std::string> want = {"title", "selectgame", "selectlevel", "carport", "selectmachine", "report"};
    for (int island : plan.islands)
        for (const char* s : {"boxlevel_", "machineassemble_", "pkscene_"}) want.insert(std::string(s) + std::to_string(island));
    for (auto& s : want) EXPECT_TRUE(!everyScene || b.scenesSeen().count(s)) << s << " was never reached";
    std::printf("[bot] %d box levels (%d questions), %d island battles, %d free battles, %zu scenes\n", b.tally().boxLevels,
                b.tally().boxQuestions, b.tally().islandBattles, b.tally().freeBattles, b.scenesSeen().size());
    b.Close();
}

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override { data = testing_support::MakeTempDir("ti-bot"); }
    void TearDown() override {
        StoreProbe::Get().Stop();
        engine::Settings::Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    fs::path data;
};

TEST_F(PlayThrough, OneIslandAFreeBattleTheGarageTheSelectionAndTheReport) {
    const fs::path shots = BuildFolder() / "screenshots" / "bot";
    std::error_code ec;
    fs::remove_all(shots, ec);
    PlayAndVerify(ShortPlan(shots), data, false);
    EXPECT_TRUE(fs::exists(shots / "report.png") || !fs::is_empty(shots));
}

// --- Kills -----------------------------------------------------------------------------------------

std::string PointName(CommitPoint p) { return p == CommitPoint::Before ? "before" : p == CommitPoint::Torn ? "torn" : "synced"; }

// The store after every commit of an uninterrupted play, read from copies taken at each commit
// (the first entry is the store before any commit).
struct Reference {
    std::vector<std::map<std::string, std::string>> after{{}};
    std::vector<std::string> problems;
};

// Plays `plan` with the probe copying the store at every point of every commit; each copy is
// read after the frame that made it (SQLite is not used inside its own write), checked, and
// removed. `torn` receives the reading of each torn copy with its commit number.
void PlayCopyingEveryCommit(const Plan& plan, const fs::path& data, Reference& ref,
                            const std::function<void(CommitPoint, int, const std::map<std::string, std::string>&, const std::string&)>& torn = {}) {
    const fs::path copies = data.parent_path() / (data.filename().string() + "-copies");
    struct Pending {
        CommitPoint point;
        int commit;
        fs::path folder;
    };
    std::vector<Pending> pending;
    StoreProbe::Get().Watch(data, [&](CommitPoint point, int k) {
        const fs::path to = copies / (PointName(point) + "-" + std::to_string(k));
        StoreProbe::CopyStore(data, to);
        pending.push_back({point, k, to});
    });
    auto drain = [&] {
        for (auto& p : pending) {
            std::string error;
            auto rows = bot::ReadStore(p.folder, error);
            if (p.point == CommitPoint::Synced) {
                if (!error.empty()) ref.problems.push_back("after commit " + std::to_string(p.commit) + ": " + error);
                for (auto& broken : bot::BrokenInvariants(rows))
                    ref.problems.push_back("after commit " + std::to_string(p.commit) + ": " + broken);
                if (int(ref.after.size()) != p.commit) ref.problems.push_back("commit " + std::to_string(p.commit) + " out of order");
                ref.after.push_back(std::move(rows));
            } else if (torn) {
                torn(p.point, p.commit, rows, error);
            }
            std::error_code ec;
            fs::remove_all(p.folder, ec);
        }
        pending.clear();
    };
    PlayAndVerify(plan, data, false, [&](PlayBot& b) { b.afterFrame = drain; });
    drain();
    StoreProbe::Get().Stop();
    std::error_code ec;
    fs::remove_all(copies, ec);
}

// Checks a store left by a kill at commit k against the uninterrupted play.
void CheckKilledStore(const Reference& ref, int k, CommitPoint point, const std::map<std::string, std::string>& rows,
                      const std::string& error) {
    SCOPED_TRACE("killed at commit " + std::to_string(k) + " (" + PointName(point) + ")");
    ASSERT_EQ(error, "");
    EXPECT_EQ(Lines(bot::BrokenInvariants(rows)), "");
    ASSERT_LT(size_t(k), ref.after.size());
    if (point == CommitPoint::Synced) {
        EXPECT_TRUE(rows == ref.after[size_t(k)]) << "the store lost or changed a commit";
    } else if (point == CommitPoint::Before) {
        EXPECT_TRUE(rows == ref.after[size_t(k) - 1]) << "the store lost or changed a commit";
    } else {
        EXPECT_TRUE(rows == ref.after[size_t(k) - 1] || rows == ref.after[size_t(k)])
            << "a torn commit left neither the old state nor the new one";
    }
}

// The sampled form: real kills (SIGKILL, in a forked child) at a few commits spread over one
// island's play, each followed by a new start that plays the rest and ends where an unbroken
// play ends.
TEST_F(PlayThrough, KilledAtSampledCommitsTheNextStartFindsEveryCommitAndPlaysOn) {
    Plan plan = ShortPlan();
    plan.freeBattles = 0;  // one island: its levels, battles and assemblies
    Reference ref;
    std::vector<int> torn;  // the commits written in more than one piece
    PlayCopyingEveryCommit(plan, data, ref, [&](CommitPoint point, int k, const std::map<std::string, std::string>&, const std::string&) {
        if (point == CommitPoint::Torn) torn.push_back(k);
    });
    ASSERT_EQ(Lines(ref.problems), "");
    ASSERT_FALSE(torn.empty());
    const int commits = int(ref.after.size()) - 1;
    std::printf("[bot] %d commits in the short play\n", commits);
    ASSERT_GT(commits, 20);
    struct Kill {
        int commit;
        CommitPoint point;
    };
    // The first commit (the new store), one in the middle of the island, one torn in two after
    // it, and one near the end.
    const int tornLater = *std::lower_bound(torn.begin(), torn.end(), std::min(torn.back(), 3 * commits / 4));
    const std::vector<Kill> kills = {{1, CommitPoint::Before},
                                     {commits / 2, CommitPoint::Synced},
                                     {tornLater, CommitPoint::Torn},
                                     {commits - 5, CommitPoint::Before}};
    for (const Kill& kill : kills) {
        SCOPED_TRACE("kill at commit " + std::to_string(kill.commit));
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::create_directories(data);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            StoreProbe::Get().Watch(data, [kill](CommitPoint point, int k) {
                if (point == kill.point && k == kill.commit) ::raise(SIGKILL);
            });
            PlayBot b(plan, data, Assets());
            if (b.Open()) b.PlayAll();
            ::_exit(3);  // never killed: the commit never came
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        std::string error;
        const auto rows = bot::ReadStore(data, error);
        CheckKilledStore(ref, kill.commit, kill.point, rows, error);
        // The next start: the game opens the store, and the bot plays what is left to the end.
        PlayAndVerify(plan, data, false, {}, false);
    }
}

// --- Outside the everyday tests: `make soak` ---------------------------------------------------------

TEST_F(PlayThrough, DISABLED_TheWholeGame) {
    const char* folder = std::getenv("TI_BOT_SHOTS");
    const fs::path shots = folder ? fs::path(folder) : BuildFolder() / "screenshots" / "bot-full";
    std::error_code ec;
    fs::remove_all(shots, ec);
    PlayAndVerify(FullPlan(shots), data, true);
}

// Every commit of the whole game, each at both points: the copies of the data folder hold what a
// kill there leaves, and each is opened and checked as the next start would find it.
// TI_BOT_PLAN=short checks every commit of the short play instead.
TEST_F(PlayThrough, DISABLED_KilledAtEveryCommitOfTheWholeGame) {
    const char* which = std::getenv("TI_BOT_PLAN");
    Plan plan = which && std::string(which) == "short" ? ShortPlan() : FullPlan();
    Reference ref;
    int torn = 0;
    std::vector<std::string> tornProblems;
    // A copy taken inside a commit is checked against the states before and after it once known.
    struct Inside {
        CommitPoint point;
        int commit;
        std::map<std::string, std::string> rows;
    };
    std::vector<Inside> waiting;
    PlayCopyingEveryCommit(plan, data, ref, [&](CommitPoint point, int k, const std::map<std::string, std::string>& rows, const std::string& error) {
        ++torn;
        const std::string at = PointName(point) + " commit " + std::to_string(k) + ": ";
        if (!error.empty()) tornProblems.push_back(at + error);
        for (auto& b : bot::BrokenInvariants(rows)) tornProblems.push_back(at + b);
        waiting.push_back({point, k, rows});
    });
    EXPECT_EQ(Lines(ref.problems), "");
    EXPECT_EQ(Lines(tornProblems), "");
    for (auto& w : waiting) {
        const bool old = w.rows == ref.after[size_t(w.commit) - 1], now = w.rows == ref.after[size_t(w.commit)];
        EXPECT_TRUE(w.point == CommitPoint::Before ? old : old || now) << PointName(w.point) << " commit " << w.commit << " left neither state";
    }
    std::printf("[bot] %zu commits in the play, %zu synced and %d copies inside commits checked\n", ref.after.size() - 1, ref.after.size() - 1, torn);
}

}  // namespace
