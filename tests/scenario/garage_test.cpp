// The garage ("carport") and the machine selection ("selectmachine") played headless with real
// touches: dragging the rows, the first visit's unlocks, a locked machine looked at, the start
// button, taps that come twice or during the scene change, and damaged stored values.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/ui/UIWidget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/TweenPosition.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/machines/DialogBox.h"
#include "game/flow/MgrLevel.h"
#include "game/input/DragObject.h"
#include "game/input/GuideButton.h"
#include "game/input/MyDragObject2D.h"
#include "game/machines/CarportManage.h"
#include "game/machines/MachineCatalogue.h"
#include "game/machines/SelectMachineManage.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::App;
using game::GameData;

namespace {

// At 1024x768 a world point (x, y) is the pixel (512 + 51.2 x, 384 - 51.2 y).
engine::Vec2 Px(float x, float y, float ppu = 51.2f, float w = 1024, float h = 768) {
    return {w / 2 + ppu * x, h / 2 - ppu * y};
}

template <typename T>
T* One() {
    std::vector<T*> all;
    for (auto& root : engine::Runtime::Get().activeScene().roots()) root->GetComponentsInChildren(all, true);
    return all.empty() ? nullptr : all.front();
}

class Garage : public Scenario {
protected:
    // Opens `scene` after the store holds what the test set in `prepare`.
    template <typename F>
    void OpenWith(const std::string& scene, F prepare, int w = 1024, int h = 768) {
        OpenSized("rendertest", w, h);
        GameData::carPortMachineName.clear();  // a hand-over lives in memory, from test to test
        prepare();
        requests = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([this](const std::string& n) { requested.push_back(n); });
        ASSERT_TRUE(App::MgrLevel().Load(scene, 0, game::LoadType::Default));
        ASSERT_TRUE(RunUntilScene(scene, 10));
        requested.clear();
        start = engine::Time::unscaledTime();
    }
    engine::GameObject* Row(int r) { return Find("Row " + std::to_string(r) + " Place/Row " + std::to_string(r)); }
    engine::GameObject* Machine(int k) {
        const int r = (k - 1) / 5 + 1;
        return Find("Row " + std::to_string(r) + " Place/Row " + std::to_string(r) + "/Machine " + std::to_string(k));
    }
    game::CarButton* Button(int k) {
        auto* m = One<game::SelectMachineManage>();
        return m ? m->ButtonOf(k) : nullptr;
    }
    float ScaleOf(const std::string& path) { return Find(path)->transform().localScale().x; }

