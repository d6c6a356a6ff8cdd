// The progress store: defaults, the clamping getters, key forms, booleans, unlocking, accuracy.
#include <functional>

#include "app_support.h"
#include "game/app/GameData.h"

namespace {

using game::GameData;

// Each test starts on a new in-memory settings store, so no key left by one case can satisfy or
// spoil another. Store() hands out the raw store behind GameData, which lets a test compare what a
// setter wrote with what the matching getter makes of it.
class ProgressStore : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::Install(engine::Settings::InMemory()); }
    void TearDown() override { engine::Settings::Close(); }
    static engine::Settings& Store() { return GameData::Store(); }
};

// The scene theme, the theme level and the highest level read 1 on an empty store, while counts,
// locks and accuracies read 0, booleans false and the name empty. The closing size check fails if
// a getter saves its default as a side effect.
TEST_F(ProgressStore, FreshInstallationDefaults) {
    EXPECT_EQ(GameData::GetBoxSceneTheme(), 1);
    EXPECT_EQ(GameData::GetBoxThemeLevel(), 1);
    for (int island = 1; island <= 6; ++island) {
        EXPECT_EQ(GameData::GetMaxBoxThemeLevel(island), 1) << island;
        EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(island)) << island;
        EXPECT_FALSE(GameData::GetBasicBool_IsPlay(island)) << island;
        EXPECT_EQ(GameData::GetBasic_AllTopicCount(island), 0) << island;
    }
    EXPECT_EQ(GameData::GetEnterGameNumber(), 0);
    EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "");
    EXPECT_EQ(GameData::GetFreedom_PKNumber(), 0);
    EXPECT_EQ(GameData::GetFreedom_OnceAccuracy(1), 0);
    EXPECT_EQ(GameData::GetBasic_DetailRightTopicCount("2-10"), 0);
    for (int machine = 1; machine <= 20; ++machine) {
        EXPECT_EQ(GameData::GetMachineLock(machine), 0) << machine;
        EXPECT_EQ(GameData::GetMachinePartNumber(machine), 0) << machine;
    }
    // Reading writes nothing.
    EXPECT_EQ(Store().size(), 0u);
}

// Setters store what they are given; only the three named getters correct what they read.
struct Clamp {
    // Used only to label the case in test output; the lookup in the store goes by key.
    const char* what;
    std::function<void(int)> set;
    std::function<int()> get;
    // The complete key, with the island or machine number already appended, because the test looks
    // it up in the store directly.
    const char* key;
    // stored is handed to the setter and must reach the store unchanged; read is what the getter
    // must return for it. They differ only where a getter clamps.
    int stored, read;
};
// GoogleTest finds this overload by name and prints it for a failing case; without it the struct,
// which holds std::function members, would show up as raw bytes.
void PrintTo(const Clamp& c, std::ostream* os) { *os << c.what << " " << c.stored; }

class ReadBack : public ProgressStore, public ::testing::WithParamInterface<Clamp> {};

// The raw value is checked before the getter, so the two checks together place the correction on
// the reading side. A setter that clamped would pass the second check and fail the first.
TEST_P(ReadBack, StoresAsGivenAndReadsAsTheRuleSays) {
    const Clamp& c = GetParam();
    c.set(c.stored);
    // The fallback -12345 is not a stored value in any row, so a setter that wrote under another
    // key cannot pass by way of the default.
    EXPECT_EQ(Store().GetInt(c.key, -12345), c.stored);
    EXPECT_EQ(c.get(), c.read);
}

// These lambdas are named because several rows share them. The pair for the highest level fixes
// island 3, which is why its rows expect the key MaxBoxThemeLevel3.
const auto kLevel = [](int v) { GameData::SetBoxThemeLevel(v); };
const auto kLevelGet = [] { return GameData::GetBoxThemeLevel(); };
const auto kTheme = [](int v) { GameData::SetBoxSceneTheme(v); };
const auto kThemeGet = [] { return GameData::GetBoxSceneTheme(); };
const auto kMax = [](int v) { GameData::SetMaxBoxThemeLevel(3, v); };
const auto kMaxGet = [] { return GameData::GetMaxBoxThemeLevel(3); };

