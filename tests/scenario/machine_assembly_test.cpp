// The machine assembly on the real content: which machine and part a level builds, the piles
// flying in, the flag that opens the next level, and the way back to the island map.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenAlpha.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/boxes/MathBoxCar.h"
#include "game/machines/MachineAssemble.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::GameData;
using game::MachineAssemble;

namespace {

// One row of the table: `box` tells whether the level should get a slot at all. When it is false
// the four numbers are never compared, so their zeros carry no meaning.
struct MappingCase {
    int level;
    bool box;
    int machine, part, carNum, carCount;
};

// Levels run in groups of five, four that build and then a battle. Level 8 is the third of the
// second group: machine 1 and part 2, both counted from 0, while carNum 2 and carCount 3 count
// from 1. Levels 0 and 16, just outside the three groups, must give no slot, as the battles do.
TEST(MachineAssembleMapping, FourBoxLevelsBuildEachMachineAndBattleLevelsBuildNothing) {
    const MappingCase cases[] = {
        {1, true, 0, 0, 1, 1},   {2, true, 0, 1, 1, 2},  {4, true, 0, 3, 1, 4},  {5, false, 0, 0, 0, 0},
        {6, true, 1, 0, 2, 1},   {8, true, 1, 2, 2, 3},  {9, true, 1, 3, 2, 4},  {10, false, 0, 0, 0, 0},
        {11, true, 2, 0, 3, 1},  {14, true, 2, 3, 3, 4}, {15, false, 0, 0, 0, 0}, {0, false, 0, 0, 0, 0},
        {16, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        auto slot = MachineAssemble::Mapping(c.level);
        ASSERT_EQ(slot.has_value(), c.box);
        // A level without a slot ends here, since reading through the empty optional below would
        // be undefined.
        if (!slot) continue;
        EXPECT_EQ(slot->machine, c.machine);
        EXPECT_EQ(slot->part, c.part);
        EXPECT_EQ(slot->carNum, c.carNum);
        EXPECT_EQ(slot->carCount, c.carCount);
    }
    // The arguments are the island, carNum and carCount, so the numbers in an event name count
    // from 1; these are the ones level 8 gives on island 2.
    EXPECT_EQ(MachineAssemble::EnterEvent(2, 2, 3), "进入岛屿_2_车2_组装3");
    EXPECT_EQ(MachineAssemble::ExitEvent(2, 2, 3), "退出岛屿_2_车2_组装3");
}

class AssemblyScenario : public Scenario {
protected:
    // Opens the assembly of `island` after the level `level` with `max` open, the five piles
    // the child loaded given as box counts (a row of boxes each).
    void OpenAssembly(int island, int level, int max, std::vector<int> counts = {3, 5, 2, 7, 4}) {
        Open("selectgame");
        // All the records are written before the load below, so that the assembly finds its
        // island, level and piles when it starts.
        GameData::SetEnterGameNumber(2);
        GameData::SetBoxSceneTheme(island);
        GameData::SetBoxThemeLevel(level);
        GameData::SetMaxBoxThemeLevel(island, max);
        // `counts` is read once for each recorded pile and needs at least that many entries. Old
        // positions are cleared first, or boxes from an earlier case would add to the new count.
        for (size_t i = 0; i < GameData::MathBoxesLocalPosition.size(); ++i) {
            auto& shape = GameData::MathBoxesLocalPosition[i];
            shape.clear();
            // Boxes lie four to a row, 1.5 units apart: a pile of 7 has four at y 0 and three at y
            // 1.5, the last (b = 6) at {3, 1.5}.
            for (int b = 0; b < counts[i]; ++b) shape.push_back({1.5f * float(b % 4), 1.5f * float(b / 4)});
        }
        ASSERT_TRUE(App::MgrLevel().Load("machineassemble_" + std::to_string(island), 0, game::LoadType::Default));
        ASSERT_TRUE(RunUntilScene("machineassemble_" + std::to_string(island), 3));
        runner->Step();
        assemble = engine::Runtime::Get().activeScene().FindComponent<MachineAssemble>();
        ASSERT_NE(assemble, nullptr);
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        // The report is kept in a local because the loop walks a part of it, which must outlive
        // the whole walk.
        const auto report = runner->Report();
        for (auto& e : report["analytics"]) out.push_back(e["event"]);
        return out;
    }
    bool HasEvent(const std::string& name) const {
        auto e = Events();
        return std::find(e.begin(), e.end(), name) != e.end();
    }
    // Which parts of machine `m` show.
    std::vector<bool> PartsShown(int m) const {
        std::vector<bool> out;
        // This reads each part's own switch, whatever the state of its machine's body, so tests
        // check MachineShown beside it.
        for (auto& p : assemble->_MachinePart[size_t(m)]->bodyParts) out.push_back(p->activeSelf());
        return out;
    }
    bool MachineShown(int m) const { return assemble->_MachinePart[size_t(m)]->machineBody->activeSelf(); }

    // Points into the assembly scene, which owns the object. It is set by OpenAssembly and must
    // not be used once the map has replaced that scene.
    MachineAssemble* assemble = nullptr;
};

// Level and maximum are both 1, so this is the newest level: the flag is set on entry, well before
// the part is on, and the map later turns it into a new maximum.
TEST_F(AssemblyScenario, LevelOneBuildsTheFirstPartOfTheFirstMachineAndOpensLevelTwo) {
    OpenAssembly(1, 1, 1);
    EXPECT_TRUE(MachineShown(0));
    EXPECT_FALSE(MachineShown(1));
    EXPECT_FALSE(MachineShown(2));
    EXPECT_EQ(PartsShown(0), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(GameData::GetBoolAddMaxThemeLevel(1)) << "the newest level was finished";
    EXPECT_TRUE(HasEvent("进入岛屿_1_车1_组装1"));
    auto* blink = assemble->bodyShadow->GetComponent<engine::TweenAlpha>();
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->style, engine::TweenStyle::PingPong) << "the outline of part 0 blinks";
    EXPECT_EQ(assemble->bodyShadow.get(), assemble->_MachinePart[0]->bodyShadows[0].get());

    Run(3.3);  // the outline fades, the first pile is on its way
    std::vector<game::CarBoxesPile*> piles;
    engine::Runtime::Get().activeScene().FindComponents(piles);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->carBoxes.size(), 3u) << "one box per recorded position";
    ASSERT_NE(piles[0]->carBoxes[0], nullptr);
    EXPECT_EQ(piles[0]->carBoxes[0]->gameObject().child(0)->GetComponent<engine::SpriteRenderer>()->spriteName(),
              "boxes/skin_1")
        << "the first machine's boxes are crates";
    Run(2.5);
    // Emptied so that the count of five comes from this lookup alone.
    piles.clear();
    engine::Runtime::Get().activeScene().FindComponents(piles);
    EXPECT_EQ(piles.size(), 5u);
    // The fourth default count is 7, so this also shows that the piles keep the order of the
    // records.
    EXPECT_EQ(piles[3]->carBoxes.size(), 7u);
    EXPECT_EQ(PartsShown(0), (std::vector<bool>{true, false, false, false})) << "part 0 is on";
    // At 5.8 s the part is on but the scene has not been left, so the exit event must still be
    // absent.
    EXPECT_FALSE(HasEvent("退出岛屿_1_车1_组装1"));

    ASSERT_TRUE(RunUntilScene("selectlevel", 8));
    EXPECT_TRUE(HasEvent("退出岛屿_1_车1_组装1"));
    // The map needs a frame of its own before the flag and the maximum are read.
    runner->Step();
    EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(1)) << "the map took the flag";
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(1), 2) << "and opened level 2";
}

