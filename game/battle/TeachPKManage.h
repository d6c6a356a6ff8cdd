#pragma once
// The one-question battle at the end of the teaching scene. Both machines and drivers stand
// in the scene; no bout is started, so the camera stays, the enemy has no attack timer and
// never hits back. A right answer fires one weak attack that destroys the enemy and lets the
// present fall in; a wrong one puts the same question up again 1.2 s later. Nothing is counted
// or stored.
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "game/battle/MachinePKManage.h"

namespace game {

class FingerGuideClick;
class TeachManage;
class TopicBoard_Teach;

class TeachPKManage : public MachinePKManage {
    ENGINE_COMPONENT(TeachPKManage)
public:
    engine::Ref<TopicBoard_Teach> topicBoardTeach;
    engine::Ref<FingerGuideClick> fingerGuideClick;
    engine::Ref<TeachManage> teachManage;

    TeachPKManage();
    void Read(engine::Fields& f) override;
    void Start() override;

    void AfterAnswerPKProcess(bool isAnswerRight) override;
    void GamePKEnd(PKState tempPKState) override { pKState = tempPKState; }

    bool answeredRight() const { return answeredRight_; }

private:
    engine::Seq AskAgain();
    bool answeredRight_ = false;
};

}  // namespace game
