// The way out of every scene a child plays: the two-tap home button leads where a child expects,
// and the back key's dialog says where it goes, in the child's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/TextRenderer.h"
#include "engine/storage/Settings.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/ConfirmView.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/StartupScenes.h"

using game::App;
using game::GameData;

namespace {

// One row of the table: `level` is stored as the box theme level before the scene loads, and
// `leadsTo` is the scene two accepted taps must reach.
struct Way {
    const char* scene;
    int level;           // the island-1 level the scene is entered for
    const char* leadsTo;
};

class HomeWay : public scenario::Scenario, public ::testing::WithParamInterface<Way> {
protected:
    // Starts from the menu and stores the island, level and machine before the load, so they are
    // already in place when the scene under test comes up.
    void Enter() {
        Open("selectgame");
        Run(0.5);
        GameData::SetEnterGameNumber(2);
        GameData::SetBoxSceneTheme(1);
        GameData::SetBoxThemeLevel(GetParam().level);
        GameData::PlayerMachineName = "machinecar_15";
        ASSERT_TRUE(App::MgrLevel().Load(GetParam().scene, 0, game::LoadType::Default));
        ASSERT_TRUE(RunUntilScene(GetParam().scene, 5));
        Run(1.5);  // past the scene's own entrance
        home = engine::Runtime::Get().activeScene().FindComponent<game::Home>();
        ASSERT_NE(home, nullptr) << GetParam().scene << " has no home button";
    }
    // Set by Enter and found in the active scene, so it is only good until the button has led away
    // from that scene.
    game::Home* home = nullptr;
};

// Counted from the first tap: the second comes at 0.5 s and must not leave, which is checked at
// 1.0 s. The third waits until 3.5 s, so that it counts as a first tap again, and the fourth
// follows at 4.5 s and must leave.
TEST_P(HomeWay, TwoTapsASecondApartLeaveForTheExpectedSceneHalfASecondApartDoNot) {
    Enter();
    engine::GameObject* button = &home->gameObject();
    TapObject(button);
    Run(0.5);
    TapObject(button);
    Run(0.5);
    // The scene name alone would not prove this: it can still be the old one while a load is under
    // way, so the loading flag is checked too.
    EXPECT_FALSE(App::MgrLevel().m_Loading) << "the second tap came inside the press lock";
    EXPECT_EQ(SceneName(), GetParam().scene);
    Run(2.5);  // the button locks itself again
    TapObject(button);
    Run(1.0);
    TapObject(button);
    Run(0.1);
    EXPECT_TRUE(App::MgrLevel().m_Loading) << "the second tap leaves at once";
    EXPECT_TRUE(RunUntilScene(GetParam().leadsTo, 6)) << "from " << GetParam().scene << " the home button reached " << SceneName();
}

// The scene doubles as the test's name, and names must be unique within the suite, so a scene can
// have only one row here.
INSTANTIATE_TEST_SUITE_P(Scenes, HomeWay,
                         ::testing::Values(Way{"boxlevel_1", 1, "selectlevel"}, Way{"pkscene_1", 5, "selectlevel"},
                                           Way{"machineassemble_1", 1, "selectlevel"}, Way{"selectlevel", 1, "selectgame"},
                                           Way{"carport", 1, "selectgame"}, Way{"selectmachine", 1, "selectgame"},
                                           Way{"pkscenefreedom_1", 1, "selectmachine"}, Way{"pkscenefreedom_2", 1, "selectmachine"},
                                           Way{"pkscenefreedom_3", 1, "selectmachine"}, Way{"pkscenefreedom_4", 1, "selectmachine"},
                                           Way{"pkscenefreedom_5", 1, "selectmachine"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// A free battle left through the home button in the middle of a bout stores none of it: the
// battle's figures and the parts stay as they were, as when the back key's dialog leaves.
class HomeFromFreeBattle : public scenario::Scenario {};

TEST_F(HomeFromFreeBattle, ABattleLeftMidBoutStoresNothing) {
    Open("selectgame");
    Run(0.5);
    // Comes before the first reading; done after it, this call itself could show up as a change.
    GameData::SetMachinePartNumber(16, 4);
    GameData::PlayerMachineName = "machinecar_15";
    const char* keys[] = {"FreedomAllTopicCount", "FreedomRightTopicCount", "FreedomAllAccuracy", "FreedomPKNumber",
                          "FreedomOnceAccuracy1", "MachinePartNumber16"};
    // Read in the order of `keys`, as `after` is, so an index that differs in a failure points to
    // the key that changed.
    std::vector<int> before;
    for (const char* k : keys) before.push_back(engine::Settings::Get().GetInt(k));
    ASSERT_TRUE(App::MgrLevel().Load("pkscenefreedom_2", 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene("pkscenefreedom_2", 5));
    Run(6);  // the first bout is under way
    auto* home = engine::Runtime::Get().activeScene().FindComponent<game::Home>();
    ASSERT_NE(home, nullptr);
    TapObject(&home->gameObject());
    // The same one-second gap as in HomeWay; a second tap after half a second would not leave.
    Run(1.0);
    TapObject(&home->gameObject());
    ASSERT_TRUE(RunUntilScene("selectmachine", 6));
    // Gives anything stored late, after the scene has changed, time to show up in the second
    // reading.
    Run(1.0);
    std::vector<int> after;
    for (const char* k : keys) after.push_back(engine::Settings::Get().GetInt(k));
    EXPECT_EQ(after, before);
}

// The words the open dialog shows in `lang` when the back key is pressed in `scene`.
struct Question {
    const char* scene;
    const char* lang;
    const char* words;
};

class BackQuestion : public scenario::Scenario, public ::testing::WithParamInterface<Question> {
protected:
    // The language is set process-wide, so it is cleared here rather than at the end of the test
    // body, which a failed ASSERT would skip; otherwise it would leak into later tests.
    void TearDown() override {
        engine::CommandLine::Clear();
        Scenario::TearDown();
    }
};

TEST_P(BackQuestion, TheDialogSaysWhereItGoes) {
    // Set before Open, so that the language is known before the first scene loads.
    engine::CommandLine::Set("lang", GetParam().lang);
    Open("selectgame");
    Run(0.5);
    GameData::SetBoxSceneTheme(1);
    GameData::SetBoxThemeLevel(5);
    GameData::PlayerMachineName = "machinecar_15";
    ASSERT_TRUE(App::MgrLevel().Load(GetParam().scene, 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene(GetParam().scene, 5));
    Run(1.0);
    runner->PressKey(engine::Key::Escape);
    Run(0.1);
    auto* view = engine::Runtime::Get().activeScene().FindComponent<game::ConfirmView>();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> shown;
    // The dialog has a text object per language. Missing ones are skipped, and activeInHierarchy
    // also rules out a text whose parent is hidden, so only what is really on display is
    // collected.
    for (auto* t : {&view->_Chinese, &view->_ChineseTr, &view->_Japanese, &view->_Korean, &view->_English})
        if (*t && (*t)->activeInHierarchy()) shown.push_back((*t)->GetComponent<engine::TextRenderer>()->text());
    // Two texts at once would be as wrong as none, and stopping here keeps shown[0] from reading
    // an empty vector.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], GetParam().words);
}

// boxlevel_1 appears twice, so the language joins the name, as in boxlevel_1_en. Test names may
// not hold a hyphen, so any language starting with z becomes zhHant; a second such language for
// the same scene would give a duplicate name.
INSTANTIATE_TEST_SUITE_P(Scenes, BackQuestion,
                         ::testing::Values(Question{"boxlevel_1", "en", "Back to the map?"}, Question{"pkscene_1", "ja", "マップに もどる？"},
                                           Question{"selectlevel", "ko", "메뉴로 돌아갈까요?"},
                                           Question{"boxlevel_1", "zh-Hant", "要回到地圖嗎？"},
                                           Question{"pkscenefreedom_2", "en", "Back to the machines?"}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + (info.param.lang[0] == 'z' ? "zhHant" : info.param.lang); });

}  // namespace