TEST_F(AssemblyScenario, LevelNineAsTheNewestLevelFinishesMachineTwoAndOpensTheBattleAndTheLevelAfterIt) {
    OpenAssembly(2, 9, 9);
    EXPECT_TRUE(MachineShown(1));
    EXPECT_FALSE(MachineShown(0));
    EXPECT_EQ(PartsShown(1), (std::vector<bool>{true, true, true, false})) << "the parts of levels 6-8";
    EXPECT_TRUE(HasEvent("进入岛屿_2_车2_组装4"));
    EXPECT_EQ(assemble->carNum, 2);
    EXPECT_EQ(assemble->carCount, 4);
    EXPECT_TRUE(GameData::GetBoolAddMaxThemeLevel(2));
    Run(7);
    EXPECT_EQ(PartsShown(1), (std::vector<bool>{true, true, true, true}));
    ASSERT_TRUE(RunUntilScene("selectlevel", 8));
    Run(5);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 11) << "level 10 is a battle: the ball goes on to 11";
}

// Level 14 is the fourth of the third group, so parts 0 to 2 are on from the start and the outline
// is that of part 3.
TEST_F(AssemblyScenario, LevelFourteenAddsTheLastPartOfTheThirdMachine) {
    OpenAssembly(3, 14, 14);
    EXPECT_TRUE(MachineShown(2));
    EXPECT_EQ(PartsShown(2), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(assemble->carCount, 4);
    EXPECT_TRUE(HasEvent("进入岛屿_3_车3_组装4"));
    EXPECT_EQ(assemble->bodyShadow.get(), assemble->_MachinePart[2]->bodyShadows[3].get());
}

// With the maximum at 9, levels 3 and 4 are long finished, yet the machine is shown as it stood at
// level 2: only part 0 is on before the piles land.
TEST_F(AssemblyScenario, ReplayingAnOlderLevelShowsItsPartAgainAndOpensNothing) {
    OpenAssembly(2, 2, 9);
    EXPECT_TRUE(MachineShown(0));
    EXPECT_EQ(PartsShown(0), (std::vector<bool>{true, false, false, false})) << "later parts stay hidden";
    EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(2));
    ASSERT_TRUE(RunUntilScene("selectlevel", 14));
    // Time for the map to raise the maximum, so that an unchanged 9 means something.
    Run(4);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(2), 9);
}

