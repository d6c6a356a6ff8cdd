/*
 * Carries out the steps battles have in common: creating the two machines, starting a bout,
 * turning an answer into an attack, and filling the summary panel. LoadDinosaurAndMachine has to
 * deliver both machines before NewPKStart can do anything; NewPKStart then sets the enemy's timer
 * and marks the battle Underway. From there each answer runs AfterAnswer, which asks the next
 * question and re-times the enemy from the clock value it shares with NewPKStart. AfterAnswer
 * waits for seconds at a time, so it compares bout numbers afterwards to find out whether the bout
 * it began in is still the current one.
 */
#include "game/battle/MachinePKManage.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/app/App.h"
#include "game/flow/FadeScene.h"
#include "game/services/MgrPrefab.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/battle/PKCameraFollow.h"
#include "game/battle/TopicBoard.h"
#include "game/services/BackgroundMusic.h"
#include "game/services/MgrAudio.h"
#include "engine/render/TextRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace game {

MachinePKManage::MachinePKManage() { BecomeCurrent(); }

MachinePKManage::~MachinePKManage() {
    StopBeingCurrent();
}

void MachinePKManage::ReadManage(engine::Fields& f) {
    f.ReadNamed("pKType", pKType, {"Basic", "Freedom", "Teach"});
    f.Read("machineLifeValue", machineLifeValue);
    f.Read("repelDistance", repelDistance);
    f.Ref("cameraFollow", cameraFollow);
    f.Ref("playerDriver", playerDriver);
    f.Ref("enemyDrivers", enemyDrivers);
    f.Read("e_DefaultAttackTime", e_DefaultAttackTime);
    f.Read("e_AttackTimeRang", e_AttackTimeRang);
}

void MachinePKManage::ReadSummary(engine::Fields& f) {
    f.Ref("bgm", bgm);
    f.Ref("summarizeUI", summarizeUI);
    f.Ref("victoryDecorate", victoryDecorate);
    f.Ref("defeatedDecorate", defeatedDecorate);
    f.Ref("starsTween", starsTween);
    f.Ref("bigDinosaurAnim", bigDinosaurAnim);
    f.Ref("scoreText", scoreText);
    f.Ref("allTopicCountText", allTopicCountText);
    f.Ref("accuracyText", accuracyText);
    f.Ref("durationPkText", durationPkText);
}

// Cuts off the fraction and counts a negative time as 0. Minutes do not roll over into hours:
// 125.9 becomes 125 and reads "2m5s", 3700 reads "61m40s".
std::string MachinePKManage::DurationText(double seconds, LanguageVariant language) {
    const long whole = seconds > 0 ? long(seconds) : 0;
    const std::string m = std::to_string(whole / 60), s = std::to_string(whole % 60);
    switch (language) {
        case LanguageVariant::Chinese:
        case LanguageVariant::ChineseTr:
        case LanguageVariant::Japanese: return m + "分" + s + "秒";
        case LanguageVariant::Korean: return m + "분 " + s + "초";
        default: return m + "m" + s + "s";
    }
}

// Runs as a sequence beside the battle, so both machines are tested for null where they are used
// and the bout is checked again after the wait.
engine::Seq MachinePKManage::AfterAnswer(bool isAnswerRight) {
    const int bout = boutSerial_;
    ++allTopicCount;
    if (isAnswerRight) {
        ++rightTopicCount;
        // isBeforeRight still holds the previous answer here; it is overwritten only after the
        // wait. Updating it earlier would make each right answer look like the second in a row.
        const bool strong = playerMachineCar && playerMachineCar->IsComboAttack(isBeforeRight);
        if (playerMachineCar) playerMachineCar->MachineAttacking(strong);
        if (enemyMachineCar) enemyMachineCar->NPCAttackSetting(false, 0);
        // Taken before the wait, so the time the shells need is not charged to the child. The
        // start time moves only at a bout's start and after a right answer, so wrong tries in
        // between count towards the duration.
        e_DurationAttackTime = float(engine::Time::time() - e_StartAttackTime);
        co_await engine::Wait(strong ? 4 : 2);
    } else {
        co_await engine::Wait(1.2);
    }
    // A strong hit's wait outlasts the pause before a free battle's next bout: when the bout
    // was decided meanwhile, the rest of this answer belongs to it and is dropped, or the next
    // bout would get a second question, a combo and an enemy timer from this one.
    if (bout != boutSerial_ || pKState != PKState::Underway) co_return;
    isBeforeRight = isAnswerRight;
    // The question sequence is started, not awaited: the enemy's timer below restarts in the same
    // step, while the panel is still changing.
    if (TopicBoard* board = QuestionBoard()) board->StartSequence(board->NextTopicFormula());
    if (isAnswerRight) {
        // Only a right answer re-times the enemy. A wrong one leaves its running timer, its
        // interval and the start time as they were.
        e_AverageAttackTime = NextAttackInterval(e_AverageAttackTime, e_DurationAttackTime, e_AttackTimeRang);
        if (enemyMachineCar) enemyMachineCar->NPCAttackSetting(true, e_AverageAttackTime);
        e_StartAttackTime = engine::Time::time();
    }
}