    std::vector<std::string> requested;
    engine::Subscription requests;
    double start = 0;
};

void TeachingDone() {
    GameData::SetMachineLock(15, 1);
    GameData::SetFreedom_PlayerMachineName("machinecar_15");
}

// ---- dragging the rows (MyDragObject2D on the garage's real rows) ----

TEST_F(Garage, RowRubberBandHalfRateStopAtTheEndSpringBackAndOneFinger) {
    OpenWith("carport", TeachingDone);
    Run(1);  // the first row has slid in
    auto* row = Row(1);
    ASSERT_NE(row, nullptr);
    ASSERT_NEAR(row->transform().localPosition().x, 0, 1e-4);
    const float y = 3.35f + 1.2f;  // the row's floor, between machines 1 and 2
    runner->Down(1, Px(-7.5f, y));
    Run(0.05);
    runner->Move(1, Px(-6.5f, y));  // past the touch drag threshold: the drag starts here
    Run(0.05);
    runner->Move(1, Px(-4.5f, y + 1));  // two units right and one up
    Run(0.05);
    EXPECT_NEAR(row->transform().localPosition().x, 2, 0.05) << "inside the borders it follows the finger";
    EXPECT_NEAR(row->transform().localPosition().y, 0, 1e-5) << "a horizontal row ignores vertical motion";

    row->transform().SetLocalPosition({4.25f, 0, 0});  // half-way through the band of 2.5
    runner->Move(1, Px(-4.3f, y + 1));                  // 0.2 further out
    Run(0.05);
    EXPECT_NEAR(row->transform().localPosition().x, 4.35f, 0.01) << "half rate half-way into the band";

    // A second finger on another machine of the same row moves nothing.
    runner->Down(2, Px(0, 3.35f + 1));
    Run(0.05);
    runner->Move(2, Px(-3, 3.35f + 1));
    Run(0.05);
    runner->Move(2, Px(-6, 3.35f + 1));
    Run(0.05);
    EXPECT_NEAR(row->transform().localPosition().x, 4.35f, 0.01);
    runner->Up(2, Px(-6, 3.35f + 1));
    Run(0.05);

    for (float x : {2.f, 8.f, 20.f}) {
        runner->Move(1, Px(x, y));
        Run(0.05);
    }
    EXPECT_LE(row->transform().localPosition().x, 5.5f + 1e-4) << "the band ends 2.5 beyond the border";
    EXPECT_GT(row->transform().localPosition().x, 5.3f);
    runner->Move(1, Px(19, y));  // back towards the border: no stuck row at the limit
    Run(0.05);
    EXPECT_LT(row->transform().localPosition().x, 5.0f);

    runner->Up(1, Px(19, y));
    Run(1);
    EXPECT_NEAR(row->transform().localPosition().x, 3, 1e-3) << "released, it springs back to the border";
    EXPECT_TRUE(requested.empty()) << "a drag is no tap";
}

// A screen whose left edge lies at -12 or further left shows the whole row: nothing drags.
TEST_F(Garage, RowsDragOnlyWhereTheScreenIsTooNarrowForThem) {
    struct Case {
        int w, h;
        bool drags;
    };
    for (const Case c : {Case{1024, 768, true}, Case{1280, 720, false}, Case{1600, 1200, true}}) {
        OpenWith("carport", TeachingDone, c.w, c.h);
        Run(1);
        const float ppu = c.h / 15.f;
        auto* row = Row(2);
        const float y = 0.15f + 1.2f;
        runner->Down(1, Px(-7.5f, y, ppu, c.w, c.h));
        for (float x : {-6.f, -5.f, -4.f}) {
            runner->Move(1, Px(x, y, ppu, c.w, c.h));
            Run(0.05);
        }
        EXPECT_EQ(row->transform().localPosition().x > 1, c.drags) << c.w << "x" << c.h;
        runner->Up(1, Px(-4, y, ppu, c.w, c.h));
        Run(0.5);
        EXPECT_FALSE(One<game::MyDragObject2D>()->isPressed);
    }
}

// Snap points: the nearest wins, a tie goes to the earlier one; a second finger on a free
// DragObject changes nothing; a DragRangeObject narrower than the view cannot move sideways.
TEST_F(Garage, SnapTieSecondFingerAndNarrowRange) {
    OpenWith("carport", TeachingDone);
    auto* holder = engine::GameObject::Create("Snap");
    auto* target = engine::GameObject::Create("Target", holder);
    auto* tween = target->AddComponent<engine::TweenPosition>();
    tween->duration = 0.2f;
    tween->SetEnabled(false);
    auto* snap = holder->AddComponent<game::MyDragObject2D>();
    snap->dragTarget = target;
    snap->canDrag = true;
    snap->minBorder = {-20, 0};
    snap->maxBorder = {20, 0};
    snap->nearPoints = {{0, 0}, {10, 0}};
    Run(0.05);
    for (auto [at, want] : {std::pair{5.f, 0.f}, {5.01f, 10.f}, {-3.f, 0.f}, {14.f, 10.f}}) {
        snap->OnPress(true);
        target->transform().SetLocalPosition({at, 0, 0});
        snap->OnPress(false);
        Run(0.5);
        EXPECT_NEAR(target->transform().localPosition().x, want, 1e-4) << at;
    }

    auto* free = engine::GameObject::Create("Free");
    free->transform().SetPosition({0, -1, 0});
    free->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(900);
    auto* box = free->AddComponent<engine::BoxCollider2D>();
    box->SetSize({3, 3});
    box->SetLayer("UI");
    free->AddComponent<game::DragObject>();
    Run(0.05);
    runner->Down(1, Px(0, -1));
    for (float x : {1.f, 2.f}) {
        runner->Move(1, Px(x, -1));
        Run(0.05);
    }
    const float afterFirst = free->transform().position().x;
    EXPECT_GT(afterFirst, 0.5f);
    runner->Down(2, Px(afterFirst, -1.5f));
    for (float x : {afterFirst - 2, afterFirst - 4}) {
        runner->Move(2, Px(x, -1.5f));
        Run(0.05);
    }
    EXPECT_NEAR(free->transform().position().x, afterFirst, 1e-4) << "the second finger is not its";
    runner->Up(2, Px(afterFirst - 4, -1.5f));
    runner->Up(1, Px(2, -1));
    Run(0.05);

    auto* scenery = engine::GameObject::Create("Scenery");
    auto* range = scenery->AddComponent<game::DragRangeObject>();
    range->_MoveRange = {15, 30};  // narrower than the 20 units of the view, taller than its 15
    range->Init();
    EXPECT_EQ(range->m_XMoveRange.x, range->m_XMoveRange.y) << "no room to move sideways";
    EXPECT_NEAR(range->m_YMoveRange.y - range->m_YMoveRange.x, 15, 1e-4);
}

// ---- the garage ----

TEST_F(Garage, FirstVisitAfterTheTeachingSceneUnlocksOneToFifteenInTurn) {
    OpenWith("carport", TeachingDone);
    for (int k = 1; k <= 15; ++k) ASSERT_EQ(GameData::GetMachineLock(k), 1) << k;
    std::vector<double> at;
    auto near = [&](double t) { Run(t - (engine::Time::unscaledTime() - start)); };
    for (int i = 1; i <= 15; ++i) {
        near(0.1 + 0.4 * i - 0.03);
        EXPECT_EQ(GameData::GetMachineLock(i), 1) << "not yet: " << i;
        near(0.1 + 0.4 * i + 0.03);
        EXPECT_EQ(GameData::GetMachineLock(i), 2) << "now: " << i;
        if (i < 15) {
            EXPECT_EQ(GameData::GetMachineLock(i + 1), 1) << "one at a time, in order";
        }
    }
    Run(1);
    auto* m1 = Machine(1)->GetComponent<game::CarPortMachine>();
    EXPECT_EQ(m1->skeletonAnim->color().r, 1) << "unlocked machines stand in their colours";
    EXPECT_EQ(Machine(18)->GetComponent<game::CarPortMachine>()->skeletonAnim->color().r, 0.4f) << "locked ones grey";
    for (int k = 16; k <= 20; ++k) EXPECT_EQ(GameData::GetMachineLock(k), 0) << k;

    // The next visit shows them presented: no padlock, no unlock animation.
    ASSERT_TRUE(App::MgrLevel().Load("carport", 0, game::LoadType::Default));
    Run(0.5);
    ASSERT_TRUE(RunUntilScene("carport", 10));
    Run(1);
    EXPECT_FALSE(Find("Row 1 Place/Row 1/Machine 1/Lock")->activeSelf());
    EXPECT_TRUE(Find("Row 4 Place/Row 4/Machine 18/Lock")->activeSelf());
}

TEST_F(Garage, LockedMachineTappedOpensTheSelectionWithItGreyAndItsPartsCounted) {
    OpenWith("carport", [] {
        TeachingDone();
        GameData::SetMachinePartNumber(18, 7);
    });
    Run(0.2);
    TapObject(Machine(18));
    TapObject(Machine(3));  // the garage takes one tap per visit
    Run(0.05);
    ASSERT_TRUE(RunUntilScene("selectmachine", 10));
    EXPECT_EQ(requested, (std::vector<std::string>{"selectmachine"}));
    Run(0.6);
    EXPECT_TRUE(GameData::carPortMachineName.empty()) << "the selection has taken the hand-over";
    auto* manage = One<game::SelectMachineManage>();
    ASSERT_TRUE(manage->beforeCarButton);
    EXPECT_EQ(manage->beforeCarButton->machineKey, 18);
    auto* stage = manage->beforeCarButton->stageMachine.get();
    EXPECT_TRUE(stage->car->activeSelf());
    EXPECT_EQ(stage->carAnim->color().r, 0.5f) << "a locked machine stands grey";
    EXPECT_EQ(stage->dinosaurDriver->color().r, 0.5f);
    EXPECT_NEAR(ScaleOf("Start"), 0, 1e-4) << "no start for a locked machine";
    auto* bubble = stage->dialogBox.get();
    EXPECT_NEAR(bubble->transform().localScale().x, 1, 1e-3);
    EXPECT_EQ(bubble->textMesh->text(), "7/20");

    requested.clear();
    TapObject(stage->car.get());
    Run(0.05);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].rfind("pkscenefreedom_", 0), 0u) << requested[0];
    EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "machinecar_15") << "parts are collected with the machine used before";
}

