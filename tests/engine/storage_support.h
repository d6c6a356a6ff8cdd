#pragma once
// Helpers for the settings-store tests: a temporary folder, the error lines of the engine's
// log, and raw access to a settings file.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

namespace storage_test {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/ti-storage-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Collects the error lines logged while it exists.
class ErrorLines {
public:
    ErrorLines() {
        sub_ = engine::Log::Messages().SubscribeGlobal([this](engine::LogLevel level, const std::string& text, const std::string&) {
            if (level == engine::LogLevel::Error) lines.push_back(text);
        });
    }
    ~ErrorLines() { sub_.Reset(); }
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }
    std::vector<std::string> lines;

private:
    engine::Subscription sub_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A settings file of `rows` integer keys, closed cleanly (no journal beside it).
inline void MakeStoreWithRows(const std::filesystem::path& file, int rows) {
    auto s = engine::Settings::OpenFolder(file.parent_path());
    for (int i = 0; i < rows; ++i) s->SetInt("Key" + std::to_string(i) + std::string(40, 'k'), i);
}

// Raw access to a settings file, as another program would see it.
class Db {
public:
    explicit Db(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
    }
    ~Db() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << sql << ": " << err;
        sqlite3_free(err);
    }
    std::string Query(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        } else {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs `body` in a child process for which the folders it did not make are as closed as they
// are to an ordinary user. Root ignores folder permissions, so as root the child takes the
// effective user and group "nobody" (65534) first; the real and saved ids stay root, so the body
// may take root back (RootAgain) once it has done what must be done unprivileged, e.g. to read
// the built assets, which need not be open to everyone. The body checks with EXPECT_*; the
// child's verdict (and output) comes back to this test.
inline void InUnprivilegedChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        bool dropped = true;
        if (::geteuid() == 0) {
            const gid_t nobodyGroup = 65534;
            dropped = ::setgroups(1, &nobodyGroup) == 0 && ::setresgid(gid_t(-1), 65534, 0) == 0 &&
                      ::setresuid(uid_t(-1), 65534, 0) == 0;
        }
        if (!dropped) {
            ADD_FAILURE() << "could not take the unprivileged user";
        } else {
            body();
        }
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see above)";
}

// In InUnprivilegedChild, after the unprivileged part: root again, when the test runs as root.
inline void RootAgain() {
    uid_t r, e, saved;
    if (::getresuid(&r, &e, &saved) == 0 && saved == 0) {
        ASSERT_EQ(::setresuid(uid_t(-1), 0, 0), 0);
        ASSERT_EQ(::setresgid(gid_t(-1), 0, 0), 0);
        gid_t root = 0;
        ::setgroups(1, &root);
    }
}

// Makes `folder` readable but not writable for anyone, its files readable.
inline void ReadOnlyForAll(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(folder))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

// The format number a settings file carries (its user_version); -1 when it cannot be read.
inline int StoreFormat(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int format = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            format = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return format;
}

// Marks a settings file with another format number, as another version of the game would.
inline void SetStoreFormat(const std::filesystem::path& file, int format) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(format)).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
}

}  // namespace storage_test
