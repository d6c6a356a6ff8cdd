#pragma once
// Ends the process at a chosen durable write of the settings store, as a kill would.
//
// Install() puts a thin layer over SQLite's own file layer that counts every write and every
// sync of a settings file and its journal. Once Arm(n) has been called, the n-th of them,
// counted from Arm, ends the process with kKilledStatus before it happens: every earlier write
// has reached the file (a killed process loses nothing the kernel already holds), the n-th
// and all later ones have not. A test runs the step under test in a forked child once for
// every n = 1, 2, ... and reads the store after each: it must hold the old state or the new
// one, and the loop ends when the child finishes before its n-th write (RunKilledAtEveryWrite).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kill_at_write {

constexpr int kKilledStatus = 86;    // the child was ended at its n-th write
constexpr int kFinishedStatus = 87;  // the child did all it had to with fewer writes

// Besides the kill, an observer may watch the counted files: called before every write and
// after every sync, with whether the file is the write-ahead journal and the file's name
// (StoreProbe in tests/bot/ finds the store's commits in them). It must not use SQLite.
enum class Op { Write, Synced };
using Observer = std::function<void(Op, bool journal, const char* name)>;

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    int target = 0;  // 0: not armed
    int count = 0;
    Observer observer;
};

inline State& state() {
    static State s;
    return s;
}

// A file of the layer: SQLite's own file, followed in memory by nothing of ours but this link.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool counted;  // the database or its journal (not the shared-memory index, not temp files)
    bool journal;  // the write-ahead journal
    const char* name;  // SQLite keeps it until the file closes
};

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline void Step(sqlite3_file* f) {
    State& s = state();
    if (!reinterpret_cast<File*>(f)->counted || s.target == 0) return;
    if (++s.count >= s.target) {
        std::fflush(nullptr);
        ::_exit(kKilledStatus);
    }
}

inline int Close(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    sqlite3_free(real);
    return rc;
}
inline int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
inline void Observe(sqlite3_file* f, Op op) {
    const File* file = reinterpret_cast<File*>(f);
    if (file->counted && state().observer) state().observer(op, file->journal, file->name);
}
inline int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    Step(f);
    Observe(f, Op::Write);
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
inline int Sync(sqlite3_file* f, int flags) {
    Step(f);
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    Observe(f, Op::Synced);
    return rc;
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// No memory-mapped reads through the layer: SQLite then reads with xRead.
inline int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
inline int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

inline const sqlite3_io_methods kMethods = {
    3,  // with the shared-memory calls of the write-ahead journal, and xFetch/xUnfetch
    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

inline int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(out);
    file->base.pMethods = nullptr;
    file->real = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    if (!file->real) return SQLITE_NOMEM;
    std::memset(file->real, 0, size_t(real->szOsFile));
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (file->real->pMethods) file->real->pMethods->xClose(file->real);
        sqlite3_free(file->real);
        return rc;
    }
    file->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
    file->journal = (flags & SQLITE_OPEN_WAL) != 0;
    file->name = name;
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

// Makes the counting layer SQLite's default, for this process (call it in the child).
inline void Install() {
    State& s = state();
    if (s.real) return;
    s.real = sqlite3_vfs_find(nullptr);
    s.vfs = *s.real;
    s.vfs.szOsFile = int(sizeof(File));
    s.vfs.zName = "kill-at-write";
    s.vfs.pAppData = s.real;
    s.vfs.xOpen = Open;
    s.vfs.pNext = nullptr;
    sqlite3_vfs_register(&s.vfs, 1);
}

// From now on, the n-th write or sync (n from 1) ends the process.
inline void Arm(int n) {
    state().target = n;
    state().count = 0;
}

// Runs `step` in a child for n = 1, 2, ..., ending it at its n-th durable write, and calls
// `check` in this process after each child with the n and whether the child was ended
// (false: it finished). Before each child the folder `data` is emptied; `setup` runs in the
// child before arming. Returns the number of writes the finished child made; a child that
// fails otherwise fails the test. This process must hold no store open while it runs.
inline int RunKilledAtEveryWrite(const std::filesystem::path& data, const std::function<void()>& setup,
                                 const std::function<void()>& step, const std::function<void(int n, bool killed)>& check,
                                 int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        std::filesystem::create_directories(data, ec);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        if (pid == 0) {
            Install();
            setup();
            Arm(n);
            step();
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : kFinishedStatus);
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            ADD_FAILURE() << "the child at write " << n << " ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            return -1;
        }
        const int code = WEXITSTATUS(status);
        if (code != kKilledStatus && code != kFinishedStatus) {
            ADD_FAILURE() << "the child at write " << n << " failed with status " << code << " (see above)";
            return -1;
        }
        SCOPED_TRACE(code == kKilledStatus ? "killed before durable write " + std::to_string(n)
                                           : "finished with " + std::to_string(n - 1) + " durable writes");
        check(n, code == kKilledStatus);
        if (::testing::Test::HasFatalFailure()) return -1;
        if (code == kFinishedStatus) return n - 1;
    }
    ADD_FAILURE() << "the child never finished within " << limit << " durable writes";
    return -1;
}

}  // namespace kill_at_write
