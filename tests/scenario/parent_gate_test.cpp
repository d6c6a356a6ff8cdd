// The parent gate on the real mode menu: only two fingers held on both dots for three seconds
// pass it; taps, swipes, one finger, a hand resting before it opened or the back button never do.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/flow/ParentGate.h"
#include "game/flow/SelectGameManage.h"
#include "scenario/PromoFixture.h"

using namespace scenario;
using game::ParentGate;

namespace {

class Gate : public PromoScenario {
protected:
    void SetUp() override {
        PromoScenario::SetUp();
        Open("selectgame");
        Run(0.5);
        menu = engine::Runtime::Get().activeScene().FindComponent<game::SelectGameManage>();
        ASSERT_NE(menu, nullptr);
    }
    ParentGate* AskGate() {
        ParentGate* g = ParentGate::Ask(*menu, [this] { ++passed; });
        EXPECT_NE(g, nullptr);
        runner->Step();
        gate = g;
        return g;
    }
    engine::Vec2 Dot(bool left) const {
        return engine::Camera::main()->WorldToScreen((left ? gate->_DotLeft : gate->_DotRight)->transform().position());
    }
    engine::Vec2 Screen(engine::Vec2 world) const { return engine::Camera::main()->WorldToScreen({world.x, world.y, 0}); }
    game::SelectGameManage* menu = nullptr;
    engine::Ref<ParentGate> gate;
    int passed = 0;
};

TEST_F(Gate, ChildsTapsSwipesAndOneFingerNeverPassIt) {
    AskGate();
    ASSERT_TRUE(ParentGate::Open());
    // Taps all over the panel and on both dots, quickly, as a child does.
    for (int i = 0; i < 4; ++i) {
        runner->Tap(Dot(true));
        runner->Tap(Dot(false));
        runner->Tap(Screen({0, 0}));
        Run(0.1);
    }
    // A swipe from one dot to the other, and one finger resting on one dot for ten seconds.
    runner->Down(0, Dot(true));
    for (int i = 0; i <= 10; ++i) {
        runner->Move(0, Screen({-5.5f + 1.1f * float(i), -1.2f}));
        runner->Step();
    }
    runner->Up(0, Dot(false));
    runner->Down(2, Dot(false));
    Run(10);
    runner->Up(2, Dot(false));
    // One finger sliding between the two dots, back and forth, for five seconds.
    runner->Down(3, Dot(true));
    for (int i = 0; i < 50; ++i) {
        runner->Move(3, Dot(i % 2 == 0));
        Run(0.1);
    }
    runner->Up(3, Dot(true));
    Run(1);
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(ParentGate::Open());
}

TEST_F(Gate, BothDotsHeldThreeSecondsTogetherPassOnceAndAShorterHoldStartsOver) {
    AskGate();
    HoldGate(2.5);
    HoldGate(2.5);  // two short holds do not add up
    EXPECT_EQ(passed, 0);
    ASSERT_TRUE(ParentGate::Open());
    // Two fingers on one dot are not two dots.
    runner->Down(0, Dot(true));
    runner->Down(1, Dot(true));
    Run(4);
    runner->Up(0, Dot(true));
    runner->Up(1, Dot(true));
    runner->Step();
    EXPECT_EQ(passed, 0);
    HoldGate(3.2);
    EXPECT_EQ(passed, 1);
    Run(0.5);
    EXPECT_FALSE(ParentGate::Open());
    EXPECT_FALSE(gate) << "the gate is gone once passed";
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, HandsRestingBeforeItOpenedDoNotCount) {
    runner->Down(0, Screen({-5.5f, -1.2f}));
    runner->Down(1, Screen({5.5f, -1.2f}));
    runner->Step();
    AskGate();
    Run(5);
    EXPECT_EQ(passed, 0);
    runner->Up(0, Dot(true));
    runner->Up(1, Dot(false));
    runner->Step();
    HoldGate(3.2);
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, TheBackButtonClosesItAndNothingPasses) {
    AskGate();
    TapObject(gate->_Back.get());
    Run(0.5);
    EXPECT_FALSE(ParentGate::Open());
    EXPECT_EQ(passed, 0);
    // The menu under it answers again.
    EXPECT_EQ(engine::Runtime::Get().activeScene().FindComponent<game::SelectGameManage>(), menu);
}

TEST_F(Gate, TheBackKeyLeavesNothingFromUnderIt) {
    AskGate();
    runner->PressKey(engine::Key::Escape);
    Run(1.5);
    EXPECT_EQ(SceneName(), "selectgame") << "the menu's back key leads to the title";
    EXPECT_TRUE(ParentGate::Open());
    HoldGate(3.2);
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, AGateWhoseOwnerIsGoneClosesAndNeverCallsBack) {
    AskGate();
    const engine::Vec2 left = Dot(true), right = Dot(false);
    runner->Down(0, left);
    runner->Down(1, right);
    Run(1.5);
    engine::GameObject::Destroy(&menu->gameObject());
    Run(3);
    runner->Up(0, left);
    runner->Up(1, right);
    runner->Step();
    EXPECT_EQ(passed, 0);
    EXPECT_FALSE(ParentGate::Open());
}

TEST_F(Gate, ItCountsRealTimeWhileGameTimeStandsStill) {
    AskGate();
    engine::Time::SetTimeScale(0);
    HoldGate(3.2);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(passed, 1);
}

}  // namespace