// The clamped rows probe above, inside and below each range. Levels run from 1 to 15, so 20 reads
// 15, 15 stays, and 0 and -4 read 1; scene themes run from 1 to 6, so 7 reads 6 and 0 reads 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBack,
    ::testing::Values(
        Clamp{"BoxThemeLevel", kLevel, kLevelGet, "BoxThemeLevel", 20, 15},
        Clamp{"BoxThemeLevel", kLevel, kLevelGet, "BoxThemeLevel", 15, 15},
        Clamp{"BoxThemeLevel", kLevel, kLevelGet, "BoxThemeLevel", 7, 7},
        Clamp{"BoxThemeLevel", kLevel, kLevelGet, "BoxThemeLevel", 0, 1},
        Clamp{"BoxThemeLevel", kLevel, kLevelGet, "BoxThemeLevel", -4, 1},
        Clamp{"BoxSceneTheme", kTheme, kThemeGet, "BoxSceneTheme", 7, 6},
        Clamp{"BoxSceneTheme", kTheme, kThemeGet, "BoxSceneTheme", 4, 4},
        Clamp{"BoxSceneTheme", kTheme, kThemeGet, "BoxSceneTheme", 0, 1},
        Clamp{"MaxBoxThemeLevel", kMax, kMaxGet, "MaxBoxThemeLevel3", 16, 15},
        Clamp{"MaxBoxThemeLevel", kMax, kMaxGet, "MaxBoxThemeLevel3", 9, 9},
        Clamp{"MaxBoxThemeLevel", kMax, kMaxGet, "MaxBoxThemeLevel3", -1, 1},
        // Everything else comes back unchanged, even values outside their meaning.
        Clamp{"EnterGameNum", [](int v) { GameData::SetEnterGameNumber(v); }, [] { return GameData::GetEnterGameNumber(); },
              "EnterGameNum", -5, -5},
        Clamp{"MachinePartNumber", [](int v) { GameData::SetMachinePartNumber(16, v); },
              [] { return GameData::GetMachinePartNumber(16); }, "MachinePartNumber16", -2, -2},
        Clamp{"MachineLock", [](int v) { GameData::SetMachineLock(20, v); }, [] { return GameData::GetMachineLock(20); },
              "MachineLock20", 99, 99},
        Clamp{"FreedomAllAccuracy", [](int v) { GameData::SetFreedom_AllAccuracy(v); },
              [] { return GameData::GetFreedom_AllAccuracy(); }, "FreedomAllAccuracy", 140, 140}));

// Each operation reads and writes the key the table gives it.
struct KeyForm {
    // The exact key expected, including any number or island-level suffix.
    const char* key;
    std::function<void()> set;  // stores 7 (or true)
    // Boolean getters are cast to int in their rows so that one signature serves the whole table.
    std::function<int()> get;
};
void PrintTo(const KeyForm& k, std::ostream* os) { *os << k.key; }

class Keys : public ProgressStore, public ::testing::WithParamInterface<KeyForm> {};

// Checks both directions separately: first that the setter creates this key, then that the getter
// reads it. A setter and getter that agreed on a wrong key would pass a plain round trip but fail
// here.
TEST_P(Keys, OperationUsesItsKey) {
    const KeyForm& k = GetParam();
    k.set();
    // The store was empty before the call, so a size of one together with the key check below
    // proves that the setter wrote this key and nothing else.
    ASSERT_EQ(Store().size(), 1u);
    EXPECT_TRUE(Store().HasKey(k.key)) << k.key;
    // Written behind GameData's back, the key is what the getter reads.
    Store().SetInt(k.key, 1);
    // The value 1 suits every row: it lies inside the clamped ranges and is the one number that
    // reads as true. The 7 stored earlier would not do, since a scene theme of 7 reads back as 6.
    EXPECT_EQ(k.get(), 1);
}

