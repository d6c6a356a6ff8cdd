// The battle machines on the "battlefield" scene: shells and volleys, combos, the life
// displays of island, free and teaching battles, defeat and the bail-out, the laser barrier,
// and a machine that goes while it attacks.
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/TweenAlpha.h"
#include "game/battle/BattlefieldManage.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/services/MyTween.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::BattlefieldManage;
using game::MachineCar;
using game::PKState;
using game::PKType;

namespace {

class Battlefield : public Scenario {
protected:
    // Opens the field with the two machines (by key) and lets them drive to their places.
    void OpenField(int player = 15, int enemy = 16, PKType kind = PKType::Basic, int life = 10) {
        Open("battlefield");
        ASSERT_EQ(SceneName(), "battlefield");
        field = dynamic_cast<BattlefieldManage*>(game::MachinePKManage::instance());
        ASSERT_NE(field, nullptr);
        field->restartAfter = 0;
        field->pKType = kind;
        field->machineLifeValue = life;
        field->LoadMachines("machinecar_" + std::to_string(player), "machinecar_" + std::to_string(enemy));
        Run(3.2);  // 16 units apart to 8: 2.5 s of driving
        ASSERT_TRUE(field->ready());
        me = field->playerMachineCar.get();
        foe = field->enemyMachineCar.get();
        ASSERT_NE(me, nullptr);
        ASSERT_NE(foe, nullptr);
    }
    int Sounds(const std::string& prefix, double from = 0) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& s : report["sounds"])
            n += s["clip"].get<std::string>().rfind(prefix, 0) == 0 && s["t"].get<double>() >= from;
        return n;
    }
    int ShellsInScene() const {
        std::vector<game::Shell*> shells;
        engine::Runtime::Get().activeScene().FindComponents(shells);
        return int(shells.size());
    }
    static int EmptiedCells(const std::vector<engine::Ref<engine::TweenAlpha>>& cells) {
        return int(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c && (c->enabled() || c->tweenFactor() > 0); }));
    }
    static bool On(const std::vector<engine::Ref<engine::GameObject>>& patch) {
        return !patch.empty() && std::all_of(patch.begin(), patch.end(), [](const auto& p) { return p && p->activeSelf(); });
    }
    std::string ErrorsAndWarnings() const {
        std::string out;
        const auto report = runner->Report();
        for (auto& l : report["log"])
            if (l["level"] == "warning" || l["level"] == "error") out += l["text"].get<std::string>() + "\n";
        return out;
    }

    BattlefieldManage* field = nullptr;
    MachineCar* me = nullptr;
    MachineCar* foe = nullptr;
};

