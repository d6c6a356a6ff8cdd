/*
 * Runs an island battle from loading the two machines to the return to level selection. Start
 * launches a coroutine that picks the enemy, waits for both cars and opens the questions; answers
 * then go to AfterAnswer until GamePKEnd closes the battle. EndSequence stores the statistics,
 * shows the summary and sets canEnd, which lets a key press or a timer call LeaveBattle. Two flags
 * hold the order: ended_ admits one ending, and canEnd admits one departure after the summary.
 */
#include "game/battle/BasicPKManage.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/TextRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/App.h"
#include "game/app/Language.h"
#include "game/app/GameData.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/battle/TopicBoard.h"
#include "game/flow/MgrLevel.h"
#include "game/promo/AnalyticsEvents.h"
#include "game/promo/GameAnalytic.h"
#include "game/services/BackgroundMusic.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BasicPKManage);

using engine::Wait;

BasicPKManage::Result BasicPKManage::ResultOf(PKState state, int accuracy) {
    // Accuracy is a percentage that adds up to 40 points at 100: 75 gives a bonus of 30, so a
    // victory scores 90 and a defeat 80. The 50 threshold changes the stars and the last name in
    // the result, not the score.
    const int bonus = int(std::lround(accuracy * 40 * 0.01));
    if (state == PKState::Victory)
        return accuracy >= 50 ? Result{3, 60 + bonus, "win_music", "player_happy", "huanhu"}
                              : Result{2, 60 + bonus, "win_music", "player_happy", "kaixin"};
    return accuracy >= 50 ? Result{2, 50 + bonus, "lose_music", "player_cry", "shangxin2"}
                          : Result{1, 50 + bonus, "lose_music", "player_cry", "weiqu"};
}

std::string BasicPKManage::AssembledMachine(int island, int level) {
    // Battle levels in island order take the keys 1 to 14.
    static const int kLevels[][2] = {{1, 5}, {1, 10}, {2, 5}, {2, 10}, {2, 15}, {3, 5}, {3, 10},
                                     {3, 15}, {4, 5}, {4, 10}, {5, 5}, {5, 10}, {6, 5}, {6, 10}};
    // The key is the row's position plus one: island 2, level 5 is row 2 and gives "machinecar_3".
    // The bound 14 must match the number of rows in the table.
    for (int i = 0; i < 14; ++i)
        if (kLevels[i][0] == island && kLevels[i][1] == level) return "machinecar_" + std::to_string(i + 1);
    return "machinecar_15";
}

void BasicPKManage::Read(engine::Fields& f) {
    ReadManage(f);
    f.Ref("topicBoardBasic", topicBoardBasic);
    ReadSummary(f);
}

void BasicPKManage::Start() { StartSequence(SceneStart()); }

engine::Seq BasicPKManage::SceneStart() {
    SetPKGrade(PKGrade::Low);
    // With an empty list, enemyDriver keeps whatever value it already had.
    if (!enemyDrivers.empty()) enemyDriver = enemyDrivers[size_t(engine::Random::Range(0, int(enemyDrivers.size())))];
    // The other drivers wait out of sight.
    for (auto& d : enemyDrivers)
        if (d && d != enemyDriver) d->gameObject().SetActive(false);
    // A stored machine name wins; the table lookup serves only when it is empty. The enemy's name
    // is derived from the result, so this must be settled first.
    playerMachineName = GameData::PlayerMachineName;
    if (playerMachineName.empty())
        playerMachineName = AssembledMachine(GameData::GetBoxSceneTheme(), GameData::GetBoxThemeLevel());
    enemyMachineName = EnemyMachineName(playerMachineName);
    LoadDinosaurAndMachine(playerMachineName, enemyMachineName, false);
    // The bout, the question board and the clock start only once both cars exist, so the wait for
    // them does not count towards the battle time.
    co_await engine::WaitUntil([this] { return bool(playerMachineCar) && bool(enemyMachineCar); });
    NewPKStart();
    if (topicBoardBasic) topicBoardBasic->StartSequence(topicBoardBasic->TopicBoardShow());
    pKStartTime = engine::Time::time();
    GameAnalytic::LogEvent(events::EnterIslandBattle(GameData::GetBoxSceneTheme(), GameData::GetBoxThemeLevel()));
}