// The detail rows use ThemeLevel(2, 10) on one side and the literal "2-10" on the other, so the
// helper and the written form must lead to the same key.
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(
        KeyForm{"EnterGameNum", [] { GameData::SetEnterGameNumber(7); }, [] { return GameData::GetEnterGameNumber(); }},
        KeyForm{"BoxSceneTheme", [] { GameData::SetBoxSceneTheme(7); }, [] { return GameData::GetBoxSceneTheme(); }},
        KeyForm{"BoxThemeLevel", [] { GameData::SetBoxThemeLevel(7); }, [] { return GameData::GetBoxThemeLevel(); }},
        KeyForm{"AddMaxThemeLevel3", [] { GameData::SetBoolAddMaxThemeLevel(3, true); },
                [] { return int(GameData::GetBoolAddMaxThemeLevel(3)); }},
        KeyForm{"MaxBoxThemeLevel6", [] { GameData::SetMaxBoxThemeLevel(6, 7); }, [] { return GameData::GetMaxBoxThemeLevel(6); }},
        KeyForm{"BasicAllTopicCount3", [] { GameData::SetBasic_AllTopicCount(3, 7); },
                [] { return GameData::GetBasic_AllTopicCount(3); }},
        KeyForm{"BasicRightTopicCount3", [] { GameData::SetBasic_RightTopicCount(3, 7); },
                [] { return GameData::GetBasic_RightTopicCount(3); }},
        KeyForm{"BasicDetailAllTopicCount2-10", [] { GameData::SetBasic_DetailAllTopicCount(GameData::ThemeLevel(2, 10), 7); },
                [] { return GameData::GetBasic_DetailAllTopicCount("2-10"); }},
        KeyForm{"BasicDetailRightTopicCount2-10", [] { GameData::SetBasic_DetailRightTopicCount("2-10", 7); },
                [] { return GameData::GetBasic_DetailRightTopicCount(GameData::ThemeLevel(2, 10)); }},
        KeyForm{"BasicBoolIsPlay5", [] { GameData::SetBasicBool_IsPlay(5, true); },
                [] { return int(GameData::GetBasicBool_IsPlay(5)); }},
        KeyForm{"FreedomAllTopicCount", [] { GameData::SetFreedom_AllTopicCount(7); },
                [] { return GameData::GetFreedom_AllTopicCount(); }},
        KeyForm{"FreedomRightTopicCount", [] { GameData::SetFreedom_RightTopicCount(7); },
                [] { return GameData::GetFreedom_RightTopicCount(); }},
        KeyForm{"FreedomAllAccuracy", [] { GameData::SetFreedom_AllAccuracy(7); },
                [] { return GameData::GetFreedom_AllAccuracy(); }},
        KeyForm{"FreedomPKNumber", [] { GameData::SetFreedom_PKNumber(7); }, [] { return GameData::GetFreedom_PKNumber(); }},
        KeyForm{"FreedomOnceAccuracy12", [] { GameData::SetFreedom_OnceAccuracy(12, 7); },
                [] { return GameData::GetFreedom_OnceAccuracy(12); }},
        KeyForm{"MachineLock7", [] { GameData::SetMachineLock(7, 7); }, [] { return GameData::GetMachineLock(7); }},
        KeyForm{"MachinePartNumber17", [] { GameData::SetMachinePartNumber(17, 7); },
                [] { return GameData::GetMachinePartNumber(17); }}));

// The name is stored as a string, so it cannot be a row of the tables above, whose setters and
// getters work with int.
TEST_F(ProgressStore, MachineNameIsAText) {
    GameData::SetFreedom_PlayerMachineName("machinecar_15");
    EXPECT_EQ(Store().GetString("FreedomPlayerMachineName"), "machinecar_15");
    EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "machinecar_15");
}

// Booleans: stored as 1 and 0, true only for a stored 1.
TEST_F(ProgressStore, BooleansAreOneAndZeroAndOnlyOneReadsTrue) {
    GameData::SetBoolAddMaxThemeLevel(3, true);
    // The fallback -1 tells a stored 0 from a missing key, which matters for the false case just
    // below: clearing a flag has to write 0, not delete the key.
    EXPECT_EQ(Store().GetInt("AddMaxThemeLevel3", -1), 1);
    GameData::SetBoolAddMaxThemeLevel(3, false);
    EXPECT_EQ(Store().GetInt("AddMaxThemeLevel3", -1), 0);

    // The values 2, -1 and 100 are the telling ones: a getter that tested for non-zero would
    // return true for them.
    const std::pair<int, bool> stored[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {100, false}};
    for (auto [value, reads] : stored) {
        Store().SetInt("AddMaxThemeLevel3", value);
        Store().SetInt("BasicBoolIsPlay4", value);
        EXPECT_EQ(GameData::GetBoolAddMaxThemeLevel(3), reads) << value;
        EXPECT_EQ(GameData::GetBasicBool_IsPlay(4), reads) << value;
    }
    // A text "1" under the same key does not count as the number 1, so the flag reads false.
    Store().SetString("BasicBoolIsPlay4", "1");
    EXPECT_FALSE(GameData::GetBasicBool_IsPlay(4));
}

