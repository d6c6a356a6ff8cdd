// The whole box-level loop through the real scenes: title, mode menu, island map, a box level
// played by touches, the machine assembly and the map again with the next level open; the
// progress is still there when the game starts again.
#include "engine/core/GameObject.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/LevelButton.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectGameManage.h"
#include "game/flow/StartupScenes.h"
#include "game/flow/ThemeIsland.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"
#include "scenario/BoxScenario.h"
#include "support/TempAssets.h"

#include <fstream>
#include <sstream>

using namespace scenario;
using game::App;
using game::GameData;

namespace {

// Five questions, each answered by lifting the one row of boxes (as many as the cart asks
// for) onto the cart; a single box stands aside.
std::string RowLevel(const std::vector<int>& rights) {
    // Builds the quoted "(x, y)" text used for positions in the level JSON. %g drops trailing
    // zeros, so v(-2.25f, 0.75f) gives "(-2.25, 0.75)" with its quotes, and snprintf keeps the
    // text within the 48 bytes.
    auto v = [](float x, float y) {
        char b[48];
        std::snprintf(b, sizeof b, "\"(%g, %g)\"", double(x), double(y));
        return std::string(b);
    };
    std::string s = "{";
    for (size_t i = 0; i < rights.size(); ++i) {
        // Question keys count from 1 while i counts from 0. RightNumber equals the size of the
        // first pile, so carrying that whole pile to the cart is the exact answer and no split or
        // combine is needed.
        s += "\"Question_" + std::to_string(i + 1) + "\": {\"RightNumber\": " + std::to_string(rights[i]);
        s += ", \"CarBoxesData\": {\"CarBoxesPilePosition\": " + v(-2.25f, 0.75f) + ", \"CarBoxesPosition\": []}";
        s += ", \"BoxesDatas\": [{\"BoxesPilePosition\": " + v(-8.25f, -6.5f) + ", \"BoxesPosition\": [";
        // Boxes stand 1.5 apart in a row starting at the pile's own position: three boxes get x =
        // 0, 1.5 and 3. The comma goes before each box but the first, so the list never ends in
        // one.
        for (int k = 0; k < rights[i]; ++k) s += (k ? ", " : "") + v(1.5f * float(k), 0);
        s += "]}, {\"BoxesPilePosition\": " + v(8.25f, -6.5f) + ", \"BoxesPosition\": [" + v(0, 0) + "]}]}";
        // JSON allows no comma after the last member, so it is written only between questions.
        s += i + 1 < rights.size() ? ", " : "";
    }
    return s + "}";
}

class IslandLoop : public BoxScenario {
protected:
    bool RunUntilScene(const std::string& name, double limit) {
        return RunUntil([&] { return SceneName() == name; }, limit);
    }
    void TapWorld(engine::GameObject* go) {
        // A null object fails the test but returns from this helper only. The test body carries
        // on, so callers still have to check that the next scene is reached.
        ASSERT_NE(go, nullptr);
        runner->Tap(Screen(go->transform().position().xy()));
    }
    template <typename T>
    T* Find() const {
        // Searches the scene that is active at the moment of the call. A pointer found here
        // belongs to that scene, so look it up again after every scene change.
        return engine::Runtime::Get().activeScene().FindComponent<T>();
    }
    // Both numbers count from 1. An unknown island gives nullptr, but level is used as an index
    // without a check, so it must lie between 1 and the island's button count.
    game::LevelButton* Button(int island, int level) const {
        std::vector<game::ThemeIsland*> islands;
        engine::Runtime::Get().activeScene().FindComponents(islands);
        for (auto* t : islands)
            if (t->sceneTheme == island) return t->levelButtons[size_t(level - 1)].get();
        return nullptr;
    }
};

TEST_F(IslandLoop, FromTheTitleThroughABoxLevelAndItsAssemblyToTheNextLevel) {
    AddLevelFile("BoxLevelJson_1_1", RowLevel({3, 4, 2, 5, 3}));
    Open("title", 1, 1);
    GameData::SetEnterGameNumber(1);  // the teaching scene is done
    Run(2.5);
    auto* title = Find<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    TapWorld(title->titleButton.get());
    ASSERT_TRUE(RunUntilScene("selectgame", 8));
    Run(0.6);
    auto* menu = Find<game::SelectGameManage>();
    ASSERT_NE(menu, nullptr);
    TapWorld(menu->boxPkButton.get());
    ASSERT_TRUE(RunUntilScene("selectlevel", 8));
    Run(0.6);
    // Looked up only once the map is the active scene; before that there are no islands to search
    // and Button would return nullptr.
    game::LevelButton* first = Button(1, 1);
    ASSERT_NE(first, nullptr);
    // Two separate conditions: canClick follows the stored progress, while locked() tells that the
    // level's scene is not available. A button can be open by progress and still be locked.
    ASSERT_TRUE(first->canClick);
    ASSERT_FALSE(first->locked()) << "the box level is part of this build";
    EXPECT_FALSE(Button(1, 2)->canClick);
    TapWorld(&first->gameObject());
    ASSERT_TRUE(RunUntilScene("boxlevel_1", 8));
    EXPECT_EQ(GameData::GetEnterGameNumber(), 2);

    for (int q = 1; q <= 5; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        // Ctrl() is tested first because it may be null while the scene is changing. Both other
        // conditions are needed: the number shows that the next question is up, and boxCanPress
        // that it already takes touches.
        ASSERT_TRUE(RunUntil([this, q] { return Ctrl() && Ctrl()->QuestionNumber == q && Ctrl()->boxCanPress; }, 8));
        // Start and end match RowLevel: the pile is placed at (-8.25, -6.5) and the cart's pile at
        // (-2.25, 0.75), so the finger stops 2.75 units above the cart.
        DragTo({-8.25f, -6.5f}, {-2.25f, 3.5f});
        // canInCar has to be set while the finger still holds the pile, since the release on the
        // next line is what loads it.
        ASSERT_TRUE(PileAt({-2.25f, 3.5f}) && PileAt({-2.25f, 3.5f})->canInCar);
        Up({-2.25f, 3.5f});
    }
    ASSERT_TRUE(RunUntil([this] { return SceneName() == "machineassemble_1"; }, 10));
    runner->Step();
    // The list is indexed from 0, so entry 3 is question 4, which RowLevel was given as 5.
    EXPECT_EQ(GameData::MathBoxesLocalPosition[3].size(), 5u) << "the fourth pile had five boxes";
    // The finished level leaves this flag for the map, which uses it up to open the next level.
    // That is why the store holds 0 for it further down.
    EXPECT_TRUE(GameData::GetBoolAddMaxThemeLevel(1));
    ASSERT_TRUE(RunUntil([this] { return SceneName() == "selectlevel"; }, 16));
    // The ball waits 0.5 s and flies for 1.5 s, so 3 s covers the whole trip before level 2 is
    // checked.
    Run(3);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(1), 2);
    EXPECT_TRUE(Button(1, 2)->canClick) << "the ball opened level 2";
    EXPECT_EQ(LogCount("error"), 0);

