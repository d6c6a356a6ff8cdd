// A writer killed with SIGKILL at a random moment loses no change that it was told was kept,
// and leaves a file that opens cleanly.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "storage_support.h"
#include "support/KillAtWrite.h"

namespace {

using storage_test::ErrorLines;
using storage_test::TempDir;
namespace fs = std::filesystem;

constexpr int kIncrements = 1000;

// The child tells the parent, through the pipe, each value it is about to write ('I', intent)
// and each write that returned ('D', done).
struct Message {
    char kind;
    std::int32_t value;
};

[[noreturn]] void Writer(const std::filesystem::path& dir, int fd) {
    engine::Log::SetEcho(false);
    auto store = engine::Settings::OpenFolder(dir);
    if (!store->durable()) _exit(3);
    std::int32_t v = store->GetInt("counter");
    for (int i = 0; i < kIncrements; ++i) {
        Message intent{'I', v + 1};
        if (write(fd, &intent, sizeof intent) != sizeof intent) _exit(4);
        if (!store->SetInt("counter", v + 1)) _exit(5);
        ++v;
        Message done{'D', v};
        if (write(fd, &done, sizeof done) != sizeof done) _exit(4);
    }
    _exit(0);
}

TEST(StorageCrash, KilledWriterKeepsEveryIncrementThatReturned) {
    TempDir dir;
    std::random_device seed;
    std::mt19937 rng(seed());
    std::int32_t before = 0;

    for (int round = 0; round < 3; ++round) {
        // Kill after this many increments have returned, plus a little more time, so that the
        // kill lands anywhere: between writes, inside one, or while the journal is synced.
        const int killAfter = std::uniform_int_distribution<int>(1, kIncrements - 1)(rng);
        const int extraMicros = std::uniform_int_distribution<int>(0, 2000)(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ": kill after " + std::to_string(killAfter) + " increments + " +
                     std::to_string(extraMicros) + " us");

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(dir.path(), fds[1]);
        }
        close(fds[1]);

        std::int32_t lastIntent = before, lastDone = before;
        int done = 0;
        bool killed = false;
        Message m;
        while (read(fds[0], &m, sizeof m) == sizeof m) {
            if (m.kind == 'I') lastIntent = m.value;
            if (m.kind == 'D') {
                lastDone = m.value;
                if (++done == killAfter && !killed) {
                    std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
                    kill(pid, SIGKILL);
                    killed = true;
                }
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(killed);
        // It may have finished first when the extra time was long; otherwise SIGKILL ended it.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own with status " << status;
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        }

        ErrorLines errors;
        auto store = engine::Settings::OpenFolder(dir.path());
        EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
        EXPECT_TRUE(store->durable());
        EXPECT_TRUE(storage_test::FilesStartingWith(dir.path(), "settings.db.corrupt-").empty());
        const std::int32_t value = store->GetInt("counter");
        // Every increment that returned is there; one that was under way may be there too,
        // and nothing that was never written.
        if (lastIntent == lastDone) {
            EXPECT_EQ(value, lastDone);
        } else {
            ASSERT_EQ(lastIntent, lastDone + 1);
            EXPECT_TRUE(value == lastDone || value == lastIntent) << value << " vs last returned " << lastDone;
        }
        EXPECT_GE(value, before + killAfter);
        before = value;
    }
}

// A batch big enough to take several pages of the journal, ended at each of its writes in
// turn: the file holds every change of it or none.
TEST(StorageCrash, ABatchKilledAtAnyWriteIsKeptWholeOrNotAtAll) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    constexpr int kKeys = 200;
    auto key = [](int i) { return "BasicDetailAllTopicCount" + std::to_string(i) + std::string(60, '-'); };
    std::unique_ptr<engine::Settings> store;
    int oldSeen = 0;
    const int writes = kill_at_write::RunKilledAtEveryWrite(
        data,
        [&] {
            engine::Log::SetEcho(false);
            store = engine::Settings::OpenFolder(data);
            if (!store->durable()) _exit(3);
            for (int i = 0; i < kKeys; ++i) store->SetInt(key(i), 1);
            store->SetInt("Gone", 1);
        },
        [&] {
            engine::SettingsBatch batch;
            for (int i = 0; i < kKeys; ++i) batch.SetInt(key(i), 2);
            batch.SetString("Extra", "x");
            batch.DeleteKey("Gone");
            if (!store->Commit(batch)) _exit(4);
        },
        [&](int, bool killed) {
            auto s = engine::Settings::OpenFolder(data);
            ASSERT_TRUE(s->durable());
            const int first = s->GetInt(key(0));
            ASSERT_TRUE(first == 1 || first == 2) << first;
            int same = 0;
            for (int i = 0; i < kKeys; ++i) same += s->GetInt(key(i)) == first;
            EXPECT_EQ(same, kKeys) << "a batch cut in two";
            EXPECT_EQ(s->HasKey("Extra"), first == 2);
            EXPECT_EQ(s->HasKey("Gone"), first == 1);
            if (!killed) {
                EXPECT_EQ(first, 2) << "the finished batch is kept";
            }
            oldSeen += first == 1;
        });
    EXPECT_GE(oldSeen, 3) << "the batch is several journal writes, each of which was cut";
    EXPECT_GT(writes, oldSeen) << "a kill after the batch's last write keeps it";
}

}  // namespace
