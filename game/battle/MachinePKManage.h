#pragma once
// What the battle pieces need of a battle scene's controller: its kind and state, the life
// and push-back of its machines, the two machines and their drivers, and the steps a machine
// or the board hands back to it. The island, free and teaching battles derive from it and
// fill in the steps; the "battlefield" scene's BattlefieldManage is the smallest such
// controller.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/ui/UITweener.h"
#include "game/app/Language.h"
#include "game/app/SceneController.h"
#include "game/battle/BattleTypes.h"
#include "game/battle/FactBook.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
class TextRenderer;
}  // namespace engine

namespace game {

class MachineCar;
class DinosaurDriver;
class PKCameraFollow;
class TopicBoard;
class BackgroundMusic;

class MachinePKManage : public engine::Component, public SceneController<MachinePKManage> {
public:
    PKType pKType = PKType::Basic;
    PKState pKState = PKState::Underway;
    PKGrade pKGrade = PKGrade::Low;
    engine::Ref<PKCameraFollow> cameraFollow;
    int machineLifeValue = 10;
    int repelDistance = 2;
    std::string playerMachineName, enemyMachineName;
    engine::Ref<MachineCar> playerMachineCar, enemyMachineCar;
    engine::Ref<DinosaurDriver> playerDriver, enemyDriver;
    std::vector<engine::Ref<DinosaurDriver>> enemyDrivers;
    float e_DefaultAttackTime = 20;
    engine::Vec2 e_AttackTimeRang{5, 30};
    float e_AverageAttackTime = 20;
    double e_StartAttackTime = 0;
    float e_DurationAttackTime = 0;
    bool isBeforeRight = false;
    int allTopicCount = 0, rightTopicCount = 0;
    double pKStartTime = 0, pKTotalTime = 0;
    // This battle's answers by fact, stored with its statistics (StoreFacts in the end's batch).
    std::vector<FactAnswer> factAnswers;

    // The summary panel the island and free battles share (scene).
    bool canEnd = false;
    engine::Ref<BackgroundMusic> bgm;
    engine::Ref<engine::GameObject> summarizeUI;
    std::vector<engine::Ref<engine::GameObject>> victoryDecorate, defeatedDecorate;
    std::vector<engine::Ref<engine::UITweener>> starsTween;
    engine::Ref<engine::SkeletonAnimation> bigDinosaurAnim;
    engine::Ref<engine::TextRenderer> scoreText, allTopicCountText, accuracyText, durationPkText;

    // What the summary shows of a battle's result.
    struct Result {
        int stars, score;
        const char* music;
        const char* voice;
        const char* bigDinosaur;
    };
    // The battle's time the way the child's language writes it: "2m5s", "2分5秒", "2분 5초".
    static std::string DurationText(double seconds, LanguageVariant language = LanguageVariant::English);

    // The scene's controller from its creation to its destruction (instance()).
    MachinePKManage();
    ~MachinePKManage() override;

    // ((player x + enemy x) / 2, 0, 0); the origin while a machine is missing.
    engine::Vec3 GetPKMiddleLocation() const;

    // The property `_PKGrade`: the grade and the enemy's timer bounds.
    void SetPKGrade(PKGrade grade);
    // "machinecar_" + a number from 1 to 20 other than `except`.
    static std::string EnemyMachineName(const std::string& except);
    // Creates the two machines (or binds the existing ones again) with their drivers; the
    // scene fades in once both exist, unless this is a next bout.
    void LoadDinosaurAndMachine(const std::string& playName, const std::string& enemyName, bool isNext);
    // Starts a bout: the camera follows, both machines start, the enemy's timer is set.
    void NewPKStart();
    // Counts the bouts started: a step that waited through the end of its bout finds it moved on.
    int boutSerial() const { return boutSerial_; }
    // The enemy's interval after a right answer: half way towards the time the child took,
    // kept within e_AttackTimeRang.
    static float NextAttackInterval(float average, float duration, engine::Vec2 range);

    // The board's answer to the fact on the panel (empty for a box picture: nothing to note).
    // Answers outside a bout under way (between bouts, after the end) count for nothing, here
    // as in the statistics.
    void NoteFact(const std::string& fact, bool isRight);

    // Started by the board's TopicAnswer.
    virtual void AfterAnswerPKProcess(bool /*isAnswerRight*/) {}
    // The board that asks this battle's questions (none in the smallest controllers).
    virtual TopicBoard* QuestionBoard() { return nullptr; }
    // A machine's life is gone: island battles end with tempPKState (Victory when the enemy's
    // life is gone), free battles go on to the next bout (won: the enemy's life is gone).
    virtual void GamePKEnd(PKState /*tempPKState*/) {}
    virtual void NextRound(bool /*isVictory*/) {}

protected:
    void ReadManage(engine::Fields& f);
    void ReadSummary(engine::Fields& f);
    // After an answer, the same in every battle with a board: a right answer fires (a combo
    // fires strong) and holds the enemy's timer, the next question follows once the shells
    // are away, and the enemy's interval follows how fast the child answered.
    engine::Seq AfterAnswer(bool isAnswerRight);
    // The summary panel: the result's decorations are already on; shows the texts, the
    // music and the big dinosaur, then the voice and the stars one by one.
    engine::Seq SummaryShow(const Result& result, int accuracy);

private:
    int boutSerial_ = 0;
};

}  // namespace game