TEST_F(ProgressStore, UnlockAllMachineOpensOneToFourteenOnce) {
    // Machine 9 starts with a negative lock value and must still end at 1, so the first run may
    // not simply skip machines that already have a key.
    GameData::SetMachineLock(9, -3);
    GameData::UnlockAllMachine();
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(GameData::GetMachineLock(k), 1) << k;
    // HasKey is asked instead of the getter, because a missing lock and a stored 0 both read as 0.
    // Machines 15 to 20 must not get a key at all.
    for (int k = 15; k <= 20; ++k) EXPECT_FALSE(Store().HasKey("MachineLock" + std::to_string(k))) << k;

    // The garage presented machine 4, the parts collection opened 16; a second run keeps both.
    GameData::SetMachineLock(4, 2);
    // Machine 16 lies outside the range that UnlockAllMachine opens, so its 1 can only come from
    // this call and has to survive the next run.
    GameData::SetMachineLock(16, 1);
    GameData::UnlockAllMachine();
    EXPECT_EQ(GameData::GetMachineLock(4), 2);
    EXPECT_EQ(GameData::GetMachineLock(16), 1);
    for (int k = 1; k <= 14; ++k)
        if (k != 4) {
            EXPECT_EQ(GameData::GetMachineLock(k), 1) << k;
        }
    for (int k = 15; k <= 20; ++k)
        if (k != 16) {
            EXPECT_FALSE(Store().HasKey("MachineLock" + std::to_string(k))) << k;
        }
}