void BasicPKManage::AfterAnswerPKProcess(bool isAnswerRight) {
    if (ended_) return;  // the battle is decided: an answer now counts for nothing and fires nothing
    StartSequence(AfterAnswer(isAnswerRight));
}

TopicBoard* BasicPKManage::QuestionBoard() { return topicBoardBasic.get(); }

void BasicPKManage::GamePKEnd(PKState tempPKState) {
    if (ended_) return;  // a battle ends once
    // Set before the sequence starts, so a second call during its waits returns early and cannot
    // add the same counts to the statistics twice.
    ended_ = true;
    pKState = tempPKState;
    StartSequence(EndSequence(tempPKState));
}

engine::Seq BasicPKManage::EndSequence(PKState tempPKState) {
    pKState = tempPKState;
    if (enemyMachineCar) enemyMachineCar->NPCAttackSetting(false, 0);
    if (topicBoardBasic) topicBoardBasic->StartSequence(topicBoardBasic->TopicBoardHide());
    // Taken before the first wait, so the pauses and the summary do not lengthen the reported
    // time.
    pKTotalTime = engine::Time::time() - pKStartTime;
    co_await Wait(0.5);
    // Accuracy comes from this battle's own counts, not from the running totals updated below.
    const int accuracy = GameData::Accuracy(rightTopicCount, allTopicCount);
    const int island = GameData::GetBoxSceneTheme();
    // Detail counts are kept per island and level: island 2, level 10 uses the key "2-10".
    const std::string key = std::to_string(island) + "-" + std::to_string(GameData::GetBoxThemeLevel());
    GameData::Batch statistics;  // the island's and the level's counts stored together
    // Each setter stores the old total plus this battle's count, so running this block twice would
    // count the battle twice.
    GameData::SetBasic_AllTopicCount(island, GameData::GetBasic_AllTopicCount(island) + allTopicCount);
    GameData::SetBasic_RightTopicCount(island, GameData::GetBasic_RightTopicCount(island) + rightTopicCount);
    GameData::SetBasic_DetailAllTopicCount(key, GameData::GetBasic_DetailAllTopicCount(key) + allTopicCount);
    GameData::SetBasic_DetailRightTopicCount(key, GameData::GetBasic_DetailRightTopicCount(key) + rightTopicCount);
    GameData::SetBasicBool_IsPlay(island, true);
    StoreFacts(factAnswers);  // each answer by its fact, with the counts it belongs to
    factAnswers.clear();
    statistics.Commit();
    const Result result = ResultOf(tempPKState, accuracy);
    for (auto& d : tempPKState == PKState::Victory ? victoryDecorate : defeatedDecorate)
        if (d) d->SetActive(true);
    co_await Wait(2);
    co_await SummaryShow(result, accuracy);
    // Opened only after the summary has finished, so a key pressed earlier does not leave the
    // battle. From here the delayed call and OnGUI compete, and the first one wins.
    canEnd = true;
    Invoke("LeaveBattle", 4, [this] { LeaveBattle(); });
}

void BasicPKManage::OnGUI() {
    if (!canEnd || !engine::Input::anyKeyDown()) return;
    // Drops the pending delayed call, since the key press leaves at once.
    CancelInvoke("LeaveBattle");
    LeaveBattle();
}

void BasicPKManage::LeaveBattle() {
    if (!canEnd) return;
    GameAnalytic::LogEvent(events::ExitIslandBattle(GameData::GetBoxSceneTheme(), GameData::GetBoxThemeLevel()));
    // Cleared before the load is requested, so a further key press or a late timer stops at the
    // check above and neither logs the exit nor loads again.
    canEnd = false;
    App::MgrLevel().Load("selectlevel", 0, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace game
