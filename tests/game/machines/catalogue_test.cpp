// The machine catalogue: the table the garage, the selection and the parts collector share,
// and how damaged stored values read.
#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/Settings.h"
#include "game/app/GameData.h"
#include "game/machines/MachineCatalogue.h"
#include "support/LogCapture.h"

namespace {

using game::GameData;
using game::MachineCatalogue;
using game::MachineObtain;
using game::MachineState;

// Checks the fixed machine table and the way stored progress is read through it. Tests write
// locks, part counts and the chosen machine through GameData, then ask the catalogue what it makes
// of them. SetUp installs empty in-memory settings before each test, so nothing is unlocked,
// collected or chosen until the test stores it.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::Install(engine::Settings::InMemory()); }
    void TearDown() override { engine::Settings::Close(); }
};

TEST_F(Catalogue, TwentyKeysHowEachIsObtainedAndThePartsTheyNeed) {
    const auto& all = MachineCatalogue::All();
    ASSERT_EQ(all.size(), 20u);
    for (int key = 1; key <= 20; ++key) {
        const auto* e = MachineCatalogue::Find(key);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_EQ(e->key, key);
        // Three ranges: keys 1 to 14 are there from the start, 15 is the teaching present, and 16
        // to 20 are collected in parts.
        const MachineObtain want = key <= 14   ? MachineObtain::FromStart
                                   : key == 15 ? MachineObtain::TeachingPresent
                                               : MachineObtain::PartsCollection;
        EXPECT_EQ(e->obtain, want) << key;
    }
    const int need[] = {10, 10, 20, 25, 30};
    // The array starts at key 16, so key 18 reads need[2], which is 20 parts.
    for (int key = 16; key <= 20; ++key) EXPECT_EQ(MachineCatalogue::PartsNeeded(key), need[key - 16]) << key;
    EXPECT_EQ(MachineCatalogue::PartsNeeded(15), 0);
    EXPECT_EQ(MachineCatalogue::Find(0), nullptr);
    EXPECT_EQ(MachineCatalogue::Find(21), nullptr);
}

TEST_F(Catalogue, TemplateNamesOnlyInTheSpellingTheGameWrites) {
    EXPECT_EQ(MachineCatalogue::TemplateName(7), "machinecar_7");
    EXPECT_EQ(MachineCatalogue::KeyOfTemplate("machinecar_7"), 7);
    EXPECT_EQ(MachineCatalogue::KeyOfTemplate("machinecar_20"), 20);
    // Reading the digits alone is not enough: "07" and "+3" would parse as valid keys, yet the
    // game never writes them so. The long number must be refused, not overflow into some key.
    for (const char* bad : {"", "machinecar_", "machinecar_0", "machinecar_07", "machinecar_21", "machinecar_-3",
                            "machinecar_+3", "machinecar_3x", "machinecar_999999999999", "Machinecar_3", "tank"})
        EXPECT_EQ(MachineCatalogue::KeyOfTemplate(bad), std::nullopt) << bad;
}

// Stored values read as locked / none when negative, not a number or beyond what is written.
TEST_F(Catalogue, DamagedStoredValuesReadLockedAndNone) {
    struct Case {
        const char* what;
        int state;
        MachineState want;
    };
    // State 3 still counts as presented, but INT_MAX reads as locked, so an absurd value cannot
    // unlock a machine.
    for (const Case c : {Case{"absent", 0, MachineState::Locked}, Case{"negative", -4, MachineState::Locked},
                         Case{"new", 1, MachineState::New}, Case{"presented", 2, MachineState::Presented},
                         Case{"presented later", 3, MachineState::Presented},
                         Case{"huge", INT_MAX, MachineState::Locked}, Case{"most negative", INT_MIN, MachineState::Locked}}) {
        GameData::SetMachineLock(18, c.state);
        EXPECT_EQ(MachineCatalogue::State(18), c.want) << c.what;
    }
    // The setter takes only a number, so text is put under the stored key directly.
    GameData::Store().SetString("MachineLock18", "open");
    EXPECT_EQ(MachineCatalogue::State(18), MachineState::Locked);
    EXPECT_EQ(MachineCatalogue::State(0), MachineState::Locked);
    EXPECT_EQ(MachineCatalogue::State(21), MachineState::Locked);

    // Key 18 needs 20 parts, so 20 is the highest count accepted. A stored 21 reads as 0 and is
    // not cut down to 20.
    for (auto [stored, want] : {std::pair{0, 0}, {7, 7}, {20, 20}, {21, 0}, {-1, 0}, {INT_MAX, 0}}) {
        GameData::SetMachinePartNumber(18, stored);
        EXPECT_EQ(MachineCatalogue::PartsCollected(18), want) << stored;
    }
    GameData::Store().SetString("MachinePartNumber18", "lots");
    EXPECT_EQ(MachineCatalogue::PartsCollected(18), 0);
}

TEST_F(Catalogue, CollectorWorksOnTheLowestLockedKeyOfSixteenToTwenty) {
    EXPECT_EQ(MachineCatalogue::NextCollectable(), 16);
    GameData::SetMachineLock(16, 2);
    GameData::SetMachineLock(17, 1);
    // New (1) and presented (2) both count as unlocked, so 16 and 17 are passed over.
    EXPECT_EQ(MachineCatalogue::NextCollectable(), 18);
    GameData::SetMachineLock(19, 1);  // out of order: 18 still comes first
    EXPECT_EQ(MachineCatalogue::NextCollectable(), 18);
    for (int key = 16; key <= 20; ++key) GameData::SetMachineLock(key, 2);
    EXPECT_EQ(MachineCatalogue::NextCollectable(), std::nullopt);
}

TEST_F(Catalogue, FreeBattleMachineFallsBackWithOneWarning) {
    EXPECT_EQ(MachineCatalogue::FreeBattleMachine(), std::nullopt);  // never chosen: nothing, quietly
    GameData::SetFreedom_PlayerMachineName("machinecar_18");
    EXPECT_EQ(MachineCatalogue::FreeBattleMachine(), 18);

    struct Case {
        const char* what;
        bool fifteenUnlocked;
        int lowestUnlocked;
        std::optional<int> want;
    };
    for (const Case c : {Case{"15 unlocked", true, 3, 15}, Case{"15 locked", false, 3, 3},
                         Case{"nothing unlocked", false, 0, std::nullopt}}) {
        // Fresh settings for each case, or the locks opened by the one before would still be open.
        engine::Settings::Install(engine::Settings::InMemory());
        GameData::SetFreedom_PlayerMachineName("machinecar_99");
        if (c.fifteenUnlocked) GameData::SetMachineLock(15, 1);
        // A 0 stands for no unlocked machine and skips both locks. In the first case 3, 9 and 15
        // are all open and 15 is still preferred; in the second the answer is 3, the lowest.
        if (c.lowestUnlocked) {
            GameData::SetMachineLock(9, 1);  // a higher one too: the lowest wins
            GameData::SetMachineLock(c.lowestUnlocked, 2);
        }
        // The capture starts after the setup, so only what the lookup itself logs is counted.
        testing_support::LogCapture log;
        EXPECT_EQ(MachineCatalogue::FreeBattleMachine(), c.want) << c.what;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.what;
        EXPECT_TRUE(log.Contains("machinecar_99")) << c.what;
    }
}

}  // namespace
