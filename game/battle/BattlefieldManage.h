#pragma once
// The controller of the "battlefield" scene: two machines face each other and fire when
// asked, so each machine can be seen attacking and being hit. A tap on a machine's half of
// the field makes that machine attack (three in a row make a strong attack), any key makes
// the player's attack; `enemyAttackEvery` seconds (0: never) also start the enemy's timer.
// When one machine is beaten the scene starts over after `restartAfter` seconds.
#include "game/battle/MachinePKManage.h"

namespace game {

class BattlefieldManage : public MachinePKManage {
    ENGINE_COMPONENT(BattlefieldManage)
public:
    float enemyAttackEvery = 0;
    float restartAfter = 6;  // 0: stays as it ended
    bool playerCombo = false;  // the player's previous attack counts for its combo

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void GamePKEnd(PKState tempPKState) override;
    void NextRound(bool isVictory) override;

    // Both machines exist and are started.
    bool ready() const { return ready_; }
    void PlayerAttack();
    void EnemyAttack();
    // Puts two new machines on the field (the old ones go), bound and started as at the start.
    void LoadMachines(const std::string& playerName, const std::string& enemyName);

private:
    void Loaded();
    bool ready_ = false;
};

}  // namespace game
