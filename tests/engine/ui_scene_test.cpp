// A scene file played headless through the runner: its UI camera takes the runner's taps,
// and the physics backend steps its bodies in the fixed step.
#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Runner.h"
#include "engine/ui/UIEventListener.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// A button's own component: counts what it hears.
class ClickCount : public Component, public UIHandler {
    ENGINE_COMPONENT(ClickCount)
public:
    int presses = 0, releases = 0, clicks = 0;
    void OnPress(bool down) override { (down ? presses : releases)++; }
    void OnClick() override { ++clicks; }
};

// The landing pad's trigger: remembers who came in.
class PadWatch : public Component, public ContactListener2D {
    ENGINE_COMPONENT(PadWatch)
public:
    std::vector<std::string> entered;
    void OnTriggerEnter2D(Collider2D& other) override { entered.push_back(other.gameObject().tag()); }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(ClickCount);
ENGINE_REGISTER_COMPONENT(PadWatch);

namespace {

TEST(UIScene, TapsReachTheButtonAndBodiesFallOntoThePad) {
    testing_support::TempAssets assets;
    // 1024×768 and a camera of half-height 7.5: 51.2 pixels per unit, the origin at (512, 384).
    assets.Scene("yard", R"({"gravity": [0, -10], "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "size": 7.5}, {"type": "UICamera"}]},
        {"name": "Play", "position": [4, 4],
         "components": [{"type": "BoxCollider2D", "size": [2, 1]}, {"type": "ClickCount"}]},
        {"name": "Ground", "position": [0, -5], "components": [{"type": "BoxCollider2D", "size": [20, 1]}]},
        {"name": "Pad", "position": [0, -4], "components": [
            {"type": "BoxCollider2D", "size": [4, 1], "isTrigger": true}, {"type": "PadWatch"}]},
        {"name": "Crate", "tag": "MathBox", "position": [0, 2], "components": [
            {"type": "RigidBody2D"}, {"type": "BoxCollider2D", "size": [1, 1]}]}]})");
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("yard"));
    runner.Step(2);
    Scene& scene = Runtime::Get().activeScene();
    auto* count = scene.Find("Play")->GetComponent<ClickCount>();
    ASSERT_NE(count, nullptr);

    runner.Tap({512 + 4 * 51.2f, 384 - 4 * 51.2f});  // down now, up a frame later
    runner.Step(3);
    EXPECT_EQ(count->presses, 1);
    EXPECT_EQ(count->releases, 1);
    EXPECT_EQ(count->clicks, 1);

    runner.Tap({100, 100});  // nothing there
    runner.Step(3);
    EXPECT_EQ(count->presses, 1);

    runner.StepSeconds(1.5);
    GameObject* crate = scene.Find("Crate");
    EXPECT_NEAR(crate->transform().position().y, -4.0f, 0.05f) << "resting on the ground";
    auto* pad = scene.Find("Pad")->GetComponent<PadWatch>();
    EXPECT_EQ(pad->entered, (std::vector<std::string>{"MathBox"}));
}

}  // namespace
