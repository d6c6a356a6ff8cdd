#pragma once
// The controller of an island battle ("pkscene_" + island): one bout of the machine the
// child assembled against a random enemy machine and driver, questions of the island's
// level, the summary with stars, score, answers, accuracy and time, the island's statistics,
// and the way back to the island map.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/ui/UITweener.h"
#include "game/app/Language.h"
#include "game/battle/MachinePKManage.h"

namespace engine {
class SkeletonAnimation;
class TextRenderer;
}  // namespace engine

namespace game {

class TopicBoard_Basic;
class BackgroundMusic;

class BasicPKManage : public MachinePKManage {
    ENGINE_COMPONENT(BasicPKManage)
public:
    engine::Ref<TopicBoard_Basic> topicBoardBasic;

    // The result of a battle, from its state and accuracy.
    static Result ResultOf(PKState state, int accuracy);
    // The machine the island's box levels assembled for a battle level ("machinecar_" + key),
    // for a battle opened without the level button (machine 15 when the level has none).
    static std::string AssembledMachine(int island, int level);

    void Read(engine::Fields& f) override;
    void Start() override;
    void OnGUI() override;
    void AfterAnswerPKProcess(bool isAnswerRight) override;
    TopicBoard* QuestionBoard() override;
    void GamePKEnd(PKState tempPKState) override;
    void LeaveBattle();
    bool ended() const { return ended_; }

private:
    engine::Seq SceneStart();
    engine::Seq EndSequence(PKState tempPKState);
    bool ended_ = false;
};

}  // namespace game