// Each shell of a volley lands once and goes: as many launches and blasts as the attack's
// events, a push of repelDistance for a weak volley and twice that for a strong one, and one
// or two life points, for machines with different shell counts.
TEST_F(Battlefield, VolleysFireTheShellCountOfTheirEventsAndEachShellHitsOnce) {
    struct Case {
        int player, weak, strong;
    } cases[] = {{15, 2, 4}, {2, 1, 3}, {13, 3, 5}, {11, 2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("machine " + std::to_string(c.player));
        OpenField(c.player, 16);
        EXPECT_EQ(me->weakAttackNumber, c.weak);
        EXPECT_EQ(me->strongAttackNumber, c.strong);
        const double t0 = engine::Time::time();
        const float x0 = foe->transform().position().x;
        field->PlayerAttack();  // the first of a combo: weak
        Run(0.4);
        std::vector<game::Shell*> flying;
        engine::Runtime::Get().activeScene().FindComponents(flying);
        ASSERT_FALSE(flying.empty());
        for (auto* s : flying) EXPECT_EQ(s->gameObject().GetComponent<engine::Collider2D>()->layerName(), "Shells");
        EXPECT_EQ(foe->gameObject().GetComponent<engine::Collider2D>()->layerName(), "Machines");
        Run(2.6);
        EXPECT_EQ(Sounds("shell_launch", t0), c.weak);
        EXPECT_EQ(Sounds("shell_explode", t0), c.weak);
        EXPECT_EQ(ShellsInScene(), 0) << "every shell is gone after its hit";
        EXPECT_NEAR(foe->hitBackDistance, 2.0f, 1e-4) << "a weak volley pushes by repelDistance in all";
        EXPECT_EQ(foe->lifeValue, 9);
        EXPECT_EQ(foe->gridLifeValue, 9);
        EXPECT_NEAR(foe->beAttackedEndPos.x - foe->beAttackedStartPos.x, 2.0f, 1e-4) << "pushed back, to the right";
        EXPECT_NEAR(foe->beAttackedStartPos.x, x0, 1e-3) << "from where the volley found it";

        field->PlayerAttack();  // second in a row: weak
        Run(3.0);
        const double t1 = engine::Time::time();
        field->PlayerAttack();  // third in a row: strong
        EXPECT_EQ(foe->lifeValue, 6) << "the life is taken at once";
        Run(4.0);
        EXPECT_EQ(Sounds("shell_launch", t1), c.strong);
        EXPECT_EQ(Sounds("shell_explode", t1), c.strong);
        EXPECT_NEAR(foe->hitBackDistance, 4.0f, 1e-4) << "a strong volley pushes twice as far";
        EXPECT_EQ(foe->gridLifeValue, 6);
        EXPECT_EQ(EmptiedCells(foe->tenLifeGrids), 4);
        EXPECT_EQ(ShellsInScene(), 0);
        EXPECT_EQ(ErrorsAndWarnings(), "");
        TearDown();
    }
}

TEST_F(Battlefield, EveryThirdAttackInARowIsStrong) {
    OpenField();
    std::vector<bool> strong;
    for (int i = 0; i < 7; ++i) strong.push_back(foe->IsComboAttack(true));
    EXPECT_EQ(strong, (std::vector<bool>{false, false, true, false, false, true, false}));
    EXPECT_FALSE(me->IsComboAttack(false)) << "a broken combo starts again at one";
    EXPECT_FALSE(me->IsComboAttack(true));
    EXPECT_TRUE(me->IsComboAttack(true));
}

// Ten points (island battles): cells empty from index 0, the damage stages at 7, 5 and 3,
// the fire from 7, two points at once make the driver dizzy, and 0 ends the battle.
TEST_F(Battlefield, TenPointLifeDisplayFollowsEachLastHit) {
    OpenField();
    struct Step {
        int life;
        bool p1, p2, p3;
    } steps[] = {{9, false, false, false}, {7, true, false, false}, {6, true, false, false}, {5, true, true, false},
                 {4, true, true, false},   {3, true, true, true},   {1, true, true, true}};
    int fireFrom = -1;
    for (const Step& s : steps) {
        SCOPED_TRACE("life " + std::to_string(s.life));
        const int lost = foe->gridLifeValue - s.life;
        foe->lifeValue = s.life;
        foe->BeAttacked(0.5f, true);
        EXPECT_EQ(foe->gridLifeValue, s.life);
        EXPECT_EQ(EmptiedCells(foe->tenLifeGrids), 10 - s.life);
        for (int i = 0; i < 10 - s.life; ++i) EXPECT_TRUE(foe->tenLifeGrids[size_t(i)]->enabled() || foe->tenLifeGrids[size_t(i)]->tweenFactor() > 0) << "cell " << i;
        EXPECT_EQ(On(foe->damagedPatch_1), s.p1);
        EXPECT_EQ(On(foe->damagedPatch_2), s.p2);
        EXPECT_EQ(On(foe->damagedPatch_3), s.p3);
        EXPECT_TRUE(foe->IsInvoking(MachineCar::kAfterBeAttacked));
        const bool dizzy = foe->dinosaurDriver->dinosaurSA->current().name() == "9_xuanyun";
        EXPECT_EQ(dizzy, lost >= 2);
        if (fireFrom < 0 && Sounds("car_fire") > 0) fireFrom = s.life;
        Run(3.0);
    }
    EXPECT_EQ(fireFrom, 7) << "the fire starts with the first damage stage";
    EXPECT_EQ(field->pKState, PKState::Underway);
    foe->lifeValue = 0;
    foe->BeAttacked(0.5f, true);
    EXPECT_EQ(field->pKState, PKState::Victory) << "the enemy's life is gone";
    EXPECT_FALSE(foe->IsInvoking(MachineCar::kAfterBeAttacked)) << "no after-hit timer at the end";
    const int pushes = Sounds("parachute");
    foe->lifeValue = 0;
    foe->BeAttacked(0.5f, true);  // hits after the end push but change nothing
    EXPECT_EQ(field->pKState, PKState::Victory);
    Run(2.0);
    EXPECT_EQ(Sounds("parachute"), pushes + 1) << "the battle ends once";
}

TEST_F(Battlefield, FivePointAndOnePointLifeDisplays) {
    OpenField(15, 16, PKType::Freedom, 5);
    EXPECT_TRUE(foe->lifeGridUI->Find("Life_5")->activeSelf());
    EXPECT_FALSE(foe->lifeGridUI->Find("Life_10")->activeSelf());
    struct Step {
        int life;
        bool p1, p2, p3;
    } steps[] = {{4, false, false, false}, {3, true, false, false}, {2, true, true, false}, {1, true, true, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE("life " + std::to_string(s.life));
        foe->lifeValue = s.life;
        foe->BeAttacked(0.5f, true);
        EXPECT_EQ(EmptiedCells(foe->fiveLifeGrids), 5 - s.life);
        EXPECT_EQ(On(foe->damagedPatch_1), s.p1);
        EXPECT_EQ(On(foe->damagedPatch_2), s.p2);
        EXPECT_EQ(On(foe->damagedPatch_3), s.p3);
        Run(3.0);
    }
    foe->lifeValue = 0;
    foe->BeAttacked(0.5f, true);
    EXPECT_EQ(field->pKState, PKState::Victory) << "the bout is won (NextRound with won = true)";
    TearDown();

    OpenField(15, 16, PKType::Teach, 1);
    me->MachineAttacking(false);
    Run(3.0);
    EXPECT_TRUE(On(foe->damagedPatch_1) && On(foe->damagedPatch_2) && On(foe->damagedPatch_3)) << "one hit shows all damage";
    EXPECT_FALSE(foe->IsInvoking(MachineCar::kAfterBeAttacked));
    EXPECT_EQ(foe->carSkeletonAnim->current().name(), "8_die");
    EXPECT_EQ(foe->dinosaurDriver->gameObject().parent(), nullptr) << "the driver has bailed out";
}

// Defeat: the driver bails out under the parachute and floats at height 5; only the player's
// driver speaks; the winner celebrates.
TEST_F(Battlefield, DefeatPlaysTheBailOut) {
    for (bool playerLoses : {false, true}) {
        SCOPED_TRACE(playerLoses ? "the player's machine is beaten" : "the enemy's machine is beaten");
        OpenField();
        MachineCar* loser = playerLoses ? me : foe;
        MachineCar* winner = playerLoses ? foe : me;
        game::DinosaurDriver* driver = loser->dinosaurDriver.get();
        ASSERT_NE(driver, nullptr);
        const double t0 = engine::Time::time();
        loser->lifeValue = 0;
        loser->BeAttacked(0.5f, true);
        EXPECT_EQ(field->pKState, playerLoses ? PKState::Defeated : PKState::Victory);
        Run(0.5);
        EXPECT_NE(driver->gameObject().parent(), nullptr) << "still in the machine during the first 0.7 s";
        Run(0.5);
        EXPECT_EQ(driver->gameObject().parent(), nullptr);
        EXPECT_TRUE(driver->dinosaurParachuteSA->gameObject().activeSelf());
        EXPECT_EQ(driver->dinosaurSA->current().name(), "8_jiangluosan");
        EXPECT_EQ(Sounds("parachute", t0), 1);
        EXPECT_EQ(Sounds("player_die", t0), playerLoses ? 1 : 0) << "only the player's driver speaks";
        EXPECT_EQ(winner->dinosaurDriver->dinosaurSA->current().name(), "7_shengli");
        Run(3.0);
        const float y = driver->transform().position().y;
        EXPECT_GE(y, 5 - 0.35f - 1e-3f);
        EXPECT_LE(y, 5 + 1e-3f);
        EXPECT_TRUE(driver->floating());
        // Bound to new machines, the driver sits at the driver point and floats no more.
        field->LoadMachines("machinecar_1", "machinecar_2");
        Run(3.2);
        EXPECT_FALSE(driver->floating());
        EXPECT_FALSE(driver->dinosaurParachuteSA->gameObject().activeSelf());
        EXPECT_NE(driver->gameObject().parent(), nullptr);
        EXPECT_LT(std::abs(driver->transform().localPosition().x) + std::abs(driver->transform().localPosition().y), 1e-3f);
        EXPECT_EQ(ErrorsAndWarnings(), "");
        TearDown();
    }
}

// The laser barrier of island battles takes a machine that touches it: all its life is gone
// 0.45 s later; a machine that stays clear is not touched.
TEST_F(Battlefield, LaserBarrierBlocks) {
    OpenField();
    engine::GameObject* barrier = engine::GameObject::Create("Laser barrier");
    barrier->transform().SetPosition({-16, 2, 0});
    barrier->AddComponent<engine::BoxCollider2D>()->SetSize({1, 8});
    barrier->GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
    ASSERT_TRUE(barrier->GetComponent<engine::BoxCollider2D>()->SetLayer("Scenery"));
    auto* laser = barrier->AddComponent<game::LaserEvent>();
    Run(0.5);
    EXPECT_FALSE(laser->isEnd);
    EXPECT_EQ(me->lifeValue, 10);
    me->transform().SetPosition({-15.5f, 0.2f, 0});  // pushed against the barrier
    Run(0.2);
    EXPECT_TRUE(laser->isEnd);
    EXPECT_EQ(laser->machineCar.get(), me);
    EXPECT_EQ(me->lifeValue, 10) << "not before 0.45 s";
    Run(0.4);
    EXPECT_EQ(me->lifeValue, 0);
    EXPECT_EQ(me->gridLifeValue, 0);
    EXPECT_EQ(EmptiedCells(me->tenLifeGrids), 10);
    EXPECT_EQ(field->pKState, PKState::Defeated);
    EXPECT_EQ(foe->lifeValue, 10);
    Run(1.0);
    EXPECT_TRUE(On(me->damagedPatch_3)) << "the damage stages follow 0.15 s apart";
}

// A volley whose shells cannot land (its target stands out of their reach) still shows the
// life it took once the shells have had their time, and a last point taken so ends the
// battle: the end never waits for a shell that will not come.
TEST_F(Battlefield, TheLifeTakenShowsEvenWhenTheShellsMiss) {
    OpenField();
    game::MyTween::PositionPlay(&foe->gameObject(), 0, foe->transform().position().x, 30, 0);
    auto waitForGrid = [&](int life) {
        const double end = engine::Time::time() + 10;  // a hang guard
        while (foe->gridLifeValue != life && engine::Time::time() < end) runner->Step();
    };
    const double t0 = engine::Time::time();
    field->PlayerAttack();
    EXPECT_EQ(foe->lifeValue, 9);
    Run(1.0);
    EXPECT_EQ(foe->gridLifeValue, 10) << "not before the shells could have landed";
    waitForGrid(9);
    EXPECT_EQ(foe->gridLifeValue, 9);
    EXPECT_EQ(EmptiedCells(foe->tenLifeGrids), 1);
    EXPECT_LT(engine::Time::time() - t0, 5.0) << "the wait is bounded";
    EXPECT_EQ(Sounds("shell_explode", t0), 0) << "nothing was hit";
    EXPECT_TRUE(foe->isBeforeFirstHit) << "the next volley starts a new push";

    Run(2.0);
    foe->lifeValue = 1;
    field->PlayerAttack();
    waitForGrid(0);
    EXPECT_EQ(foe->gridLifeValue, 0);
    EXPECT_EQ(field->pKState, PKState::Victory);
}

// A machine that goes in the middle of its attack takes its shells and timers with it.
TEST_F(Battlefield, MachineDestroyedMidAttackLeavesNothingBehind) {
    OpenField(13, 20);  // five shells a strong volley
    foe->IsComboAttack(true);
    foe->IsComboAttack(true);
    foe->NPCAttackSetting(true, 5);
    foe->MachineAttacking(true);
    Run(0.7);
    EXPECT_GT(foe->shellsInFlight(), 0);
    engine::GameObject::Destroy(&foe->gameObject());
    Run(0.05);
    EXPECT_EQ(ShellsInScene(), 0) << "the shells in the air went with their machine";
    const double t0 = engine::Time::time();
    const int lifeLeft = me->lifeValue;
    Run(8.0);
    EXPECT_EQ(Sounds("shell_launch", t0), 0) << "no timer fires another attack";
    EXPECT_EQ(Sounds("shell_explode", t0), 0);
    EXPECT_EQ(me->lifeValue, lifeLeft);
    EXPECT_EQ(ShellsInScene(), 0);
    field->PlayerAttack();  // the player's machine fires on into an empty field
    Run(6.0);
    EXPECT_EQ(ShellsInScene(), 0) << "a shell that meets nothing flies off and goes";
    EXPECT_EQ(ErrorsAndWarnings(), "");
}

// A driver standing idle fidgets at 5 s and 10 s.
TEST_F(Battlefield, IdleDriverFidgetsEveryFiveSeconds) {
    OpenField();
    auto* driver = me->dinosaurDriver.get();
    auto* sa = driver->dinosaurSA.get();
    driver->DinosaurDrive();  // stops the timer of the first stand
    driver->DinosaurIdle();
    int fidgets = 0;
    std::string last = sa->current().name();
    for (int f = 0; f < 11 * 60; ++f) {
        runner->Step();
        const std::string now = sa->current().name();
        if (now != last && (now == "3_idle2" || now == "3_idle3")) ++fidgets;
        last = now;
    }
    EXPECT_EQ(fidgets, 2);
}

}  // namespace