// ---- the selection ----

TEST_F(Garage, ChoosingLockedThenUnlockedHidesAndShowsTheStartButton) {
    OpenWith("selectmachine", TeachingDone);
    Run(0.6);
    auto* manage = One<game::SelectMachineManage>();
    ASSERT_TRUE(manage->beforeCarButton);
    EXPECT_EQ(manage->beforeCarButton->machineKey, 15) << "the stored free-battle machine is chosen first";
    EXPECT_NEAR(ScaleOf("Start"), 1, 1e-4);
    struct Step {
        int key;
        float start;
    };
    for (const Step s : {Step{18, 0}, Step{3, 1}, Step{19, 0}, Step{20, 0}, Step{15, 1}}) {
        TapObject(&Button(s.key)->gameObject());
        Run(0.6);
        EXPECT_EQ(manage->beforeCarButton->machineKey, s.key);
        EXPECT_NEAR(ScaleOf("Start"), s.start, 1e-4) << s.key;
        int onStage = 0;
        for (int k = 1; k <= 20; ++k) onStage += Button(k)->stageMachine->car->activeSelf();
        EXPECT_EQ(onStage, 1) << "one machine on the stage";
    }
    TapObject(Find("Start"));
    TapObject(Find("Start"));
    Run(0.05);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].rfind("pkscenefreedom_", 0), 0u);
    EXPECT_EQ(GameData::GetFreedom_PlayerMachineName(), "machinecar_15");
}

