// Handlers belong to their owners: a controller that is gone never hears its buttons again,
// and a child's second tap finds nothing dangling.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/ConfirmView.h"
#include "game/flow/LoadingManage.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/QuitApp.h"
#include "game/flow/SelectGameManage.h"
#include "game/flow/StartupScenes.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;

namespace {

int SoundsNamed(const nlohmann::json& report, const std::string& clip, double from) {
    int n = 0;
    // The assignment binds last, so each entry adds 1 only if both the clip and the time match.
    // `from` keeps out sounds played before the moment under test.
    for (auto& s : report["sounds"]) n += s["clip"] == clip && s["t"].get<double>() >= from;
    return n;
}

TEST_F(Scenario, ASecondTapOnTheMenuWhileItLeavesLoadsOnceAndClicksOnce) {
    Open("selectgame");
    Run(1);
    std::vector<std::string> requested;
    auto sub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) { requested.push_back(n); });
    // Taken before the first tap, so that only clicks caused by the two taps are counted.
    const double t0 = engine::Time::time();
    runner->Tap({225, 430});
    Run(0.2);
    // Lands on a different spot of the menu, 0.2 s after the first tap: a guard kept per button
    // would not be enough to stop it.
    runner->Tap({800, 430});
    Run(3);
    ASSERT_EQ(requested.size(), 1u) << "one choice per visit";
    EXPECT_EQ(SoundsNamed(runner->Report(), "car_click", t0), 1);
}

// Every controller that listens to a button on another object: once the controller is gone,
// a click on that button reaches nobody (under ASan a handler that kept the controller's raw
// `this` is a heap-use-after-free here).
struct ListenerCase {
    const char* scene;
    // A function and not a pointer, because the controller exists only once the case's scene has
    // been opened.
    std::function<engine::Component*()> controller;
    // Takes the controller because the button is reached through its field, which can be read only
    // while the controller is alive.
    std::function<engine::GameObject*(engine::Component*)> button;
};

TEST_F(Scenario, AButtonClickAfterItsControllerIsGoneReachesNobody) {
    // Asks for the active scene at every call. A reference stored here would go stale, since each
    // case opens a scene anew.
    auto scene = []() -> engine::Scene& { return engine::Runtime::Get().activeScene(); };
    const std::vector<ListenerCase> cases = {
        {"title", [&] { return (engine::Component*)scene().FindComponent<game::TitleManage>(); },
         [](engine::Component* c) { return static_cast<game::TitleManage*>(c)->titleButton.get(); }},
        {"selectgame", [&] { return (engine::Component*)scene().FindComponent<game::SelectGameManage>(); },
         [](engine::Component* c) { return static_cast<game::SelectGameManage*>(c)->boxPkButton.get(); }},
        {"selectgame", [&] { return (engine::Component*)scene().FindComponent<game::SelectGameManage>(); },
         [](engine::Component* c) { return static_cast<game::SelectGameManage*>(c)->reportButton.get(); }},
        {"Loading", [&] { return (engine::Component*)scene().FindComponent<game::LoadingManage>(); },
         [](engine::Component* c) { return static_cast<game::LoadingManage*>(c)->backButton.get(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Ends the previous case before the next one opens within the same test body. The first
        // round calls it before any Open, and gtest calls it once more at the end, so the
        // fixture's TearDown must bear repeated calls.
        TearDown();
        Open(c.scene);
        game::GameData::SetEnterGameNumber(1);
        Run(2.5);
        engine::Component* controller = c.controller();
        ASSERT_NE(controller, nullptr);
        // Held in a Ref before the controller is destroyed: afterwards the controller's field
        // can't be read any more, and the button is still needed for the clicks.
        engine::Ref<engine::GameObject> button = c.button(controller);
        ASSERT_TRUE(button);
        engine::GameObject::DestroyImmediate(controller);
        int requested = 0;
        auto sub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string&) { ++requested; });
        auto events = engine::UIEventListener::Get(*button).share();
        // Raised directly on the listener, past touch input and hit testing, so nothing but the
        // missing handler can keep the click from causing a request. The second raise checks that
        // the first left nothing dangling.
        events->click.Raise(*button);
        events->click.Raise(*button);
        Run(0.5);
        EXPECT_EQ(requested, 0);
    }
}

TEST_F(Scenario, TheDialogsButtonsAreSilentOnceTheDialogIsGone) {
    Open("selectgame");
    Run(0.5);
    auto* quit = engine::Runtime::Get().activeScene().FindComponent<game::QuitApp>();
    ASSERT_NE(quit, nullptr);
    quit->_BackType = game::BackType::SelectGame;
    runner->PressKey(engine::Key::Escape);
    Run(0.1);
    std::vector<game::ConfirmView*> views;
    engine::Runtime::Get().activeScene().FindComponents(views);
    ASSERT_EQ(views.size(), 1u) << "the back key opens the dialog";
    // Both buttons are copied out first, because views[0] can't be used after the DestroyImmediate
    // below.
    engine::Ref<engine::GameObject> close = views[0]->closeButton, ok = views[0]->trueButton;
    ASSERT_TRUE(close && ok);
    engine::GameObject::DestroyImmediate(views[0]);
    int requested = 0;
    auto sub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string&) { ++requested; });
    // Each Ref is tested right before its own click, so a button that went away with the dialog or
    // during the other click is skipped, not dereferenced.
    for (auto& b : {close, ok})
        if (b) engine::UIEventListener::Get(*b).share()->click.Raise(*b);
    Run(0.5);
    EXPECT_EQ(requested, 0) << "the dead dialog's OK must not leave the scene";
}

}  // namespace
