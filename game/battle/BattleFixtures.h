#pragma once
// Two small scenes for looking at the battle pieces: "battleboard" (the question board of
// the island battles answering into nothing but its own next question) and "machinesheet"
// (all twenty machines side by side).
#include <string>

#include "engine/core/Math.h"
#include "engine/seq/Seq.h"
#include "game/battle/MachinePKManage.h"

namespace game {

class TopicBoard_Basic;

class BoardFixture : public MachinePKManage {
    ENGINE_COMPONENT(BoardFixture)
public:
    engine::Ref<TopicBoard_Basic> board;
    std::string _Level = "2-10";  // when the current level is not a battle level

    void Read(engine::Fields& f) override;
    void Start() override;
    void AfterAnswerPKProcess(bool isAnswerRight) override;

private:
    engine::Seq Run();
    engine::Seq After(bool isAnswerRight);
};

class MachineSheet : public engine::Component {
    ENGINE_COMPONENT(MachineSheet)
public:
    int columns = 5;
    float spacingX = 5.6f, spacingY = 4.4f;
    engine::Vec2 origin{-11.2f, 4.4f};

    void Read(engine::Fields& f) override;
    void Start() override;
};

}  // namespace game
