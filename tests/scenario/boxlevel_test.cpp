// The box level scenes played headless with level files written by the tests: the question
// flow, its timing and touch gate, the hand-over to the machine assembly, and a broken file.
#include <cmath>

#include "game/app/App.h"
#include "game/app/GameData.h"
#include "engine/render/LineRenderer.h"
#include "game/boxes/SplitMathBoxes.h"
#include "game/flow/MgrLevel.h"
#include "scenario/BoxScenario.h"

using namespace scenario;

namespace {

// Turns short question records into level file text, plays that text in a headless box scene, and
// checks the running controller, the cart, the run's report and the shapes kept in GameData. Level
// writes the records as JSON, and a test must add the file before it opens the scene. LoadRow then
// answers one question by dragging, while TimeOf and Analytics look things up in the report made
// so far. The trail test is the exception, as it opens a level without adding a file.
struct Q {
    int right;
    int row;                     // a row of this many boxes from (-8.25, -6.5)
    int presets = 0;             // preset boxes side by side from slot 1
    bool rightAsText = false;
};

// %g writes a float in at most 12 characters, so two of them with the quotes, brackets and comma
// fit in 48. V(1.5f, 0) gives "(1.5, 0)", quotes included.
std::string V(float x, float y) {
    char b[48];
    std::snprintf(b, sizeof b, "\"(%g, %g)\"", double(x), double(y));
    return b;
}

// Each question gets two ground piles: the row, and a single spare box at (8.25, -6.5). Box
// positions are offsets from their pile's position, so a row of three is written as x = 0, 1.5 and
// 3.
std::string Level(const std::vector<Q>& qs) {
    std::string s = "{";
    for (size_t i = 0; i < qs.size(); ++i) {
        const Q& q = qs[i];
        s += "\"Question_" + std::to_string(i + 1) + "\": {\"RightNumber\": ";
        s += q.rightAsText ? "\"" + std::to_string(q.right) + "\"" : std::to_string(q.right);
        s += ", \"CarBoxesData\": {\"CarBoxesPilePosition\": " + V(-2.25f, 0.75f) + ", \"CarBoxesPosition\": [";
        // The comma goes before each box but the first, so no presets leaves a valid empty list.
        for (int k = 0; k < q.presets; ++k) s += (k ? ", " : "") + V(1.5f * float(k), 0);
        s += "]}, \"BoxesDatas\": [{\"BoxesPilePosition\": " + V(-8.25f, -6.5f) + ", \"BoxesPosition\": [";
        for (int k = 0; k < q.row; ++k) s += (k ? ", " : "") + V(1.5f * float(k), 0);
        s += "]}, {\"BoxesPilePosition\": " + V(8.25f, -6.5f) + ", \"BoxesPosition\": [" + V(0, 0) + "]}]}";
        s += i + 1 < qs.size() ? ", " : "";
    }
    return s + "}";
}

// In each entry the row plus the presets equals the right number, so loading the row alone answers
// the question: the third asks for 4 and has 1 preset and 3 boxes. LoadRow relies on this.
const std::vector<Q> kFive = {{3, 3, 0, true}, {4, 4}, {4, 3, 1}, {2, 2}, {5, 5}};

class BoxLevel : public BoxScenario {
protected:
    // Start time of the nth play of a clip, counted from 0, or -1 when it was played fewer times.
    // The counter moves only on a matching clip, because && skips seen++ for the others.
    double TimeOf(const std::string& clip, int nth = 0) const {
        const auto report = runner->Report();
        int seen = 0;
        for (auto& s : report["sounds"])
            if (s["clip"] == clip && seen++ == nth) return s["t"].get<double>();
        return -1;
    }
    bool Analytics(const std::string& event) const {
        const auto report = runner->Report();
        for (auto& e : report["analytics"])
            if (e["event"] == event) return true;
        return false;
    }
    // Lifts the question's row onto the cart; it must be loaded.
    void LoadRow(int presets) {
        // ASSERT macros return from the function they stand in, so a failure here ends LoadRow but
        // not the test that called it.
        ASSERT_TRUE(RunUntil([this] { return Ctrl()->boxCanPress; }, 6));
        // The first free slot on the cart. The presets start at x = -2.25 and stand 1.5 apart, so
        // with one preset the row goes to -0.75, and with three to 2.25.
        const float x = presets > 0 ? -0.75f + 1.5f * float(presets - 1) : -2.25f;
        DragTo({-8.25f, -6.5f}, {x, 3.5f});
        // Checked while the pile is still held, so a wrong drop point shows up here with its
        // question number rather than as a later timeout.
        ASSERT_TRUE(PileAt({x, 3.5f}) && PileAt({x, 3.5f})->canInCar) << "question " << Ctrl()->QuestionNumber;
        Up({x, 3.5f});
    }
};

TEST_F(BoxLevel, PilesAppearOneAfterAnotherAndTouchWaitsForTheLast) {
    AddLevelFile("BoxLevelJson_1_1", Level(kFive));
    Open("boxlevel_1", 1, 1);
    // Catches the moment when one of the file's two piles is there, which is when touch must still
    // be closed.
    ASSERT_TRUE(RunUntil([this] { return Ctrl() && Ctrl()->AllMathBoxesPileList.size() == 1; }, 4));
    EXPECT_FALSE(Ctrl()->boxCanPress);
    // A press while the question is being built is ignored.
    Down({-8.25f, -6.5f});
    Frames(2);
    EXPECT_FALSE(PileAt({-8.25f, -6.5f})->isPressed);
    Up({-8.25f, -6.5f});
    ASSERT_TRUE(RunUntil([this] { return Ctrl()->boxCanPress; }, 2));
    const double come = TimeOf("skateboard_come");
    const double first = TimeOf("fall_ground_number", 0), second = TimeOf("fall_ground_number", 1);
    // The tolerance is one frame at 60 per second, plus a little for rounding, since a sound can
    // only start on a frame.
    EXPECT_NEAR(first - come, 1.2, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(second - first, 0.2, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Ctrl()->RightNumber, 3) << "RightNumber given as a text";
    EXPECT_EQ(Car()->boardNumber(), 3);
    EXPECT_TRUE(Analytics("进入岛屿_1_箱子关卡_1"));
    EXPECT_EQ(LogCount("warning") + LogCount("error"), 0);
}

TEST_F(BoxLevel, FivePilesLoadedHandOverToTheMachineAssembly) {
    AddLevelFile("BoxLevelJson_1_1", Level(kFive));
    // This is static data that outlives a test, so shapes left by an earlier one could otherwise
    // satisfy the size checks below.
    game::GameData::MathBoxesLocalPosition = {};
    Open("boxlevel_1", 1, 1);
    for (size_t q = 0; q < kFive.size(); ++q) {
        LoadRow(kFive[q].presets);
        if (q == 0) {
            // Touch stays closed while the cart is away.
            Down({8.25f, -6.5f});
            Frames(2);
            EXPECT_FALSE(PileAt({8.25f, -6.5f})->isPressed);
            Up({8.25f, -6.5f});
        }
        // QuestionNumber counts from 1 and q from 0, so after q = 0 the wait is for 2. The last
        // question has no successor; the wait after the loop covers it.
        if (q + 1 < kFive.size()) {
            ASSERT_TRUE(RunUntil([this, q] { return Ctrl()->QuestionNumber == int(q) + 2; }, 6));
        }
    }
    ASSERT_TRUE(RunUntil([] { return game::App::MgrLevel().m_LevelName == "machineassemble_1"; }, 6));
    EXPECT_TRUE(Analytics("退出岛屿_1_箱子关卡_1"));
    // These are the row lengths without presets: the third question asks for 4, but its shape
    // holds only the 3 boxes that were dragged.
    const size_t sizes[] = {3, 4, 3, 2, 5};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(game::GameData::MathBoxesLocalPosition[i].size(), sizes[i]) << i;
    // The shapes are local to their piles: a row of boxes 1.5 apart.
    const auto& row = game::GameData::MathBoxesLocalPosition[4];
    for (size_t i = 1; i < row.size(); ++i) EXPECT_NEAR(row[i].x - row[i - 1].x, 1.5f, 1e-3f);
    EXPECT_EQ(LogCount("warning"), 0);
}

TEST_F(BoxLevel, ThreePresetBoxesAndEightAskForFive) {
    AddLevelFile("BoxLevelJson_1_1", Level({{8, 5, 3}, {4, 4}, {4, 3, 1}, {2, 2}, {5, 5}}));
    Open("boxlevel_1", 1, 1);
    ASSERT_TRUE(RunUntil([this] { return Ctrl() && Ctrl()->boxCanPress; }, 5));
    EXPECT_EQ(Ctrl()->RightNumber, 8);
    // 8 asked for less 3 presets leaves 5 to load, while the board goes on showing the full 8.
    EXPECT_EQ(Ctrl()->NeedBoxNumber, 5);
    EXPECT_EQ(Car()->boardNumber(), 8);
    ASSERT_NE(Car()->PresetPile(), nullptr);
    EXPECT_EQ(Car()->PresetPile()->carBoxes.size(), 3u);
}

TEST_F(BoxLevel, TheLevelShowsItsBackgroundMachine) {
    for (int level = 1; level <= 15; ++level) {
        // Indexed by level number, so entry 0 is only padding. Level 7 gives machine 3, and -1
        // stands for a level without one.
        static constexpr int kShown[16] = {-1, -1, 0, 1, 2, -1, -1, 3, 4, 5, -1, -1, 6, 7, 8, -1};
        EXPECT_EQ(game::BoxLevelManage::BackMachineIndex(level), kShown[level]) << level;
    }
    AddLevelFile("BoxLevelJson_1_7", Level(kFive));
    Open("boxlevel_1", 1, 7);
    Frames(3);
    auto& machines = Ctrl()->backMachines;
    ASSERT_EQ(machines.size(), 9u);
    // Exactly one of the nine may be active, and for level 7 the table above makes it index 3.
    for (size_t i = 0; i < machines.size(); ++i) EXPECT_EQ(machines[i]->activeSelf(), i == 3) << i;
    EXPECT_EQ(Ctrl()->boxSkin, 2);
}

TEST_F(BoxLevel, TheTrailTakesTheIslandsColour) {
    // The stored island picks the colour, whatever the scene's line says (a shipped level).
    Open("boxlevel_3", 5, 1);
    Frames(3);
    auto* split = engine::Runtime::Get().activeScene().FindComponent<game::SplitMathBoxes>();
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->lineRendererColors.size(), 6u);
    // Island 5 is entry 4 counted from 0; going by the scene's name, boxlevel_3, would give entry
    // 2.
    EXPECT_EQ(split->_lineRender->startColor(), split->lineRendererColors[4]);
    EXPECT_EQ(split->_lineRender->endColor(), split->lineRendererColors[4]);
    EXPECT_EQ(split->_lineRender->positionCount(), 10);
}

TEST_F(BoxLevel, ABrokenLevelFileIsNamedAndTheChildGoesBack) {
    std::string text = Level(kFive);
    const std::string key = "\"Question_2\": {\"RightNumber\": 4";
    // The key must match the spacing Level writes. If it isn't found, replace throws and the test
    // fails instead of playing an intact file. The result is still well-formed JSON that merely
    // lacks one field.
    text.replace(text.find(key), key.size(), "\"Question_2\": {\"RightNumbr\": 4");
    AddLevelFile("BoxLevelJson_1_1", text);
    Open("boxlevel_1", 1, 1);
    Frames(3);
    EXPECT_EQ(LogCount("error", "BoxLevelJson_1_1"), 1);
    EXPECT_EQ(LogCount("error", "RightNumber"), 1);
    EXPECT_EQ(game::App::MgrLevel().m_LevelName, "selectlevel");
    Run(2);
    // Once the scene has changed the controller may be gone, so null passes as well as an empty
    // pile list.
    EXPECT_TRUE(Ctrl() == nullptr || Ctrl()->AllMathBoxesPileList.empty()) << "nothing of the level is played";
}

}  // namespace
