// Every machine's volleys land on every machine, from both sides of the field, at the
// standing distance: on a target that stands still and on one that drives back to its place.
// One test per player machine, each playing its twenty enemies on one battlefield.
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "game/battle/BattlefieldManage.h"
#include "game/battle/MachineCar.h"
#include "game/services/MyTween.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::MachineCar;

namespace {

class VolleyMatrix : public Scenario, public ::testing::WithParamInterface<int> {
protected:
    // Puts both machines at rest where a bout leaves them: 8 units apart, with no push, no
    // after-hit wait and a full life (the matrix is about landing, not about the end).
    static void Stand(MachineCar& car, float x) {
        car.CancelInvoke("AttackEnd");  // the volley before has landed: its animation may still run
        car.isAttacking = false;
        car.StopForward();
        game::MyTween::PositionPlay(&car.gameObject(), 0, x, 0.2f, 0);
        car.hitBackDistance = 0;
        car.isBeforeFirstHit = true;
        car.lifeValue = car.gridLifeValue = 10;
    }
    static int Landed(const MachineCar& target, const MachineCar& shooter, bool strong) {
        const float each = strong ? shooter.strongHitDistance : shooter.weakHitDistance;
        return int(std::lround(std::fabs(target.hitBackDistance) / each));
    }
    static bool VolleyOver(const MachineCar& shooter) { return !shooter.isAttacking && shooter.shellsInFlight() == 0; }

    // Steps until every shell of the volleys has landed (or, for a miss, until the volleys are
    // over); `moving` says whether `watched` was driving when its first shell landed.
    void Fly(MachineCar& a, MachineCar& b, bool strongA, bool strongB, bool fireA, bool fireB, MachineCar* watched,
             bool* moving) {
        const int wantB = fireA ? (strongA ? a.strongAttackNumber : a.weakAttackNumber) : 0;
        const int wantA = fireB ? (strongB ? b.strongAttackNumber : b.weakAttackNumber) : 0;
        bool wasDriving = false;
        for (int frame = 0; frame < 60 * 12; ++frame) {  // a hang guard: a volley takes about 2 s
            if (watched) wasDriving = bool(watched->forwardCor);
            runner->Step();
            if (watched && moving && watched->hitBackDistance != 0 && !*moving) {
                *moving = wasDriving;
                watched = nullptr;
            }
            const bool allLanded = (!fireA || Landed(b, a, strongA) >= wantB) && (!fireB || Landed(a, b, strongB) >= wantA);
            if (allLanded || ((!fireA || VolleyOver(a)) && (!fireB || VolleyOver(b)))) break;
        }
    }
};

TEST_P(VolleyMatrix, EveryVolleyLandsOnEveryMachineFromBothSides) {
    const int player = GetParam();
    Open("battlefield");
    ASSERT_EQ(SceneName(), "battlefield");
    auto* field = dynamic_cast<game::BattlefieldManage*>(game::MachinePKManage::instance());
    ASSERT_NE(field, nullptr);
    field->restartAfter = 0;
    Run(0.1);  // the field has put its own two machines on
    for (int enemy = 1; enemy <= 20; ++enemy) {
        const std::string pair = "machine " + std::to_string(player) + " (left) against machine " + std::to_string(enemy) + " (right)";
        SCOPED_TRACE(pair);
        field->LoadMachines("machinecar_" + std::to_string(player), "machinecar_" + std::to_string(enemy));
        for (int i = 0; i < 30 && !field->ready(); ++i) runner->Step();
        ASSERT_TRUE(field->ready());
        MachineCar& me = *field->playerMachineCar;
        MachineCar& foe = *field->enemyMachineCar;
        runner->Step();  // the machines' first frame: their skeleton events are listened to

        // Both stand and fire at once: a weak volley, then a strong one.
        for (bool strong : {false, true}) {
            Stand(me, -4);
            Stand(foe, 4);
            me.MachineAttacking(strong);
            foe.MachineAttacking(strong);
            Fly(me, foe, strong, strong, true, true, nullptr, nullptr);
            const int wantFoe = strong ? me.strongAttackNumber : me.weakAttackNumber;
            const int wantMe = strong ? foe.strongAttackNumber : foe.weakAttackNumber;
            EXPECT_EQ(Landed(foe, me, strong), wantFoe) << (strong ? "strong" : "weak") << " volley of the left machine, target at rest";
            EXPECT_EQ(Landed(me, foe, strong), wantMe) << (strong ? "strong" : "weak") << " volley of the right machine, target at rest";
        }
        // One fires while the other, pushed back by a volley, drives in to its place.
        for (bool leftFires : {true, false}) {
            Stand(me, leftFires ? -4.0f : -7.5f);
            Stand(foe, leftFires ? 7.5f : 4.0f);
            MachineCar& shooter = leftFires ? me : foe;
            MachineCar& target = leftFires ? foe : me;
            target.StandIdleOrGoForward();
            ASSERT_TRUE(target.forwardCor) << "the target drives";
            shooter.MachineAttacking(true);
            bool moving = false;
            Fly(me, foe, true, true, leftFires, !leftFires, &target, &moving);
            EXPECT_EQ(Landed(target, shooter, true), shooter.strongAttackNumber)
                << "strong volley of the " << (leftFires ? "left" : "right") << " machine, target driving";
            EXPECT_TRUE(moving) << "the first shell found the target driving";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachPlayerMachine, VolleyMatrix, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "machine_" + std::to_string(info.param); });

}  // namespace