engine::Seq MachinePKManage::SummaryShow(const Result& result, int accuracy) {
    if (scoreText) scoreText->SetText(std::to_string(result.score));
    if (allTopicCountText) allTopicCountText->SetText(std::to_string(allTopicCount));
    if (accuracyText) accuracyText->SetText(std::to_string(accuracy) + "%");
    if (durationPkText) durationPkText->SetText(DurationText(pKTotalTime, CurrentLanguageVariant()));
    if (summarizeUI) summarizeUI->SetActive(true);
    App::MgrAudio().Play(result.music, false, 1, 1);
    if (bgm)
        if (auto* source = bgm->BgmAudioSource()) source->SetVolume(0.2f);
    if (bigDinosaurAnim) bigDinosaurAnim->SetAnimation(result.bigDinosaur, true);
    co_await engine::Wait(1.5);
    App::MgrAudio().VoicePlay(result.voice, 1);  // the player's dinosaur speaks over the music
    // Stops at the shorter of the star count and the scene's list. An empty entry in the list
    // still plays its sound and takes its 0.3 s.
    for (int i = 0; i < result.stars && size_t(i) < starsTween.size(); ++i) {
        if (starsTween[size_t(i)]) {
            starsTween[size_t(i)]->gameObject().SetActive(true);
            starsTween[size_t(i)]->SetEnabled(true);
        }
        App::MgrAudio().MultPlay("star", 1, 1);
        co_await engine::Wait(0.3);
    }
}

// Changes the default and the bounds but not the running average. NewPKStart copies the default at
// the next bout, while the new bounds already apply at the next right answer.
void MachinePKManage::SetPKGrade(PKGrade grade) {
    pKGrade = grade;
    switch (grade) {
        case PKGrade::Low: e_DefaultAttackTime = 20, e_AttackTimeRang = {5, 30}; break;
        case PKGrade::Middle: e_DefaultAttackTime = 15, e_AttackTimeRang = {5, 20}; break;
        case PKGrade::High: e_DefaultAttackTime = 10, e_AttackTimeRang = {5, 15}; break;
    }
}

std::string MachinePKManage::EnemyMachineName(const std::string& except) {
    std::string name;
    do {
        // Range leaves out its upper end, so 21 gives numbers up to 20. The loop ends because a
        // single name is excluded from twenty.
        name = "machinecar_" + std::to_string(engine::Random::Range(1, 21));
    } while (name == except);
    return name;
}

// With an average of 20, an answer after 8 s and the range 5..30 the result is 14. From an average
// of 5 and an answer after 2 s, the 3.5 is raised to 5.
float MachinePKManage::NextAttackInterval(float average, float duration, engine::Vec2 range) {
    return std::clamp((average + duration) * 0.5f, range.x, range.y);
}

void MachinePKManage::LoadDinosaurAndMachine(const std::string& playName, const std::string& enemyName, bool isNext) {
    // When the player's machine already exists, both names and isNext are ignored: nothing is
    // created and no fade is started here.
    if (playerMachineCar) {
        playerMachineCar->MachineCarDataLoad(this, playerDriver.get(), CarAttribute::Player, machineLifeValue);
        if (enemyMachineCar) enemyMachineCar->MachineCarDataLoad(this, enemyDriver.get(), CarAttribute::Enemy, machineLifeValue);
        return;
    }
    // Templates may arrive later (from a bundle): the handlers hold the controller by handle.
    engine::Ref<MachinePKManage> self(this);
    App::MgrPrefab().Create(playName, engine::Vec3{0, 0, 0}, [self, enemyName, isNext](engine::GameObject* go) {
        if (!self || !go) return;
        self->playerMachineCar = go->GetComponent<MachineCar>();
        if (self->playerMachineCar)
            self->playerMachineCar->MachineCarDataLoad(self.get(), self->playerDriver.get(), CarAttribute::Player,
                                                      self->machineLifeValue);
        // Nested in the player's handler, so the enemy is requested only once the player's object
        // has arrived, and the fade-in comes after both.
        App::MgrPrefab().Create(enemyName, engine::Vec3{0, 0, 0}, [self, isNext](engine::GameObject* e) {
            if (!self || !e) return;
            self->enemyMachineCar = e->GetComponent<MachineCar>();
            if (self->enemyMachineCar)
                self->enemyMachineCar->MachineCarDataLoad(self.get(), self->enemyDriver.get(), CarAttribute::Enemy,
                                                         self->machineLifeValue);
            if (!isNext) FadeScene::FadeIn();
        });
    });
}

void MachinePKManage::NewPKStart() {
    // With a machine missing nothing changes, not even the bout number.
    if (!playerMachineCar || !enemyMachineCar) return;
    // Ends the claim of any AfterAnswer still waiting from the bout before: its copied number no
    // longer matches, and it stops before asking or timing anything.
    ++boutSerial_;
    if (cameraFollow) cameraFollow->FollowStart(&playerMachineCar->gameObject(), &enemyMachineCar->gameObject());
    playerMachineCar->MachinePKStart(enemyMachineCar.get());
    enemyMachineCar->MachinePKStart(playerMachineCar.get());
    e_AverageAttackTime = e_DefaultAttackTime;
    enemyMachineCar->NPCAttackSetting(true, e_AverageAttackTime);
    pKState = PKState::Underway;
    e_StartAttackTime = engine::Time::time();
    // A right answer at the end of the last bout must not turn the first one of this bout into a
    // combo.
    isBeforeRight = false;
}

void MachinePKManage::NoteFact(const std::string& fact, bool isRight) {
    if (fact.empty() || pKState != PKState::Underway) return;
    // Repeats are kept in order: a fact answered wrong and then right leaves two entries.
    factAnswers.push_back({fact, isRight});
}

engine::Vec3 MachinePKManage::GetPKMiddleLocation() const {
    if (!playerMachineCar || !enemyMachineCar) return {0, 0, 0};
    return {(playerMachineCar->transform().position().x + enemyMachineCar->transform().position().x) / 2, 0, 0};
}

}  // namespace game