// The accuracy is worked out in whole tenths of a percent, q = right * 1000 / all with the
// remainder cut off, and q / 10 is then rounded with halves going to the even number. For 2 of 3,
// q is 666, which is 66.6 and gives 67. No fixture is needed because the rule does not touch the
// store.
TEST(ProgressRules, AccuracyRule) {
    struct Case {
        int right, all, accuracy;
    };
    // Halves come in pairs, such as 12.5 to 12 and 37.5 to 38, so rounding always up or always
    // down fails. In the last row right * 1000 is 2,000,000,000, just below the 32-bit signed
    // limit of 2,147,483,647.
    const Case cases[] = {
        {2, 3, 67},   // q = 666 → 66.6
        {1, 8, 12},   // q = 125 → 12.5: the half goes to the even 12
        {3, 8, 38},   // q = 375 → 37.5: to the even 38
        {5, 8, 62},   // q = 625 → 62.5 → 62
        {7, 8, 88},   // q = 875 → 87.5 → 88
        {1, 40, 2},   // q = 25 → 2.5 → 2
        {1, 200, 0},  // q = 5 → 0.5 → 0
        {3, 200, 2},  // q = 15 → 1.5 → 2
        {1, 3, 33},   // q = 333 → 33.3
        {1, 6, 17},   // q = 166 → 16.6
        {0, 0, 0},    // nothing answered
        {0, 5, 0},
        {5, 5, 100},
        {1, 1999, 0},  // q = 0 (truncated)
        {2000000, 2000000, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(GameData::Accuracy(c.right, c.all), c.accuracy) << c.right << "/" << c.all;
}

// A batch: the setters write into it, the getters read through it, the store sees it only at
// the commit; a batch inside another joins it, and one that ends uncommitted is forgotten.
TEST_F(ProgressStore, ABatchIsReadThroughAndStoredOnlyWhenCommitted) {
    // Written with no batch open, so the 10 goes straight to the store and is the value it must
    // still hold until the outer commit.
    GameData::SetBasic_AllTopicCount(2, 10);
    {
        GameData::Batch outer;
        GameData::SetBasic_AllTopicCount(2, GameData::GetBasic_AllTopicCount(2) + 5);
        // The second addition must start from the 15 waiting in the batch to reach 16. A getter
        // that went to the store would see 10 again and end at 11.
        GameData::SetBasic_AllTopicCount(2, GameData::GetBasic_AllTopicCount(2) + 1);
        GameData::SetFreedom_PlayerMachineName("machinecar_15");
        EXPECT_EQ(GameData::GetBasic_AllTopicCount(2), 16) << "read, add and write back sees the batch";
        EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "machinecar_15");
        EXPECT_EQ(Store().GetInt("BasicAllTopicCount2"), 10) << "the store is untouched before the commit";
        {
            GameData::Batch joined;
            GameData::SetMachineLock(15, 1);
            // Committing an inner batch succeeds but only hands its writes to the outer one, as
            // the missing MachineLock15 key shows further down.
            EXPECT_TRUE(joined.Commit());
        }
        {
            // Leaves scope without a commit, so both writes vanish, including the 0 that would
            // have replaced the outer batch's 16.
            GameData::Batch dropped;
            GameData::SetMachineLock(16, 1);
            GameData::SetBasic_AllTopicCount(2, 0);
        }
        EXPECT_FALSE(Store().HasKey("MachineLock15")) << "a joined batch is stored with the outer one";
        EXPECT_EQ(GameData::GetMachineLock(15), 1);
        EXPECT_EQ(GameData::GetMachineLock(16), 0) << "a batch that ended uncommitted is forgotten";
        EXPECT_EQ(GameData::GetBasic_AllTopicCount(2), 16);
        EXPECT_TRUE(outer.Commit());
        GameData::SetEnterGameNumber(1);  // after the commit, setters write through again
        EXPECT_EQ(Store().GetInt("EnterGameNum"), 1);
    }
    // Checked after the outer batch object is gone, so its destructor must not undo what was
    // committed.
    EXPECT_EQ(Store().GetInt("BasicAllTopicCount2"), 16);
    EXPECT_EQ(Store().GetString("FreedomPlayerMachineName"), "machinecar_15");
    EXPECT_EQ(Store().GetInt("MachineLock15"), 1);
    EXPECT_FALSE(Store().HasKey("MachineLock16"));
    {
        // The same rule for a batch with no outer one: the getter falls back to the default 1 and
        // the key is never created.
        GameData::Batch forgotten;
        GameData::SetMaxBoxThemeLevel(3, 9);
    }
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(3), 1);
    EXPECT_FALSE(Store().HasKey("MaxBoxThemeLevel3"));
}

// The numbers are joined without padding, island first; this text is the suffix of the detail
// keys, so another format would no longer find stored progress.
TEST(ProgressRules, ThemeLevelIsIslandDashLevel) {
    EXPECT_EQ(GameData::ThemeLevel(2, 10), "2-10");
    EXPECT_EQ(GameData::ThemeLevel(6, 5), "6-5");
}

// Progress written through GameData is there after the store is opened again from its file.
TEST(ProgressFile, ProgressSurvivesReopening) {
    app_test::TempDir dir;
    engine::Settings::Install(engine::Settings::OpenFolder(dir.path()));
    GameData::SetMaxBoxThemeLevel(2, 11);
    GameData::SetBasic_DetailAllTopicCount("2-10", 14);
    GameData::SetFreedom_PlayerMachineName("machinecar_3");
    GameData::UnlockAllMachine();
    // Closing before the folder is opened again makes the values below come from the file and not
    // from the first store's memory.
    engine::Settings::Close();
    engine::Settings::Install(engine::Settings::OpenFolder(dir.path()));
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 11);
    EXPECT_EQ(GameData::GetBasic_DetailAllTopicCount("2-10"), 14);
    EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "machinecar_3");
    // Machine 14 is the last one UnlockAllMachine opens, so finding it shows that the end of the
    // run was saved too.
    EXPECT_EQ(GameData::GetMachineLock(14), 1);
    // This test has no fixture to close the store, and it must not leave a file-backed one
    // installed for later tests.
    engine::Settings::Close();
}

}  // namespace
