// The present at the end of the teaching scene: it opens on the first touch once it has
// landed, stores the child's progress once, and goes on to the mode menu.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/teach/TeachManage.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::GameData;

namespace {

TEST_F(Scenario, ThePresentOpensOnTheFirstTouchAfterItLandedAndStoresTheProgressOnce) {
    Open("rendertest");  // a scene with nothing to tap
    Run(0.5);
    auto* root = engine::GameObject::Create("Teach");
    auto* teach = root->AddComponent<game::TeachManage>();
    auto* present = engine::GameObject::Create("Present", root);
    teach->boxAnim = present->AddComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(teach->boxAnim->SetSkeleton("present"));
    present->SetActive(false);
    teach->present = present;
    auto* machine = engine::GameObject::Create("Machine", root);
    machine->SetActive(false);
    teach->machineCar = machine;
    Run(0.1);

    std::vector<std::string> requested;
    auto sub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) { requested.push_back(n); });
    teach->StartPresentMachineUnlock();
    Run(2);
    EXPECT_FALSE(present->activeSelf()) << "it falls in 3 s after the right answer";
    Run(1.5);
    EXPECT_TRUE(present->activeSelf());
    runner->Tap({512, 384});  // still landing: does nothing
    Run(0.3);
    EXPECT_EQ(GameData::GetEnterGameNumber(), 0);
    Run(0.6);
    ASSERT_TRUE(teach->canClickBox);
    runner->Tap({512, 384});
    Run(0.1);
    runner->Tap({300, 300});  // a second touch is ignored
    Run(0.1);
    EXPECT_EQ(teach->RunningSequenceCount(), 1) << "one opening, whatever the child taps";
    Run(0.5);
    engine::Ref<engine::GameObject> shown(machine);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->activeSelf()) << "the machine is revealed 0.65 s after the touch";
    EXPECT_EQ(GameData::GetEnterGameNumber(), 1);
    EXPECT_EQ(GameData::GetMachineLock(15), 1) << "machine 15 is unlocked and new";
    EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "machinecar_15");
    ASSERT_EQ(requested, (std::vector<std::string>{"selectgame"}));
    int opened = 0;
    const auto report = runner->Report();
    for (auto& snd : report["sounds"]) opened += snd["clip"] == "box_open";
    EXPECT_EQ(opened, 1) << "the present opens once";
}

}  // namespace