// Double taps and taps while the scene changes find nothing dangling (run under ASan) and
// start one scene change only.
TEST_F(Garage, DoubleTapsAndTapsDuringTheChangeReachNothing) {
    OpenWith("carport", TeachingDone);
    Run(0.2);
    TapObject(Machine(2));
    TapObject(Machine(2));
    Run(0.3);
    TapObject(Find("Back"));
    for (int i = 0; i < 30; ++i) {
        runner->Tap(Px(0, 3.35f + 1));  // machine 3, or whatever is there while the scene changes
        Run(0.05);
    }
    ASSERT_TRUE(RunUntilScene("selectmachine", 10));
    EXPECT_EQ(requested, (std::vector<std::string>{"selectmachine"}));
    Run(0.6);
    auto* manage = One<game::SelectMachineManage>();
    ASSERT_EQ(manage->beforeCarButton->machineKey, 2);
    auto* car = manage->beforeCarButton->stageMachine->car.get();
    TapObject(car);
    TapObject(car);
    TapObject(Find("Start"));
    for (int i = 0; i < 60; ++i) {
        runner->Tap(Px(0, -4.5f));
        Run(0.05);
    }
    EXPECT_EQ(requested.size(), 2u) << "one more change, for the first tap on the stage";
    Run(3);
}

// A stored free-battle machine that names no machine falls back to 15 with one warning.
TEST_F(Garage, DamagedStoredValuesNeverCrashAndFallBack) {
    OpenWith("selectmachine", [] {
        GameData::SetMachineLock(15, 1);
        GameData::SetFreedom_PlayerMachineName("machinecar_99");
        GameData::SetMachineLock(17, 1 << 30);
        GameData::Store().SetString("MachineLock16", "yes");
        GameData::SetMachinePartNumber(18, -40);
    });
    Run(0.6);
    auto* manage = One<game::SelectMachineManage>();
    ASSERT_TRUE(manage->beforeCarButton);
    EXPECT_EQ(manage->beforeCarButton->machineKey, 15);
    EXPECT_EQ(LogCount("names no machine"), 1);
    EXPECT_TRUE(Button(16)->isLock);
    EXPECT_TRUE(Button(17)->isLock);
    TapObject(&Button(18)->gameObject());
    Run(0.6);
    EXPECT_EQ(Button(18)->stageMachine->dialogBox->textMesh->text(), "0/20");
}

// What the code asks of the content: the animations it plays, the parts each bubble counts.
TEST_F(Garage, ContentHasEveryAnimationAndTheCataloguesNeeds) {
    OpenWith("carport", TeachingDone);
    for (int k = 1; k <= 20; ++k) {
        auto* m = Machine(k)->GetComponent<game::CarPortMachine>();
        ASSERT_NE(m, nullptr) << k;
        EXPECT_EQ(m->machineKey, k);
        for (const char* a : {"10_zhendong", "9_stand"}) EXPECT_TRUE(m->skeletonAnim->HasAnimation(a)) << k << " " << a;
    }
    Run(0.5);
    ASSERT_TRUE(App::MgrLevel().Load("selectmachine", 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene("selectmachine", 10));
    for (int k = 1; k <= 20; ++k) {
        auto* stage = Button(k)->stageMachine.get();
        ASSERT_NE(stage, nullptr) << k;
        // The stage sets are hidden, so their skeletons are not loaded yet: ask a loaded copy.
        auto* probe = engine::GameObject::Create("Probe")->AddComponent<engine::SkeletonAnimation>();
        ASSERT_TRUE(probe->SetSkeleton(stage->dinosaurDriver->skeletonName())) << k;
        for (const char* a : {"5_kaixin", "7_shengli", "3_idle", "3_idle2", "3_idle3"})
            EXPECT_TRUE(probe->HasAnimation(a)) << k << " " << a;
        engine::GameObject::DestroyImmediate(&probe->gameObject());
        const int need = game::MachineCatalogue::PartsNeeded(k);
        EXPECT_EQ(bool(stage->dialogBox), need > 0) << k;
        if (stage->dialogBox) {
            EXPECT_EQ(stage->dialogBox->needPartsNumber, need) << k;
        }
    }
}

}  // namespace

