#pragma once
// The controller of a free battle ("pkscenefreedom_1" … "_5"): three bouts of the child's
// chosen machine against three different enemy machines and drivers. Each bout won flies a
// part into the parts collector and raises the grade of the next bout (one win: Middle, two:
// High); three bouts are always played, and two or three wins win the battle. The summary
// shows the wins, this battle's accuracy and that of all free battles, the statistics are
// stored in one batch, and the way back leads to the gift box (a machine completed) or to
// the machine selection.
//
// Loading, the bout start, the after-answer sequence and the summary panel are those of
// every battle (MachinePKManage); only the bouts, the enemies and the end differ.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/ui/TweenPosition.h"
#include "game/battle/MachinePKManage.h"

namespace game {

class TopicBoard_Freedom;
class CollectPartsManage;

class FreedomPKManage : public MachinePKManage {
    ENGINE_COMPONENT(FreedomPKManage)
public:
    engine::Ref<engine::TextRenderer> victoryNumberText, allAccuracyText;
    engine::Ref<TopicBoard_Freedom> topicBoardFreedom;
    std::vector<std::string> enemyMachineNameList;  // the player's and every enemy's so far
    std::vector<engine::Ref<DinosaurDriver>> enemyDriverList;
    engine::Ref<engine::TweenPosition> interludeTween;
    engine::Ref<CollectPartsManage> collectPartsManage;
    int overPkNumber = 0;
    int victoryNumber = 0;
    std::vector<engine::Ref<engine::GameObject>> dinosaursHead;  // one portrait per enemy driver
    std::string _Name;

    static constexpr int kBouts = 3;

    // The summary of a battle by bouts won.
    static Result ResultOf(int boutsWon, int accuracy);

    void Read(engine::Fields& f) override;
    void Start() override;
    void OnGUI() override;

    // "machinecar_" + 1…20, none of `excepts`.
    static std::string EnemyMachineName(const std::vector<std::string>& excepts);
    // A random enemy driver that is not one of `excepts`; shows its portrait.
    DinosaurDriver* EnemyDinosaurDriver(const std::vector<engine::Ref<DinosaurDriver>>& excepts);
    void DinosaurHeadShow(int num);

    void AfterAnswerPKProcess(bool isAnswerRight) override;
    TopicBoard* QuestionBoard() override;
    void NextRound(bool isVictory) override;
    void UnLoadPrefabs();
    void CheckingLoad();

    // Whether the third bout has been decided.
    bool ended() const { return overPkNumber >= kBouts; }
    // Whether the next bout's machines are being put on (between bouts).
    bool betweenBouts() const { return betweenBouts_; }

private:
    engine::Seq SceneStart();
    engine::Seq NextMachinePk();
    engine::Seq GamePKEndSequence();
    bool betweenBouts_ = false;
};

}  // namespace game