    // The next start of the game finds the progress in the settings store.
    runner.reset();
    // The runner goes first and then the settings are closed, so the values read below come from
    // the data folder and not from the running game.
    engine::Settings::Close();
    {
        // The extra scope lets go of this store before the new runner opens the same folder.
        auto store = engine::Settings::OpenFolder(data);
        EXPECT_EQ(store->GetInt("MaxBoxThemeLevel1"), 2);
        EXPECT_EQ(store->GetInt("AddMaxThemeLevel1"), 0);
        EXPECT_EQ(store->GetInt("EnterGameNum"), 2);
    }
    engine::RunOptions o;
    o.headless = true;
    o.assets = testing_support::BuiltAssets();
    o.dataDir = data;
    // The run is opened on the splash scene below, yet three steps later the active scene has to
    // be the one named here.
    o.scene = "selectlevel";
    o.seed = 1;
    runner = std::make_unique<engine::Runner>(o);
    ASSERT_TRUE(runner->Open("splash"));
    runner->Step(3);
    ASSERT_EQ(SceneName(), "selectlevel");
    EXPECT_TRUE(Button(1, 2)->canClick);
    // The stored maximum is 2, so levels 1 and 2 take clicks and level 3 is the first closed one.
    EXPECT_FALSE(Button(1, 3)->canClick);
}

