#pragma once
// Counts the settings store's commits as they reach the disk, and stops the process (or takes
// a copy of the data folder, which holds exactly what a kill at that moment leaves) at one of
// them.
//
// The store runs SQLite in WAL mode with synchronous=FULL: a commit appends its frames to
// settings.db-wal and syncs that file. So a commit is a WAL sync that follows WAL writes (a
// checkpoint syncs the journal too, but writes nothing to it first). Points of commit k:
//   Before  just before its first write to the journal: none of it is on disk;
//   Torn    just before its second write, when it has more than one: the first is on disk,
//           the rest of the transaction is not;
//   Synced  just after its sync returned: the commit is durable.
// It watches the writes and syncs the kill-at-write layer of the tests sees; only the journal
// of the watched data folder counts. Test programs only: nothing of the game reads it.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/KillAtWrite.h"

namespace bot {

enum class CommitPoint { Before, Torn, Synced };

class StoreProbe {
public:
    // Called at each point of each commit (k from 1); runs inside SQLite's write, so it must not
    // use SQLite itself.
    using Hook = std::function<void(CommitPoint, int commit)>;

    static StoreProbe& Get() {
        static StoreProbe p;
        return p;
    }

    // Watches the settings files under `folder` from now on (and counts from 0).
    void Watch(const std::filesystem::path& folder, Hook hook) {
        kill_at_write::Install();
        folder_ = std::filesystem::absolute(folder).lexically_normal().string();
        hook_ = std::move(hook);
        commits_ = 0;
        walWrites_ = 0;
        kill_at_write::state().observer = [this](kill_at_write::Op op, bool journal, const char* name) {
            if (journal && name && std::filesystem::path(name).lexically_normal().string().rfind(folder_, 0) == 0) Seen(op);
        };
    }
    void Stop() {
        kill_at_write::state().observer = nullptr;
        hook_ = nullptr;
    }
    int commits() const { return commits_; }

    // Copies the store's files (database and journal) of `from` into `to`, as they are now.
    static void CopyStore(const std::filesystem::path& from, const std::filesystem::path& to) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(to, ec);
        fs::create_directories(to, ec);
        for (const char* name : {"settings.db", "settings.db-wal"})
            if (fs::exists(from / name)) fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, ec);
    }

private:
    std::string folder_;
    Hook hook_;
    int commits_ = 0;
    int walWrites_ = 0;  // writes to the journal since its last sync

    void Seen(kill_at_write::Op op) {
        if (op == kill_at_write::Op::Write) {
            if (walWrites_ < 2 && hook_) hook_(walWrites_ == 0 ? CommitPoint::Before : CommitPoint::Torn, commits_ + 1);
            ++walWrites_;
        } else if (walWrites_ > 0) {
            walWrites_ = 0;
            ++commits_;
            if (hook_) hook_(CommitPoint::Synced, commits_);
        }
    }
};

// The rows of a settings file as text, read with SQLite's own file layer (never the probe's),
// after its integrity check. `error` says what failed.
inline std::map<std::string, std::string> ReadStore(const std::filesystem::path& folder, std::string& error) {
    std::map<std::string, std::string> rows;
    const auto file = folder / "settings.db";
    if (!std::filesystem::exists(file)) return rows;  // nothing stored yet
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!r || std::string(r) != "ok") error = "integrity check: " + std::string(r ? r : "no answer");
    } else {
        error = "integrity check failed: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    if (error.empty() && sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            rows[k ? k : ""] = v ? v : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace bot
