// The settings store: values, keys, the file on disk, damaged files and unwritable folders.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/Settings.h"
#include "storage_support.h"

namespace {

using engine::Settings;
using storage_test::ErrorLines;
using storage_test::TempDir;
namespace fs = std::filesystem;

// --- Behaviour shared by the file store and its in-memory twin ----------------------------------------

struct StoreKind {
    // Becomes the last part of the test's name through the generator below, as in
    // Stores/EveryStore.IntegersAndTextsByKey/File, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Opens a store for the given folder. The memory kind ignores the folder, so two calls give
    // two unrelated stores, while the file kind comes back to the same file.
    std::function<std::unique_ptr<Settings>(const fs::path&)> open;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const StoreKind& k, std::ostream* os) { *os << k.name; }

// GoogleTest builds a new fixture for every test, so each one starts with its own empty folder.
// Stores are locals of the test body and are therefore closed before `dir` removes the folder.
class EveryStore : public ::testing::TestWithParam<StoreKind> {
protected:
    TempDir dir;
    std::unique_ptr<Settings> Open() { return GetParam().open(dir.path()); }
};

TEST_P(EveryStore, IntegersAndTextsByKey) {
    auto s = Open();
    EXPECT_FALSE(s->HasKey("Lives"));
    EXPECT_EQ(s->GetInt("Lives"), 0);
    EXPECT_EQ(s->GetInt("Lives", 7), 7);
    EXPECT_EQ(s->GetString("Name", "none"), "none");

    // The lowest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
    // and so cannot simply be negated.
    EXPECT_TRUE(s->SetInt("Lives", -2147483647 - 1));
    EXPECT_TRUE(s->SetString("Name", "机器 15"));
    EXPECT_TRUE(s->HasKey("Lives"));
    EXPECT_EQ(s->GetInt("Lives"), -2147483647 - 1);
    EXPECT_EQ(s->GetString("Name"), "机器 15");
    // A key holds one kind of value; asking for the other kind gives the fallback.
    EXPECT_EQ(s->GetString("Lives", "x"), "x");
    EXPECT_EQ(s->GetInt("Name", 5), 5);

    // Setting the other kind replaces the value.
    EXPECT_TRUE(s->SetString("Lives", "many"));
    // The fallback comes back, which shows that the old integer is gone and that the text is not
    // turned into a number.
    EXPECT_EQ(s->GetInt("Lives", -1), -1);
    EXPECT_EQ(s->GetString("Lives"), "many");

    EXPECT_TRUE(s->DeleteKey("Lives"));
    EXPECT_FALSE(s->HasKey("Lives"));
    // Deleting a key that is not there counts as success, because the wanted state already holds.
    EXPECT_TRUE(s->DeleteKey("NeverThere"));
    // Only "Name" is left: "Lives" was deleted, and reading or deleting absent keys has added
    // nothing.
    EXPECT_EQ(s->size(), 1u);
}

// A batch changes nothing until it is committed, and then all of it at once; the file keeps it.
TEST_P(EveryStore, ABatchChangesNothingUntilCommittedThenEverything) {
    {
        // This store lives only in the inner block, so it is closed before the second Open reads
        // the file.
        auto s = Open();
        s->SetInt("Kept", 1);
        s->SetInt("Gone", 2);
        engine::SettingsBatch batch;
        batch.SetInt("A", 1);
        batch.SetString("B", "x");
        batch.DeleteKey("Gone");
        batch.SetInt("A", 3);  // the later change of a key wins
        batch.DeleteKey("NeverThere");
        EXPECT_EQ(s->GetInt("A"), 0) << "nothing before the commit";
        EXPECT_TRUE(s->HasKey("Gone"));
        {
            engine::SettingsBatch dropped;
            dropped.SetInt("Kept", 99);
        }
        EXPECT_EQ(s->GetInt("Kept"), 1) << "a batch dropped uncommitted changes nothing";
        EXPECT_TRUE(s->Commit(batch));
        EXPECT_EQ(s->GetInt("A"), 3);
        EXPECT_EQ(s->GetString("B"), "x");
        EXPECT_FALSE(s->HasKey("Gone"));
        EXPECT_TRUE(s->Commit(engine::SettingsBatch{}));
        // A memory store has nothing to come back to, so its run of the test ends here; only the
        // file store goes on to reopen.
        if (!s->durable()) return;
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("A"), 3);
    EXPECT_EQ(s->GetString("B"), "x");
    EXPECT_FALSE(s->HasKey("Gone"));
    EXPECT_EQ(s->GetInt("Kept"), 1);
    // Kept, A and B. The deleted "Gone" is not counted, and deleting "NeverThere" in the batch
    // left no entry behind.
    EXPECT_EQ(s->size(), 3u);
}

// Runs each test of the fixture twice, once per kind, so both stores are held to the same
// behaviour.
INSTANTIATE_TEST_SUITE_P(Stores, EveryStore,
                         ::testing::Values(StoreKind{"File", [](const fs::path& d) { return Settings::OpenFolder(d); }},
                                           StoreKind{"Memory", [](const fs::path&) { return Settings::InMemory(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The file -------------------------------------------------------------------------------------------

TEST(StorageFile, ValuesSurviveReopening) {
    TempDir dir;
    // Subscribed before the first opening, so the check at the end covers both openings and the
    // writes between them.
    ErrorLines errors;
    {
        auto s = Settings::OpenFolder(dir.path());
        ASSERT_TRUE(s->durable());
        s->SetInt("MachineLock7", 2);
        s->SetString("FirstRun", "false");
        s->SetInt("Gone", 1);
        s->DeleteKey("Gone");
        s->SetString("Empty", "");
    }
    auto s = Settings::OpenFolder(dir.path());
    EXPECT_EQ(s->GetInt("MachineLock7"), 2);
    EXPECT_EQ(s->GetString("FirstRun"), "false");
    EXPECT_FALSE(s->HasKey("Gone"));
    EXPECT_TRUE(s->HasKey("Empty"));
    // The fallback "x" would come back here if the stored text were taken for an absent key.
    EXPECT_EQ(s->GetString("Empty", "x"), "");
    EXPECT_EQ(s->size(), 3u);
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
    EXPECT_TRUE(fs::exists(dir.path() / "settings.db"));
}

// Keys are bound as values, so a key that reads like SQL is just a key.
TEST(StorageFile, KeysAreDataNotSql) {
    TempDir dir;
    const std::vector<std::string> keys = {"x'); DROP TABLE settings; --", "a\"b", "%_*", "naïve 钥匙", "", "line\nbreak"};
    {
        auto s = Settings::OpenFolder(dir.path());
        // Values start at 1 because 0 is what GetInt gives for a missing key. Each key gets its
        // own number, so two keys that were mixed up would show as a wrong value.
        for (size_t i = 0; i < keys.size(); ++i) s->SetInt(keys[i], int(i) + 1);
    }
    auto s = Settings::OpenFolder(dir.path());
    ASSERT_TRUE(s->durable());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s->GetInt(keys[i]), int(i) + 1) << keys[i];
    // An equal count shows that no two keys fell together and that none brought an extra row.
    EXPECT_EQ(s->size(), keys.size());
}

// The file holds what the store was told, in the types it was told.
TEST(StorageFile, StoresIntegersAsIntegersAndTextsAsTexts) {
    TempDir dir;
    {
        auto s = Settings::OpenFolder(dir.path());
        s->SetInt("n", 42);
        s->SetString("t", "42");
    }
    // Opened only after the block above has closed the store, so this second connection reads what
    // was left on disk.
    storage_test::Db db(dir.path() / "settings.db");
    EXPECT_EQ(db.Query("SELECT typeof(value) FROM settings WHERE key = 'n'"), "integer");
    EXPECT_EQ(db.Query("SELECT typeof(value) FROM settings WHERE key = 't'"), "text");
    // SQLite records write-ahead logging in the file itself, so a plain connection that never
    // asked for it still reports it.
    EXPECT_EQ(db.Query("PRAGMA journal_mode"), "wal");
}

// Rows that are not a 32-bit integer or a text (written by something else) read as absent,
// one error line each naming the file and the key; the rest of the store is unharmed.
TEST(StorageFile, RowsOfAnotherTypeReadAsAbsent) {
    TempDir dir;
    { Settings::OpenFolder(dir.path())->SetInt("good", 3); }
    {
        storage_test::Db db(dir.path() / "settings.db");
        // Three values the store cannot hand out: a fraction, 2^32, which would turn into 0 if it
        // were cut to 32 bits, and a blob of two bytes.
        db.Exec("INSERT INTO settings VALUES ('real', 1.5), ('big', 4294967296), ('blob', x'00ff')");
    }
    // Starts after the foreign rows are written, so the three lines counted below come from
    // opening and reading the store.
    ErrorLines errors;
    auto s = Settings::OpenFolder(dir.path());
    EXPECT_EQ(s->GetInt("good"), 3);
    EXPECT_FALSE(s->HasKey("real"));
    EXPECT_FALSE(s->HasKey("big"));
    EXPECT_FALSE(s->HasKey("blob"));
    ASSERT_EQ(errors.lines.size(), 3u) << errors.Joined();
    for (const char* key : {"'real'", "'big'", "'blob'"}) EXPECT_NE(errors.Joined().find(key), std::string::npos) << key;
    EXPECT_NE(errors.lines[0].find("settings.db"), std::string::npos);
}

// --- Damaged files --------------------------------------------------------------------------------------

struct Damage {
    const char* name;
    // Leaves a damaged file at the given path. It runs before the store under test is opened and
    // must close whatever it opened itself.
    std::function<void(const fs::path& file)> make;
};

// Replaces the whole file. The stream closes on return, so the bytes are in place before a store
// opens them.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    GetParam().make(file);
    // Taken before the opening, because the opening moves the file to another name.
    const std::string original = storage_test::ReadBytes(file);

    // Created after the damage is made, since some kinds of damage open a store of their own
    // first.
    ErrorLines errors;
    auto s = Settings::OpenFolder(dir.path());
    ASSERT_EQ(errors.lines.size(), 1u) << errors.Joined();
    EXPECT_NE(errors.lines[0].find("moved aside as settings.db.corrupt-"), std::string::npos) << errors.lines[0];

    // The damaged bytes are kept, under the name the line gives.
    auto aside = storage_test::FilesStartingWith(dir.path(), "settings.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors.lines[0].find(aside[0].filename().string()), std::string::npos);
    EXPECT_EQ(storage_test::ReadBytes(aside[0]), original);
    // Only the length is compared: the time stamp at the end of the name differs from run to run.
    EXPECT_EQ(aside[0].filename().string().size(), std::string("settings.db.corrupt-20261223T095446Z").size());

    // The fresh store is empty, kept on disk, and opens cleanly next time.
    EXPECT_TRUE(s->durable());
    EXPECT_EQ(s->size(), 0u);
    s->SetInt("after", 1);
    // Closes the fresh store so that the next opening has to read from disk.
    s.reset();
    // Drops the line about the moved file; what is collected from here on belongs to the second
    // opening.
    errors.lines.clear();
    auto again = Settings::OpenFolder(dir.path());
    EXPECT_EQ(again->GetInt("after"), 1);
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        Damage{"NotADatabase", [](const fs::path& f) { WriteBytes(f, "{\"FirstRun\": \"false\"} this is not a database\n"); }},
        Damage{"ZeroedHeader",
               [](const fs::path& f) {
                   // The helper opens the parent folder, not this path, so it produces `f` only
                   // because the test names the file settings.db.
                   storage_test::MakeStoreWithRows(f, 10);
                   std::string b = storage_test::ReadBytes(f);
                   // The first 16 bytes of an SQLite file are its signature; without them the file
                   // is not recognised as a database, though the rows behind them are intact.
                   for (size_t i = 0; i < 16; ++i) b[i] = '\0';
                   WriteBytes(f, b);
               }},
        Damage{"BrokenPage",
               [](const fs::path& f) {
                   // Enough rows for several pages; then scribble over the middle of the file.
                   storage_test::MakeStoreWithRows(f, 2000);
                   std::string b = storage_test::ReadBytes(f);
                   // A failed assertion leaves only this lambda, not the test. The size must
                   // exceed 12288 bytes so that the range overwritten below lies well inside the
                   // file.
                   ASSERT_GT(b.size(), 3u * 4096u);
                   // Bytes 4104 to 8191, which with pages of 4096 bytes is the second page from
                   // its ninth byte on. The first page and its signature stay whole, so the file
                   // still looks like a database. The first byte written is 0xA5 ^ 0x08 = 0xAD.
                   for (size_t i = 4096 + 8; i < 2 * 4096; ++i) b[i] = char(0xA5 ^ (i & 0xff));
                   WriteBytes(f, b);
               }},
        Damage{"AnotherDatabase",
               [](const fs::path& f) {
                   // A sound SQLite file whose settings table lacks the key and value columns, so
                   // only a look at the table can tell that it is not a settings store.
                   storage_test::Db db(f);
                   db.Exec("CREATE TABLE settings (name TEXT, amount REAL)");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A journal left beside a damaged file never reaches the fresh one.
TEST(StorageFile, DamagedFileJournalDoesNotReachTheFreshFile) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // Large enough to count as pages: SQLite itself drops a journal beside an empty file.
    WriteBytes(file, std::string(3 * 4096, 'g'));
    // SQLite looks for the journal under the database's name with "-wal" added, so this one would
    // be taken as belonging to whatever settings.db lies beside it.
    WriteBytes(fs::path(file.string() + "-wal"), std::string(4096, 'w'));
    ErrorLines errors;
    {
        auto s = Settings::OpenFolder(dir.path());
        EXPECT_TRUE(s->durable());
        EXPECT_EQ(s->size(), 0u);
        s->SetInt("fresh", 1);
    }
    // One line for the whole incident; the leftover journal does not get one of its own.
    EXPECT_EQ(errors.lines.size(), 1u) << errors.Joined();
    errors.lines.clear();
    auto s = Settings::OpenFolder(dir.path());
    EXPECT_EQ(s->size(), 1u);
    EXPECT_EQ(s->GetInt("fresh"), 1);
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
    // The open store may have a journal of its own here, or none, so the check rules out only the
    // old contents and not the file.
    if (fs::exists(file.string() + "-wal")) {
        EXPECT_NE(storage_test::ReadBytes(file.string() + "-wal"), std::string(4096, 'w'));
    }
}

// --- Folders that cannot be written ----------------------------------------------------------------------

TEST(StorageFolder, UnwritableFolderGivesAnInMemoryStoreAndOneLine) {
    TempDir dir;
    WriteBytes(dir.path() / "plain-file", "x");
    // Nothing can be created below a plain file, and /proc takes no new files even from root, so
    // these cases hold whichever user runs the test.
    const std::vector<fs::path> folders = {dir.path() / "plain-file" / "below", "/proc", ""};
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.string());
        ErrorLines errors;
        auto s = Settings::OpenFolder(folder);
        ASSERT_EQ(errors.lines.size(), 1u) << errors.Joined();
        EXPECT_NE(errors.lines[0].find("in memory only"), std::string::npos) << errors.lines[0];
        EXPECT_FALSE(s->durable());
        EXPECT_TRUE(s->SetInt("k", 4));
        EXPECT_EQ(s->GetInt("k"), 4);
    }
}

// A store that is there but cannot be written: the child's progress is read and shown, the
// run's changes live in memory, and one line says they will not be kept. The read-only folder
// is opened by an unprivileged process (as root, a child that takes the user nobody), for which
// the folder is truly closed.
TEST(StorageFolder, AnUnwritableStoreIsReadAndTheRunsChangesStayInMemory) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // folder as an argument.
        void (*spoil)(const fs::path& folder);
        // True where the obstacle is a matter of permissions, which root would pass; such a case
        // has to be checked in the child process.
        bool unprivileged;
    } cases[] = {
        {"the journal is a folder", [](const fs::path& f) { fs::create_directories(f / "settings.db-wal"); }, false},
        {"the folder is read-only", [](const fs::path& f) { storage_test::ReadOnlyForAll(f); }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            // The store is created and closed while the folder is still writable, so there is
            // progress to read once it is spoiled.
            auto s = Settings::OpenFolder(dir.path());
            ASSERT_TRUE(s->durable());
            s->SetInt("EnterGameNum", 3);
            s->SetString("FirstRun", "false");
        }
        c.spoil(dir.path());
        // Runs either here or in the forked child, which has its own copy of the captured
        // variables. A failed assertion inside returns from the lambda only, so the restoring
        // steps below still run.
        auto check = [&] {
            ErrorLines errors;
            auto s = Settings::OpenFolder(dir.path());
            EXPECT_EQ(s->GetInt("EnterGameNum"), 3) << "the stored progress is not hidden";
            EXPECT_TRUE(s->HasKey("FirstRun"));
            EXPECT_FALSE(s->durable());
            ASSERT_EQ(errors.lines.size(), 1u) << errors.Joined();
            EXPECT_NE(errors.lines[0].find("will not be kept"), std::string::npos) << errors.lines[0];
            EXPECT_NE(errors.lines[0].find("settings.db"), std::string::npos) << errors.lines[0];
            EXPECT_TRUE(s->SetInt("EnterGameNum", 4));
            EXPECT_TRUE(s->SetString("Island", "2"));
            EXPECT_EQ(s->GetInt("EnterGameNum"), 4) << "the run's changes are kept in memory";
            EXPECT_EQ(s->GetString("Island"), "2");
        };
        if (c.unprivileged) {
            storage_test::InUnprivilegedChild([&] {
                // AT_EACCESS asks for the effective user. The child's real user may still be root,
                // and a plain access check would go by that one and find the folder open.
                EXPECT_NE(::faccessat(AT_FDCWD, dir.path().c_str(), W_OK, AT_EACCESS), 0) << "the folder must be closed to this process";
                check();
            });
        } else {
            check();
        }
        // The folder comes first: an ordinary user needs write permission on it to remove the
        // entries below, and TempDir needs it to clean up.
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::permissions(dir.path() / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
        // In the first case this is a folder, which remove_all handles as well as a file; it also
        // accepts a path that does not exist.
        fs::remove_all(dir.path() / "settings.db-wal");
        fs::remove_all(dir.path() / "settings.db-shm");
        auto after = Settings::OpenFolder(dir.path());
        // The run set this to 4 in memory, so 3 can only be the value stored before the folder was
        // spoiled.
        EXPECT_EQ(after->GetInt("EnterGameNum"), 3) << "nothing of the run was written";
        EXPECT_FALSE(after->HasKey("Island"));
    }
}

// The game's store follows the data folder; one that cannot be created still gives a store.
TEST(StorageFolder, GameStoreOpensInTheDataFolderOnFirstUse) {
    TempDir dir;
    // The game's store is shared by the whole process. Closing it makes the next Get open anew, in
    // the data folder set below.
    Settings::Close();
    // This folder does not exist yet; opening the store has to create it.
    engine::Paths::SetDataDir(dir.path() / "data");
    Settings::Get().SetInt("k", 9);
    EXPECT_TRUE(Settings::Get().durable());
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "settings.db"));
    // Without this the next Get would answer from the store already open and prove nothing about
    // the file.
    Settings::Close();
    EXPECT_EQ(Settings::Get().GetInt("k"), 9);

    Settings::Close();
    WriteBytes(dir.path() / "plain-file", "x");
    // "plain-file" is a regular file, so no folder can be made below it and the store falls back
    // to memory.
    engine::Paths::SetDataDir(dir.path() / "plain-file" / "data");
    ErrorLines errors;
    EXPECT_FALSE(Settings::Get().durable());
    EXPECT_NE(errors.Joined().find("in memory only"), std::string::npos) << errors.Joined();
    // Store and data folder outlive the test, so both are reset here; otherwise later tests would
    // meet a store tied to a folder that TempDir has removed.
    Settings::Close();
    engine::Paths::SetDataDir({});
}

// --- Writes the device refuses ----------------------------------------------------------------------------

class RefusingBackend : public engine::SettingsBackend {
public:
    // Takes a pointer because Settings owns the backend: the test keeps the flag and can flip it
    // in the middle of a run. The flag must outlive the store, so the tests declare it first.
    explicit RefusingBackend(bool* refuse) : refuse_(refuse) {}
    bool Put(const std::string&, const engine::SettingValue&) override { return !*refuse_; }
    bool Erase(const std::string&) override { return !*refuse_; }
    // The batch is refused or accepted as a whole, with no part of it applied.
    bool Apply(const engine::SettingsBatch::Changes&) override { return !*refuse_; }
    std::string Describe() const override { return "test device"; }
    // The store puts this text into its error line, where the tests look for it.
    std::string LastError() const override { return "disk full"; }

private:
    bool* refuse_;
};

TEST(StorageWrites, ARefusedBatchSaysFalseNamesItsKeysAndHoldsForTheRun) {
    bool refuse = true;
    Settings s(std::make_unique<RefusingBackend>(&refuse));
    ErrorLines errors;
    engine::SettingsBatch batch;
    batch.SetInt("EnterGameNum", 1);
    batch.SetInt("MachineLock15", 1);
    // False means that the device did not take the batch; the values are still in force in memory,
    // as the next two checks show.
    EXPECT_FALSE(s.Commit(batch));
    EXPECT_EQ(s.GetInt("EnterGameNum"), 1);
    EXPECT_EQ(s.GetInt("MachineLock15"), 1);
    ASSERT_EQ(errors.lines.size(), 1u) << errors.Joined();
    // One line names both keys. The order they were set in is also the alphabetical one, so the
    // check does not tell which of the two the store follows.
    EXPECT_NE(errors.lines[0].find("'EnterGameNum', 'MachineLock15'"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("disk full"), std::string::npos);
}

TEST(StorageWrites, RefusedWritesSayFalseAndAreReportedOncePerOutage) {
    bool refuse = true;
    Settings s(std::make_unique<RefusingBackend>(&refuse));
    ErrorLines errors;
    EXPECT_FALSE(s.SetInt("a", 1));
    EXPECT_FALSE(s.SetString("b", "x"));
    // The device refuses this as well, yet the key is gone for the run, so memory follows the
    // deletion and not the device.
    EXPECT_FALSE(s.DeleteKey("a"));
    // The run goes on with what it was told.
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetString("b"), "x");
    // Three refusals in a row give one line, and it names "a", the key of the first.
    ASSERT_EQ(errors.lines.size(), 1u) << errors.Joined();
    EXPECT_NE(errors.lines[0].find("'a'"), std::string::npos);
    EXPECT_NE(errors.lines[0].find("disk full"), std::string::npos);

    refuse = false;
    // The successful write is what ends the outage: the store learns that the device is back only
    // by writing to it.
    EXPECT_TRUE(s.SetInt("c", 1));
    refuse = true;
    EXPECT_FALSE(s.SetInt("d", 1));
    // The refusal of "d" opens a new outage and adds one line to the first, which makes two lines
    // for four refused writes.
    EXPECT_EQ(errors.lines.size(), 2u) << errors.Joined();
}

}  // namespace
