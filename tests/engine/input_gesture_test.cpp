// The gesture recogniser: finger reports, positions while down, switching it off and on.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/input/GestureInput.h"
#include "engine/platform/Runner.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Drives a headless Runner with scripted finger events and checks what the gesture recogniser
// reports and remembers. Two of the tests build a Rig, which opens an empty scene, instantiates
// the recogniser from a one-component template and turns its events into text lines in arrival
// order. Those tests queue events on the runner, step it so they are delivered, then read the
// static GestureInput queries and the lines. The recogniser is reached through statics, so one
// test's state must be gone before the next starts.
struct Rig {
    testing_support::TempAssets assets;
    std::unique_ptr<Runner> runner;
    GestureInput* gesture = nullptr;
    std::vector<std::string> reports;
    Subscription down, up;
    // A constructor cannot use ASSERT macros, since they return, so a failed setup leaves gesture
    // null and the tests assert it before use.
    Rig() {
        assets.Resource("GestureInput", R"({"name": "GestureInput", "components": [{"type": "GestureInput"}]})");
        assets.Scene("s", R"({"objects": []})");
        RunOptions o;
        o.headless = true;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        runner = std::make_unique<Runner>(o);
        EXPECT_TRUE(runner->Open("s"));
        runner->Step();  // the scene is active from the end of the first frame
        GameObject* g = ContentLoader::Instantiate("GestureInput");
        EXPECT_TRUE(g);
        gesture = g ? g->GetComponent<GestureInput>() : nullptr;
        // The handlers capture this, so a Rig must stay where it was built, and the subscriptions
        // must end before reports is destroyed.
        down = GestureInput::fingerDown().SubscribeGlobal([this](const FingerEvent& e) {
            reports.push_back("down " + std::to_string(e.finger) + " " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
        });
        up = GestureInput::fingerUp().SubscribeGlobal([this](const FingerEvent& e) {
            reports.push_back("up " + std::to_string(e.finger) + " " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
        });
    }
    ~Rig() {
        down.Reset();
        up.Reset();
    }
};

TEST(GestureInput, ReportsFingersDownAndUpWithTheirScreenPositions) {
    Rig r;
    ASSERT_TRUE(r.gesture);
    EXPECT_EQ(GestureInput::instance(), r.gesture);
    r.runner->Down(0, {100, 200});
    r.runner->Step();
    EXPECT_TRUE(GestureInput::IsDown(0));
    r.runner->Down(2, {700, 50});
    // Moving finger 0 in the frame where finger 2 lands updates its stored position but adds no
    // line to the reports.
    r.runner->Move(0, {130, 210});
    r.runner->Step();
    EXPECT_EQ(GestureInput::fingersDown(), 2);
    ASSERT_TRUE(GestureInput::FingerPosition(0));
    EXPECT_EQ(*GestureInput::FingerPosition(0), Vec2(130, 210)) << "the position follows the finger while it is down";
    ASSERT_TRUE(GestureInput::FirstFingerDown());
    EXPECT_EQ(GestureInput::FirstFingerDown()->finger, 0);
    r.runner->Up(0, {140, 220});
    r.runner->Step();
    EXPECT_EQ(GestureInput::FirstFingerDown()->finger, 2) << "the lowest finger still down";
    r.runner->Up(2, {710, 60});
    // Tap gives no finger number. The expected list shows it arriving as finger 0, down and up at
    // the same point, after finger 2's release.
    r.runner->Tap({5, 6});
    r.runner->Step(2);
    std::vector<std::string> expected = {"down 0 100,200", "down 2 700,50", "up 0 140,220", "up 2 710,60", "down 0 5,6", "up 0 5,6"};
    EXPECT_EQ(r.reports, expected);
    EXPECT_FALSE(GestureInput::FirstFingerDown());
    ASSERT_TRUE(GestureInput::FingerPosition(2));
    EXPECT_EQ(*GestureInput::FingerPosition(2), Vec2(710, 60)) << "where it went up";
    // A finger that has lifted keeps its last position, but one that was never down has none.
    EXPECT_FALSE(GestureInput::FingerPosition(7));
}

TEST(GestureInput, SwitchedOffItReportsNothingAndItsFingersStayPut) {
    Rig r;
    ASSERT_TRUE(r.gesture);
    r.runner->Down(1, {10, 10});
    r.runner->Step();
    r.gesture->SetEnabled(false);
    EXPECT_FALSE(GestureInput::listening());
    // These three events pass while the recogniser is off, so finger 1 must keep 10,10 rather than
    // take 50,50 or 60,60.
    r.runner->Move(1, {50, 50});
    r.runner->Up(1, {60, 60});
    r.runner->Down(3, {300, 300});
    r.runner->Step();
    EXPECT_EQ(r.reports, std::vector<std::string>{"down 1 10,10"});
    ASSERT_TRUE(GestureInput::FingerPosition(1));
    EXPECT_EQ(*GestureInput::FingerPosition(1), Vec2(10, 10));
    r.gesture->SetEnabled(true);
    EXPECT_FALSE(GestureInput::IsDown(1)) << "it went up while the recogniser was off";
    r.runner->Up(3, {310, 310});  // went down unseen: not reported as up either
    r.runner->Down(1, {20, 20});
    r.runner->Step();
    // The extra parentheses stop the macro from splitting the braced list at its comma.
    EXPECT_EQ(r.reports, (std::vector<std::string>{"down 1 10,10", "down 1 20,20"}));
}

TEST(GestureInput, TheTemplateOfTheGameMakesARecogniser) {
    ASSERT_TRUE(Resources::Mount(testing_support::BuiltAssets()));
    auto tpl = Resources::LoadTemplate("GestureInput");
    ASSERT_TRUE(tpl) << "content/resources/GestureInput.json";
    Runtime::Get().Reset();
    GameObject* g = ContentLoader::Instantiate(*tpl);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->GetComponent<GestureInput>());
    // This also destroys g, which must not be used afterwards. The static instance has to be
    // cleared along with its object.
    Runtime::Get().Reset();
    EXPECT_EQ(GestureInput::instance(), nullptr);
}

}  // namespace
