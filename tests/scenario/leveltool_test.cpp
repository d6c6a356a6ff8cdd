// The level layout tool ("leveltool") played headless: taps on its grid, buttons and cart
// slots, the question written and checked, level files opened, and bad folders and files.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "ScenarioFixture.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/TextRenderer.h"
#include "game/boxes/BoxLevelTool_Box.h"
#include "game/boxes/BoxLevelTool_BoxPile.h"
#include "game/boxes/BoxLevelTool_CarBox.h"
#include "game/boxes/BoxLevelTool_Manage.h"
#include "game/boxes/BoxQuestionJson.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using game::BoxLevelTool_Manage;

// Plays the level layout tool headless and checks its grid, counters, cart slots, written JSON,
// screenshots and error messages. OpenTool sets the command line, opens the scene in a fresh
// output folder and keeps the tool's instance; taps and keys then go through the runner, and a
// short run after each lets the tool react. Written files are read back with the game's own level
// reader, and LayoutOf turns questions from either side into plain box positions that Same
// compares. The command line has to be set before the tool opens, and TearDown clears it so that
// no option reaches the next opening.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Question n of a file the tool wrote ({"Question_n": ...}), read by the level file reader and
// checked as the game would: the question stands for all five of a level.
game::LevelCheckResult ReadWritten(const fs::path& file, int n) {
    auto doc = nlohmann::json::parse(ReadAll(file));
    nlohmann::json level = nlohmann::json::object();
    // The reader expects a whole level, so the one question is copied under each number it asks
    // for, and faults in the result concern that question alone. A missing Question_n makes at()
    // throw, which fails the test.
    for (int k = 1; k <= game::kBoxLevelQuestions; ++k) level["Question_" + std::to_string(k)] = doc.at("Question_" + std::to_string(n));
    return game::LoadBoxLevel(level.dump(), file.filename().string());
}

// What the game makes of a question: every pile's boxes and every preset box, in world (or
// box holder) positions, in order.
struct Layout {
    int right = 0;
    std::vector<Vec2> presets;
    std::vector<std::vector<Vec2>> piles;
};
// Adds each pile's own position to its boxes' offsets, so the result doesn't depend on where a
// pile's origin was put. A pile at (2.25, -5.75) with an offset of (0, 0.75) gives a box at (2.25,
// -5.0).
Layout LayoutOf(const game::BoxQuestionData& q) {
    Layout l;
    l.right = q.RightNumber;
    for (auto& p : q._CarBoxesData.carBoxesPosition) l.presets.push_back(q._CarBoxesData.carBoxesPilePosition + p);
    for (auto& d : q._BoxesDatas) {
        l.piles.emplace_back();
        for (auto& b : d.boxesPosition) l.piles.back().push_back(d.boxesPilePosition + b);
    }
    return l;
}
// Returns an empty string when the layouts match, otherwise the first difference found, so a
// failing EXPECT_EQ against "" prints the reason.
std::string Same(const Layout& a, const Layout& b) {
    // Sizes are compared first because the loop indexes both lists by the same i. The limit of
    // 1e-8 on the squared distance allows positions to differ by 1e-4 units, enough for rounding
    // in the written text.
    auto near = [](const std::vector<Vec2>& x, const std::vector<Vec2>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if ((x[i] - y[i]).SqrLength() > 1e-8f) return false;
        return true;
    };
    if (a.right != b.right) return "RightNumber " + std::to_string(a.right) + " against " + std::to_string(b.right);
    if (!near(a.presets, b.presets)) return "the preset boxes differ";
    // Has to come before the loop below, which uses the indices of a for b as well.
    if (a.piles.size() != b.piles.size()) return std::to_string(a.piles.size()) + " piles against " + std::to_string(b.piles.size());
    for (size_t i = 0; i < a.piles.size(); ++i)
        if (!near(a.piles[i], b.piles[i])) return "pile " + std::to_string(i) + " differs";
    return {};
}