// The shipped first level of the meadow, played on the map's button by a finger that makes
// the solver's moves: splits as slides, combines and loads as carried piles.
TEST_F(IslandLoop, TheShippedFirstLevelPlayedByItsSolutionOpensTheSecond) {
    std::ifstream in(std::filesystem::path(testing_support::BuiltAssets()) / "resources" / "Jsons" /
                     "BoxLevelJson_1_1.json");
    std::stringstream text;
    text << in.rdbuf();
    // The solver gets its own reading of the shipped file. Its moves fit the boxes on screen only
    // as long as the scene plays this same level.
    auto file = game::LoadBoxLevel(text.str(), "BoxLevelJson_1_1");
    ASSERT_TRUE(file.ok());
    Open("selectlevel", 1, 1);
    GameData::SetEnterGameNumber(2);
    Run(1);
    game::LevelButton* first = Button(1, 1);
    ASSERT_NE(first, nullptr);
    TapWorld(&first->gameObject());
    ASSERT_TRUE(RunUntilScene("boxlevel_1", 8));
    for (int q = 1; q <= game::kBoxLevelQuestions; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        ASSERT_TRUE(RunUntil([this, q] { return Ctrl() && Ctrl()->QuestionNumber == q && Ctrl()->boxCanPress; }, 10));
        Run(0.3);
        // The whole solution is worked out from the question's starting layout. Each move assumes
        // the ones before it succeeded, so one missed gesture makes the later positions wrong.
        auto solution = game::SolveBoxQuestion(file.level.Question(q), game::BoxField{});
        ASSERT_EQ(solution.outcome, game::BoxSolution::Outcome::Solved);
        for (const auto& m : solution.moves) {
            SCOPED_TRACE(m.Text());
            // A move can leave the boxes busy for a while, so the next gesture waits until touches
            // are accepted again.
            ASSERT_TRUE(RunUntil([this] { return Ctrl()->boxCanPress; }, 5));
            switch (m.kind) {
                case game::BoxMove::Kind::Split:
                    Slide(m.from, m.to, 0.15f);
                    break;
                case game::BoxMove::Kind::Combine:
                    DragTo(m.from, m.to, 12);
                    Frames(12);  // held still: the combine arms on the second touching frame
                    Up(m.to);
                    break;
                case game::BoxMove::Kind::Load:
                    // The pile is carried to a point 3 units above the load position and released
                    // at that same point: a target at y = 0.75 means a release at y = 3.75.
                    DragTo(m.from, m.to + Vec2{0, 3.0f}, 12);
                    Frames(12);
                    Up(m.to + Vec2{0, 3.0f});
                    break;
            }
            Run(0.3);
        }
    }
    ASSERT_TRUE(RunUntilScene("machineassemble_1", 12));
    ASSERT_TRUE(RunUntilScene("selectlevel", 16));
    Run(3);
    EXPECT_EQ(GameData::GetMaxBoxThemeLevel(1), 2);
    EXPECT_TRUE(Button(1, 2)->canClick) << "the ball opened level 2";
    // Stricter than the test above, which counts errors only: the shipped level has to play
    // without a warning too.
    EXPECT_EQ(LogCount("warning") + LogCount("error"), 0);
}

}  // namespace