namespace {

// The hint button fades in at the bottom right; an enemy in its trigger changes nothing, the
// player's machine sends it away for good (through the trigger's Collider2DEvent relay).
TEST_F(Garage, GuideButtonGoesWhenThePlayersMachineReachesItsTrigger) {
    OpenSized("rendertest", 1024, 768);
    auto* area = engine::GameObject::Create("Area");
    area->transform().SetPosition({5, 0, 0});
    auto* box = area->AddComponent<engine::BoxCollider2D>();
    box->SetSize({2, 4});
    box->SetTrigger(true);
    ASSERT_TRUE(box->SetLayer("Scenery"));
    auto* hint = engine::GameObject::Create("Hint");
    hint->AddComponent<engine::SpriteRenderer>()->SetColor({1, 1, 1, 0});
    hint->AddComponent<engine::BoxCollider2D>()->SetEnabled(false);
    auto* guide = hint->AddComponent<game::GuideButton>();
    guide->disappearTrigger = area;
    Run(0.7);
    EXPECT_NEAR(hint->transform().position().x, 10 - 2.2f, 1e-3) << "bottom right at 4:3: (10, -7.5) + (-2.2, 2)";
    EXPECT_NEAR(hint->transform().position().y, -7.5f + 2, 1e-3);
    EXPECT_NEAR(engine::UIRect::AlphaOf(*hint), 1, 1e-3);
    EXPECT_TRUE(hint->GetComponent<engine::BoxCollider2D>()->enabled());

    auto mover = [](const char* tag) {
        auto* m = engine::GameObject::Create(tag);
        m->SetTag(tag);
        m->transform().SetPosition({-5, 0, 0});
        m->AddComponent<engine::RigidBody2D>()->SetBodyType(engine::BodyType::Kinematic);
        auto* c = m->AddComponent<engine::BoxCollider2D>();
        c->SetSize({1, 1});
        c->SetTrigger(true);
        c->SetLayer("Machines");
        return m;
    };
    auto* enemy = mover("Enemy");
    Run(0.1);
    enemy->transform().SetPosition({5, 0, 0});
    Run(0.3);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_TRUE(area->activeSelf());
    auto* player = mover("Player");
    Run(0.1);
    player->transform().SetPosition({5, 0, 0});
    Run(0.2);
    EXPECT_FALSE(area->activeSelf()) << "the trigger goes at once";
    EXPECT_TRUE(hint->activeSelf()) << "the button fades first";
    Run(0.5);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace

namespace {

// Frames the window would have had to run over `seconds` (drawn offscreen, so "the last frame
// drew nothing" is the real one), and what kept it awake last.
int BusyFrames(engine::Runner& runner, double seconds, std::string& why) {
    int busy = 0;
    const double end = engine::Time::unscaledTime() + seconds;
    while (engine::Time::unscaledTime() + engine::Time::kEpsilon < end) {
        runner.Step();
        if (runner.IdleWait(&why) == 0) ++busy;
    }
    return busy;
}

// The idle garage lets a window sleep: twenty machines parked, nothing due. A drag wakes it,
// and once the row has sprung back it sleeps again.
TEST_F(Garage, IdleGarageSleepsBetweenDrags) {
    OpenSized("rendertest", 1024, 768, true);
    for (int k = 1; k <= 15; ++k) GameData::SetMachineLock(k, 2);
    ASSERT_TRUE(App::MgrLevel().Load("carport", 0, game::LoadType::Default));
    ASSERT_TRUE(RunUntilScene("carport", 10));
    Run(2);
    std::string why;
    EXPECT_EQ(BusyFrames(*runner, 1, why), 0) << "kept awake by " << why;
    const float y = 3.35f + 1.2f;
    runner->Down(1, Px(-7.5f, y));
    runner->Move(1, Px(-6, y));
    EXPECT_GT(BusyFrames(*runner, 0.1, why), 0) << "a finger down keeps it awake";
    runner->Move(1, Px(4, y));
    runner->Up(1, Px(4, y));
    Run(1);
    EXPECT_EQ(BusyFrames(*runner, 1, why), 0) << "kept awake by " << why;
}

}  // namespace