class LevelTool : public scenario::Scenario {
protected:
    // Closes the scene before its output folder is removed. Some tests call this by hand between
    // openings and the framework calls it once more at the end, so it must bear running twice;
    // removing a folder that is already absent is no error, and the error_code form doesn't throw.
    void TearDown() override {
        engine::CommandLine::Clear();
        Scenario::TearDown();
        std::error_code ec;
        if (!out.empty()) fs::remove_all(out, ec);
    }
    // Opens the tool writing into a fresh folder (unless `outArg` names another).
    void OpenTool(bool screenshots = false, std::string outArg = {}) {
        // A fresh folder is made even when outArg names another, and only this one is removed by
        // TearDown. A test that passes its own folder has to delete it itself.
        out = testing_support::MakeTempDir("ti-tool-out");
        engine::CommandLine::Set("out", outArg.empty() ? out.string() : outArg);
        Open("leveltool", screenshots);
        // Gives the tool a moment to start before its instance is fetched. The pointer is replaced
        // at each opening, so a copy kept from an earlier one must not be used.
        Run(0.1);
        tool = BoxLevelTool_Manage::instance();
        ASSERT_NE(tool, nullptr);
    }
    // Goes through the camera and the real input path, so a button or a box under the point can
    // take the tap. Tests that want the grid rule alone call PlaceBox instead.
    void TapWorld(Vec2 w) {
        runner->Tap(engine::Camera::main()->WorldToScreen({w.x, w.y, 0}));
        Run(0.05);
    }
    void TapNamed(const std::string& path, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // Looked up anew for each tap, so no object pointer is held while the tool runs in
            // between.
            TapObject(Find(path));
            Run(0.05);
        }
    }
    void Key(engine::Key k) {
        runner->PressKey(k);
        Run(0.05);
    }
    Layout Now() const { return LayoutOf(tool->CurrentQuestion()); }
    // Counts piles among the scene's root objects instead of the tool's own list, which exposes a
    // pile object that was dropped from the list but never destroyed.
    size_t PileObjects() const {
        size_t n = 0;
        for (auto& go : engine::Runtime::Get().activeScene().roots()) n += go->GetComponent<game::BoxLevelTool_BoxPile>() != nullptr;
        return n;
    }

    fs::path out;
    BoxLevelTool_Manage* tool = nullptr;
};

TEST_F(LevelTool, TapPlacesABoxOnTheNearestCellAndTapOnTheBoxRemovesItWithItsPile) {
    OpenTool();
    // Columns lie 1.5 apart at x = ..., 0.75, 2.25, ... and rows 1.5 apart from -6.5 upwards. This
    // tap is 0.25 and 0.3 away from its cell's centre.
    TapWorld({2.0f, -6.2f});  // nearest cell (2.25, -6.5)
    ASSERT_EQ(tool->boxTran.size(), 1u);
    ASSERT_EQ(tool->boxTranParent.size(), 1u);
    EXPECT_EQ(tool->boxTran[0]->position(), (Vec2{2.25f, -6.5f}));
    EXPECT_EQ(tool->boxTranParent[0]->textMesh->text(), "(2.25,-6.50)");
    EXPECT_EQ(tool->boxTran[0]->textMesh->text(), "(0.00,0.00)");

    TapWorld({2.25f, -5.0f});  // above it: the same pile, its sign goes between the two boxes
    ASSERT_EQ(tool->boxTranParent.size(), 1u);
    // The pile's position is the middle of its boxes: (-6.5 + -5.0) / 2 = -5.75. The second box
    // therefore sits 0.75 above it.
    EXPECT_EQ(tool->boxTranParent[0]->textMesh->text(), "(2.25,-5.75)");
    EXPECT_EQ(tool->boxTran[1]->textMesh->text(), "(0.00,0.75)");

    // Same point as the tap before, but a box is there now, so it is removed. One box remains and
    // the pile's position returns to that box's own cell.
    TapWorld({2.25f, -5.0f});  // on the box: it goes, the pile re-lays
    ASSERT_EQ(tool->boxTran.size(), 1u);
    EXPECT_EQ(tool->boxTranParent[0]->textMesh->text(), "(2.25,-6.50)");
    TapWorld({2.25f, -6.5f});  // the last box: the pile goes too
    EXPECT_TRUE(tool->boxTran.empty());
    EXPECT_TRUE(tool->boxTranParent.empty());
    // The lists empty at once, while the scene's objects are counted only after a few frames, when
    // destruction has taken effect.
    Run(0.1);
    EXPECT_EQ(PileObjects(), 0u);
    // A second quick tap on the same cell finds nothing dangling and places a new box.
    TapWorld({2.25f, -6.5f});
    EXPECT_EQ(Now().piles.size(), 1u);
}

