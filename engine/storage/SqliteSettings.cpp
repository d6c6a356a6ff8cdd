#include "engine/storage/SqliteSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Damage shows as these codes; anything else (permissions, a full disk, locks) means the file
// cannot be used right now, which is no reason to move the child's progress aside.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int Prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    sqlite3_stmt* get() const { return stmt_; }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteBackend : public SettingsBackend {
public:
    SqliteBackend(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    ~SqliteBackend() override {
        put_.Finalize();
        erase_.Finalize();
        begin_.Finalize();
        commit_.Finalize();
        rollback_.Finalize();
        // Closing the last connection checkpoints the journal into the file and removes it.
        sqlite3_close_v2(db_);
    }

    int PrepareStatements() {
        int rc = put_.Prepare(db_,
                              "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        if (rc != SQLITE_OK) return rc;
        if ((rc = erase_.Prepare(db_, "DELETE FROM settings WHERE key = ?1")) != SQLITE_OK) return rc;
        // IMMEDIATE takes the write lock at once, so a batch never fails half-way because
        // another connection wrote in between.
        if ((rc = begin_.Prepare(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
        if ((rc = commit_.Prepare(db_, "COMMIT")) != SQLITE_OK) return rc;
        return rollback_.Prepare(db_, "ROLLBACK");
    }

    bool Put(const std::string& key, const SettingValue& value) override {
        sqlite3_stmt* s = put_.get();
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(s, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(s, 2, text.data(), int(text.size()), SQLITE_STATIC);
        }
        return Run(s);
    }

    bool Erase(const std::string& key) override {
        sqlite3_stmt* s = erase_.get();
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        return Run(s);
    }

    bool Apply(const SettingsBatch::Changes& changes) override {
        // One transaction: its commit is one journal sync, and a kill before that sync
        // leaves none of the rows, since recovery drops frames that no commit closes.
        if (!Run(begin_.get())) return false;
        for (const auto& [key, change] : changes) {
            if (change ? Put(key, *change) : Erase(key)) continue;
            const std::string why = lastError_;
            Run(rollback_.get());
            lastError_ = why;
            return false;
        }
        if (Run(commit_.get())) return true;
        const std::string why = lastError_;
        // A commit that failed may leave the transaction open (SQLITE_BUSY); never leave it so.
        if (!sqlite3_get_autocommit(db_)) Run(rollback_.get());
        lastError_ = why;
        return false;
    }

    std::string Describe() const override { return file_.string(); }
    std::string LastError() const override { return lastError_; }

private:
    bool Run(sqlite3_stmt* s) {
        // Outside Apply the statement is its own transaction, and with synchronous=FULL in WAL
        // mode SQLite syncs the journal before sqlite3_step reports SQLITE_DONE.
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) return true;
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }

    sqlite3* db_;
    std::filesystem::path file_;
    Statement put_, erase_, begin_, commit_, rollback_;
    std::string lastError_;
};

// Runs a pragma and returns its first result column (empty when it gives none).
int Pragma(sqlite3* db, const char* sql, std::string* first = nullptr) {
    Statement st;
    int rc = st.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        if (first) {
            const unsigned char* t = sqlite3_column_text(st.get(), 0);
            *first = t ? reinterpret_cast<const char*>(t) : "";
        }
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Makes a newly created file's name in its folder durable: without this a power cut soon after
// the first run could leave the journal but lose the file it belongs to.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int ReadValues(sqlite3* db, const std::filesystem::path& file, std::map<std::string, SettingValue, std::less<>>& values) {
    int rc;
    {
        Statement all;
        if ((rc = all.Prepare(db, "SELECT key, value FROM settings")) != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(all.get(), 0);
            std::string key(k ? reinterpret_cast<const char*>(k) : "", size_t(sqlite3_column_bytes(all.get(), 0)));
            switch (sqlite3_column_type(all.get(), 1)) {
                case SQLITE_INTEGER: {
                    sqlite3_int64 v = sqlite3_column_int64(all.get(), 1);
                    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                        Log::Error(file.string() + ": key '" + key + "': the value " + std::to_string(v) +
                                   " is not a 32-bit integer; the key reads as absent");
                        continue;
                    }
                    values[key] = std::int32_t(v);
                    break;
                }
                case SQLITE_TEXT: {
                    const unsigned char* t = sqlite3_column_text(all.get(), 1);
                    values[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                                  size_t(sqlite3_column_bytes(all.get(), 1)));
                    break;
                }
                default:
                    Log::Error(file.string() + ": key '" + key +
                               "': the value is neither an integer nor a text; the key reads as absent");
                    break;
            }
        }
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_OK;
}


}  // namespace

SqliteOpen OpenSqliteSettings(const std::filesystem::path& file) {
    SqliteOpen out;
    std::error_code ec;
    const bool created = !std::filesystem::exists(file, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code, std::string why) {
        out.outcome = IsDamage(code) ? SqliteOpen::Outcome::Damaged : SqliteOpen::Outcome::Unusable;
        out.why = std::move(why);
        out.backend.reset();
        out.values.clear();
        return std::move(out);
    };
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return fail(rc, why);
    }
    sqlite3_extended_result_codes(db, 1);
    // From here the backend owns the connection and closes it on every way out.
    auto backend = std::make_unique<SqliteBackend>(db, file);
    auto error = [&](int code, const char* step) { return fail(code, std::string(step) + ": " + sqlite3_errmsg(db)); };

    // Another run of the game on the same folder (tests run in parallel) waits a little
    // rather than failing at once.
    sqlite3_busy_timeout(db, 2000);

    // The integrity check comes first: it reads every page, so damage shows here rather
    // than half-way through reading the values.
    std::string check;
    if ((rc = Pragma(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return error(rc, "reading the file");
    if (check != "ok") {
        out.outcome = SqliteOpen::Outcome::Damaged;
        out.why = "integrity check failed: " + check;
        return out;
    }
    // A database of another shape is not a settings file: treat it like damage, before
    // changing anything in it, so that it is kept aside as it was rather than reused.
    {
        Statement shape;
        if ((rc = shape.Prepare(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'")) != SQLITE_OK)
            return error(rc, "reading the file");
        if ((rc = sqlite3_step(shape.get())) != SQLITE_ROW) return error(rc, "reading the file");
        if (sqlite3_column_int(shape.get(), 0) > 0) {
            Statement probe;
            if (probe.Prepare(db, "SELECT key, value FROM settings") != SQLITE_OK)
                return fail(SQLITE_NOTADB, std::string("not a settings file: ") + sqlite3_errmsg(db));
        }
    }

    std::string mode;
    if ((rc = Pragma(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return error(rc, "choosing the journal");
    if (mode != "wal") return fail(SQLITE_CANTOPEN, "the file system offers no write-ahead journal (journal mode '" + mode + "')");
    // FULL: in WAL mode NORMAL may lose the last commits on power loss; FULL syncs the journal
    // at every commit, so a setter that returned is kept.
    if ((rc = Pragma(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return error(rc, "choosing the sync level");

    // No declared type on `value`: SQLite then keeps integers as integers and texts as texts.
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return error(rc, "creating the table");
    // Best effort: some file systems cannot sync a folder, and the store still works there.
    if (created) SyncFolder(file.parent_path());

    if ((rc = ReadValues(db, file, out.values)) != SQLITE_OK) return error(rc, "reading the values");

    if ((rc = backend->PrepareStatements()) != SQLITE_OK) return error(rc, "preparing the statements");
    out.outcome = SqliteOpen::Outcome::Open;
    out.backend = std::move(backend);
    return out;
}

}  // namespace engine

namespace engine {

std::optional<std::map<std::string, SettingValue, std::less<>>> ReadSqliteSettings(const std::filesystem::path& file,
                                                                                  std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (why) *why = "there is no settings file";
        return std::nullopt;
    }
    // First as any reader would (it sees the journal's last commits); then, when the journal
    // or its index cannot be used (a folder that cannot be written, a journal that is not a
    // file), as an immutable file, which reads the database file alone.
    std::string last;
    for (const char* mode : {"", "?immutable=1"}) {
        std::string uri = "file:";
        for (char c : file.string()) {
            if (c == '?' || c == '#' || c == '%') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                uri += buf;
            } else {
                uri += c;
            }
        }
        uri += mode;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        std::map<std::string, SettingValue, std::less<>> values;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 500);
            rc = ReadValues(db, file, values);
        }
        if (rc == SQLITE_OK) {
            sqlite3_close_v2(db);
            return values;
        }
        last = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
    }
    if (why) *why = last;
    return std::nullopt;
}

}  // namespace engine