// Level equals maximum here too, but a battle has no slot, so the flag stays down. The map must
// come within 4 s, where an untouched assembly takes over 10.
TEST_F(AssemblyScenario, ABattleLevelAddsNoPartAndGoesBackToTheMapUntouched) {
    OpenAssembly(1, 5, 5);
    EXPECT_FALSE(GameData::GetBoolAddMaxThemeLevel(1)) << "a battle is not finished by an assembly";
    EXPECT_FALSE(MachineShown(0));
    EXPECT_EQ(LogCount("is a battle level"), 1);
    ASSERT_TRUE(RunUntilScene("selectlevel", 4));
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(1), 5);
}

// A tap once the outline has blinked its 3 s hurries the rest; a tap before that, or none,
// leaves the scene its full time. Hurried or not, all five piles fly and the part goes on
// before the map is asked for.
TEST_F(AssemblyScenario, ATapAfterTheFirstThreeSecondsHurriesTheRest) {
    struct Case {
        double tapAt;  // below 0: no tap
        double leaveFrom, leaveBy;
    } cases[] = {{-1, 10.4, 10.9}, {2.0, 10.4, 10.9}, {3.5, 5.4, 6.2}, {7.0, 7.0, 7.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapAt);
        OpenAssembly(1, 2, 4);
        // The clock starts after OpenAssembly has run the scene's first frames, so the windows are
        // measured from here and not from the load.
        const double start = engine::Time::time();
        double askedAt = -1;
        bool partOnFirst = false;
        int pilesMade = 0;
        // The handler runs before the load, while the assembly still exists, so its parts and
        // piles can be counted at the moment of leaving. Only the first request for the map is
        // recorded.
        auto sub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) {
            if (n != "selectlevel" || askedAt >= 0) return;
            askedAt = engine::Time::time() - start;
            partOnFirst = PartsShown(0)[1];
            std::vector<game::CarBoxesPile*> piles;
            engine::Runtime::Get().activeScene().FindComponents(piles);
            pilesMade = int(piles.size());
        });
        bool tapped = false;
        // The 12 s limit ends the loop if the map is never asked for; askedAt then stays -1 and
        // fails the lower bound.
        while (askedAt < 0 && engine::Time::time() - start < 12) {
            if (!tapped && c.tapAt >= 0 && engine::Time::time() - start >= c.tapAt) {
                runner->Tap({900, 700});  // open ground, far from the home button
                tapped = true;
            }
            runner->Step();
        }
        EXPECT_GE(askedAt, c.leaveFrom);
        EXPECT_LE(askedAt, c.leaveBy);
        EXPECT_TRUE(partOnFirst) << "the new part is on before the map";
        EXPECT_EQ(pilesMade, 5);
        // Each case ends its run and closes the settings, so that the next one opens afresh.
        runner.reset();
        engine::Settings::Close();
    }
}

}  // namespace