TEST_F(LevelTool, ABoxTouchingTwoPilesJoinsTheFirstFoundAndThePilesStayApart) {
    OpenTool();
    struct Case {
        const char* what;
        std::vector<Vec2> before;  // boxes placed first, each a pile of its own (none touch)
        Vec2 placed;
        size_t joins;  // the pile (index among `before`) the new box joins
    } cases[] = {
        {"above before left", {{-0.75f, -6.5f}, {0.75f, -5.0f}}, {0.75f, -6.5f}, 1},
        {"below before right", {{2.25f, -3.5f}, {0.75f, -5.0f}}, {0.75f, -3.5f}, 1},
        {"right before left", {{-2.25f, -6.5f}, {0.75f, -6.5f}}, {-0.75f, -6.5f}, 1},
        {"above before below", {{3.75f, -6.5f}, {3.75f, -3.5f}}, {3.75f, -5.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool->Clear();
        Run(0.05);
        for (Vec2 b : c.before) TapWorld(b);
        // Confirms that the starting boxes do not touch; otherwise the pile indices in the table
        // would mean something else.
        ASSERT_EQ(Now().piles.size(), c.before.size());
        TapWorld(c.placed);
        Layout l = Now();
        // The count is unchanged after the new box: it joins one pile, and the two piles it now
        // links are not merged.
        ASSERT_EQ(l.piles.size(), c.before.size());
        for (size_t i = 0; i < l.piles.size(); ++i) EXPECT_EQ(l.piles[i].size(), i == c.joins ? 2u : 1u) << "pile " << i;
    }
}

TEST_F(LevelTool, TapsOutsideTheAreaOrOnButtonsPlaceNothingAndTiesGoToTheLaterCell) {
    OpenTool();
    // These points lie on or beyond the border: x of 8.9 and y of -7.0 or 9.0 are already refused,
    // while 8.85, -6.95 and 8.95 further down are accepted.
    for (Vec2 w : {Vec2{8.9f, 0}, Vec2{-8.9f, 0}, Vec2{0, -7.0f}, Vec2{0, 9.0f}, Vec2{9.5f, 3}, Vec2{0, -7.3f}})
        EXPECT_FALSE(tool->PlaceBox(w)) << w.x << ", " << w.y;
    TapWorld({-10.0f, -5.0f});  // the left panel, beside the grid
    TapNamed("Write Button");   // a button over nothing
    EXPECT_TRUE(tool->boxTran.empty());
    // Just inside the edges: the outermost cells.
    EXPECT_TRUE(tool->PlaceBox({8.85f, -6.95f}));
    EXPECT_TRUE(tool->PlaceBox({-8.85f, 8.95f}));
    // Halfway between two columns and two rows: the later of each.
    EXPECT_TRUE(tool->PlaceBox({4.5f, -2.75f}));
    Layout l = Now();
    ASSERT_EQ(l.piles.size(), 3u);
    EXPECT_EQ(l.piles[0][0], (Vec2{8.25f, -6.5f}));
    EXPECT_EQ(l.piles[1][0], (Vec2{-8.25f, 8.5f}));
    EXPECT_EQ(l.piles[2][0], (Vec2{5.25f, -2.0f}));
}

TEST_F(LevelTool, CountersStopAtTheirBounds) {
    OpenTool();
    struct Case {
        const char* button;
        int taps;
        // A pointer to member lets one table cover three counters; tool->*c.counter reads the one
        // named in the row.
        int BoxLevelTool_Manage::*counter;
        int expected;
    } cases[] = {
        {"Left Button", 2, &BoxLevelTool_Manage::n, 1},          {"Right Button", 22, &BoxLevelTool_Manage::n, 20},
        {"Down Button", 2, &BoxLevelTool_Manage::levelnum, 1},   {"Up Button", 14, &BoxLevelTool_Manage::levelnum, 12},
        {"Down Button 2", 2, &BoxLevelTool_Manage::levelnum_2, 1}, {"Up Button 2", 7, &BoxLevelTool_Manage::levelnum_2, 5},
    };
    // The rows share one tool and run in order, each pressing more often than the range allows. 22
    // presses from 1 would reach 23 but stop at 20. The checks after the loop rely on the values
    // left by the last row for each counter: 12, 5 and 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TapNamed(c.button, c.taps);
        EXPECT_EQ(tool->*c.counter, c.expected);
    }
    EXPECT_EQ(tool->FileStem(), "Level_12_5");
    EXPECT_EQ(tool->CurrentQuestion().RightNumber, 20);
    EXPECT_TRUE(tool->boxTran.empty());  // no button tap placed a box
}

TEST_F(LevelTool, GridToggleHidesLabelsAndCartSlotModeMarksPresetBoxes) {
    OpenTool();
    TapWorld({0.75f, -6.5f});
    TapNamed("Grid Button");
    EXPECT_FALSE(tool->isShow);
    EXPECT_FALSE(Find("Lattice")->activeSelf());
    EXPECT_FALSE(tool->boxTran[0]->textMesh->enabled());
    EXPECT_FALSE(tool->boxTranParent[0]->textMesh->enabled());
    // The new box has to take up the current hidden state, since the toggle was pressed before it
    // existed.
    TapWorld({-0.75f, -6.5f});  // a box placed while hidden is hidden too
    EXPECT_FALSE(tool->boxTran[1]->textMesh->enabled());
    TapNamed("Grid Button");
    EXPECT_TRUE(Find("Lattice")->activeSelf());
    EXPECT_TRUE(tool->boxTran[1]->textMesh->enabled());

    // Out of cart slot mode a slot takes no taps: the tap places a box on the grid beneath.
    auto* slot = Find("Cart/Box Holder/Slot 2 Height 0");
    ASSERT_NE(slot, nullptr);
    TapObject(slot);
    Run(0.05);
    EXPECT_EQ(tool->boxTran.size(), 3u);
    // Tapping the box's own position removes it, which brings the count back to the two boxes that
    // the later check expects.
    TapWorld(tool->boxTran[2]->position());  // take it away again
    TapNamed("Cart slots Button");
    ASSERT_TRUE(tool->isGroundShow);
    TapNamed("Cart/Box Holder/Slot 2 Height 0");
    TapNamed("Cart/Box Holder/Slot 2 Height 1");
    TapNamed("Cart/Box Holder/Slot 4 Height 0");
    // Slot taps toggle. Slot 2 Height 1 is on and off again, so only the two slots at height 0
    // remain in the question.
    TapNamed("Cart/Box Holder/Slot 2 Height 1");  // a second tap takes it off
    // Still two: in slot mode the taps mark preset boxes and place nothing on the grid beneath.
    EXPECT_EQ(tool->boxTran.size(), 2u);
    auto q = tool->CurrentQuestion();
    ASSERT_EQ(q._CarBoxesData.carBoxesPosition.size(), 2u);
    // Slots are spaced like the grid, 1.5 apart: slot 2 is at -0.75 and slot 4 at 2.25, relative
    // to the preset pile's position.
    EXPECT_EQ(q._CarBoxesData.carBoxesPosition[0], (Vec2{-0.75f, 0}));
    EXPECT_EQ(q._CarBoxesData.carBoxesPosition[1], (Vec2{2.25f, 0}));
    EXPECT_EQ(q._CarBoxesData.carBoxesPilePosition, game::kPresetPilePosition);
}

TEST_F(LevelTool, ScriptedQuestionIsWrittenAndTheVerdictShownIsTheCheckersOwn) {
    OpenTool();
    struct Case {
        const char* what;
        int number;
        std::vector<Vec2> taps;
        std::vector<const char*> slots;
        bool solvable;
    } cases[] = {
        {"a pile of one and a pile of two make three", 3, {{-5.25f, -6.5f}, {2.25f, -6.5f}, {2.25f, -5.0f}}, {}, true},
        {"a preset box and a split", 4, {{-3.75f, -6.5f}, {-2.25f, -6.5f}, {-0.75f, -6.5f}, {-0.75f, -5.0f}}, {"Slot 1 Height 0"}, true},
        {"five from three boxes", 5, {{-5.25f, -6.5f}, {2.25f, -6.5f}, {2.25f, -5.0f}}, {}, false},
        {"a preset box floating above the cart", 2, {{-5.25f, -6.5f}}, {"Slot 3 Height 1"}, false},
        {"no piles at all", 1, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool->Clear();
        Run(0.05);
        // Set directly, since the buttons that change this counter have their own test.
        tool->n = c.number;
        for (Vec2 w : c.taps) TapWorld(w);
        if (!c.slots.empty()) {
            // Slots take taps only in this mode, so it is switched on for them and off again
            // afterwards.
            TapNamed("Cart slots Button");
            for (auto* s : c.slots) TapNamed(std::string("Cart/Box Holder/") + s);
            TapNamed("Cart slots Button");
        }
        Key(engine::Key::Enter);

        const fs::path file = out / "Level_1_1.json";
        ASSERT_TRUE(fs::exists(file));
        // All cases write the same file name, so the file read here must be the one just written.
        // The layout comparison at the end would catch contents left from the case before.
        game::LevelCheckResult r = ReadWritten(file, 1);
        // The status has further lines, such as the path, and only the first is the verdict.
        // Without a line break, find gives npos and substr returns the whole text.
        const std::string firstLine = tool->status().substr(0, tool->status().find('\n'));
        if (c.solvable) {
            // The message is evaluated only if the assertion fails, so front() isn't called on the
            // empty fault list of a good level.
            ASSERT_TRUE(r.ok()) << r.faults.front().Text();
            auto s = game::SolveBoxQuestion(r.level.Question(1), {});
            // The move count comes from the solver run here on the file as read back, so the
            // tool's number has to agree with what was really written.
            EXPECT_EQ(firstLine, "Level_1_1.json: solvable in " + std::to_string(s.moves.size()) + " moves");
            EXPECT_FALSE(tool->statusIsError());
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(firstLine, r.faults.front().Text());
            EXPECT_TRUE(tool->statusIsError());
        }
        // Checked for refused questions too: an unsolvable layout is still written in full.
        EXPECT_EQ(Same(LayoutOf(r.level.Question(1)), Now()), "");
        EXPECT_GE(LogCount("\"Question_1\""), 1);  // the JSON went to the log as well
        EXPECT_NE(tool->status().find((out / "Level_1_1.json").string()), std::string::npos) << tool->status();
    }
}

TEST_F(LevelTool, EveryShippedQuestionComesBackFromTheToolAsTheSamePilesAndCart) {
    OpenTool();
    const fs::path shipped = fs::path(testing_support::BuiltAssets()) / "resources" / "Jsons";
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(shipped))
        if (e.path().filename().string().rfind("BoxLevelJson_", 0) == 0) files.push_back(e.path());
    // Directory order is unspecified, and the final check depends on which file is opened last.
    // The sort is by text, so _6_9 comes after names such as _6_10.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 72u);
    for (const auto& file : files) {
        game::BoxLevelData original;
        std::vector<game::LevelFault> faults;
        // The original is parsed without the tool, so both sides of the comparison don't depend on
        // its loading code.
        ASSERT_TRUE(game::ParseBoxLevel(ReadAll(file), file.string(), original, faults));
        for (int q = 1; q <= game::kBoxLevelQuestions; ++q) {
            SCOPED_TRACE(file.filename().string() + " Question_" + std::to_string(q));
            ASSERT_TRUE(tool->LoadLevelFile(file, q)) << tool->status();
            runner->Step();
            ASSERT_TRUE(tool->WriteQuestion()) << tool->status();
            EXPECT_NE(tool->status().find(": solvable in "), std::string::npos) << tool->status();
            // FileStem gives the name for the level now open, because loading a file moves the
            // tool's counters to it. The question number picks the entry within that file.
            game::LevelCheckResult back = ReadWritten(out / (tool->FileStem() + ".json"), q);
            ASSERT_TRUE(back.ok()) << back.faults.front().Text();
            EXPECT_EQ(Same(LayoutOf(original.Question(q)), LayoutOf(back.level.Question(q))), "");
        }
    }
    // The counters follow the file opened last: BoxLevelJson_6_9 is the eighth box level.
    EXPECT_EQ(tool->FileStem(), "Level_8_5");
}

TEST_F(LevelTool, OutputFolderThatCannotTakeFilesIsReportedAndNothingIsLost) {
    const fs::path base = testing_support::MakeTempDir("ti-tool-bad");
    // The temporary stream closes at the end of the statement, so a real file stands where a
    // folder is expected. The other case is a path that does not exist.
    std::ofstream(base / "plain-file") << "x";
    for (const fs::path& bad : {base / "missing", base / "plain-file"}) {
        SCOPED_TRACE(bad.string());
        OpenTool(true, bad.string());
        TapWorld({0.75f, -6.5f});
        Key(engine::Key::Enter);
        EXPECT_TRUE(tool->statusIsError());
        EXPECT_NE(tool->status().find("not written"), std::string::npos) << tool->status();
        EXPECT_NE(tool->status().find(bad.string()), std::string::npos) << tool->status();
        // A question that cannot be written to disk can still be recovered from the log, and that
        // is what this check protects.
        EXPECT_GE(LogCount("\"BoxesPilePosition\": \"(0.75,-6.5)\""), 1);  // the JSON is in the log
        Key(engine::Key::Space);
        // The screenshot takes several frames, so its failure is reported only after a wait,
        // unlike the JSON's.
        Run(0.6);
        EXPECT_NE(tool->status().find("Level_1_1.png not saved"), std::string::npos) << tool->status();
        EXPECT_GE(LogCount("not saved"), 1);
        // The tool goes on: the box is still there, and the next tap places another.
        TapWorld({2.25f, -6.5f});
        EXPECT_EQ(tool->boxTran.size(), 2u);
        EXPECT_FALSE(fs::exists(bad / "Level_1_1.json"));
        // Ends this run by hand so that the next folder starts with a new tool and a cleared
        // command line.
        TearDown();
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}

TEST_F(LevelTool, ScreenshotIsSavedOnceWhileOneIsBeingTaken) {
    OpenTool(true);
    TapWorld({0.75f, -6.5f});
    // Raises the second number of the file name from 1 to 2, which is why the picture is called
    // Level_1_2.png.
    TapNamed("Up Button 2");
    TapNamed("Shot Button");
    TapNamed("Shot Button");  // 0.05 s later: the first is still being taken
    // The key is a third request within the same shot, so both ways of asking are covered; only
    // one saved line may appear.
    Key(engine::Key::Space);
    Run(0.6);
    const fs::path png = out / "Level_1_2.png";
    EXPECT_TRUE(fs::exists(png));
    EXPECT_EQ(LogCount("Level_1_2.png saved: " + png.string()), 1);
    EXPECT_TRUE(tool->isShot);
    TapNamed("Shot Button");  // once the flash is over, another may be taken
    Run(0.6);
    // The log keeps the first shot's line, so two in total means that exactly one more was saved.
    EXPECT_EQ(LogCount("Level_1_2.png saved: "), 2);
}

TEST_F(LevelTool, LevelFileThatCannotBeOpenedIsNamedWithItsFaultAndLeavesTheToolEmpty) {
    const fs::path dir = testing_support::MakeTempDir("ti-tool-levels");
    const std::string offGrid =
        R"J({"Question_1": {"RightNumber": 2, "CarBoxesData": {"CarBoxesPosition": []},)J"
        R"J( "BoxesDatas": [{"BoxesPilePosition": "(1,-6.5)", "BoxesPosition": ["(0,0)"]}]}})J";
    struct Case {
        std::string file, text, question, fault;
    } cases[] = {
        {"absent.json", "", "1", "absent.json: the level file cannot be read"},
        {"broken.json", "{\"Question_1\": [", "1", "broken.json: not valid JSON"},
        {"offgrid.json", offGrid, "1", "BoxesDatas[0].BoxesPosition[0]: the box at (1.00,-6.50) is not on a cell of the tool's grid"},
        {"offgrid.json", offGrid, "3", "offgrid.json: Question_3: missing"},
        {"offgrid.json", offGrid, "6", "--question takes 1 to 5, not '6'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.question);
        // An empty text means that the file is not created, which is the absent file case. For the
        // others the stream closes within this statement, so the content is on disk before the
        // tool opens it.
        if (!c.text.empty()) std::ofstream(dir / c.file) << c.text;
        // Set ahead of OpenTool, which adds its own output option and leaves these in place; the
        // tool reads them as it starts.
        engine::CommandLine::Set("level", (dir / c.file).string());
        engine::CommandLine::Set("question", c.question);
        OpenTool();
        EXPECT_TRUE(tool->statusIsError());
        EXPECT_NE(tool->status().find(c.fault), std::string::npos) << tool->status();
        EXPECT_GE(LogCount(c.fault), 1);
        // No part of a refused level may stay behind, neither in the tool's list nor as a pile
        // object in the scene.
        EXPECT_TRUE(tool->boxTran.empty());
        EXPECT_EQ(PileObjects(), 0u);
        TapWorld({0.75f, -6.5f});  // and the tool works
        EXPECT_EQ(tool->boxTran.size(), 1u);
        TearDown();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
