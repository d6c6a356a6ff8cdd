#include "game/battle/FreedomPKManage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/TextRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachineCar.h"
#include "game/battle/PKCameraFollow.h"
#include "game/battle/TopicBoard_Freedom.h"
#include "game/flow/MgrLevel.h"
#include "game/machines/CollectPartsManage.h"
#include "game/machines/MachineCatalogue.h"
#include "game/promo/AnalyticsEvents.h"
#include "game/promo/GameAnalytic.h"
#include "game/services/MgrPrefab.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FreedomPKManage);

using engine::NextFrame;
using engine::Wait;

MachinePKManage::Result FreedomPKManage::ResultOf(int boutsWon, int accuracy) {
    const int bonus = int(std::lround(accuracy * 40 * 0.01));
    switch (boutsWon) {
        case 3: return {3, 60 + bonus, "win_music", "player_happy", "huanhu"};
        case 2: return {2, 60 + bonus, "win_music", "player_happy", "kaixin"};
        case 1: return {1, 50 + bonus, "lose_music", "player_cry", "shangxin2"};
        default: return {1, 50 + bonus, "lose_music", "player_cry", "weiqu"};
    }
}

void FreedomPKManage::Read(engine::Fields& f) {
    ReadManage(f);
    ReadSummary(f);
    f.Ref("victoryNumberText", victoryNumberText);
    f.Ref("allAccuracyText", allAccuracyText);
    f.Ref("topicBoardFreedom", topicBoardFreedom);
    f.Ref("interludeTween", interludeTween);
    f.Ref("collectPartsManage", collectPartsManage);
    f.Ref("dinosaursHead", dinosaursHead);
}

void FreedomPKManage::Start() { StartSequence(SceneStart()); }

TopicBoard* FreedomPKManage::QuestionBoard() { return topicBoardFreedom.get(); }

std::string FreedomPKManage::EnemyMachineName(const std::vector<std::string>& excepts) {
    // Twenty machines and at most three names used: a free one is there in a battle. Should
    // every name be used all the same, drawing again would never end: a machine comes again.
    const auto used = [&](const std::string& n) { return std::find(excepts.begin(), excepts.end(), n) != excepts.end(); };
    bool anyFree = false;
    for (int k = 1; k <= 20 && !anyFree; ++k) anyFree = !used("machinecar_" + std::to_string(k));
    if (!anyFree) {
        App::LogWarning("FreedomPKManage.enemyMachineNameList: all 20 machines are used; an enemy machine comes again");
        return "machinecar_" + std::to_string(engine::Random::Range(1, 21));
    }
    std::string name;
    do {
        name = "machinecar_" + std::to_string(engine::Random::Range(1, 21));
    } while (used(name));
    return name;
}

DinosaurDriver* FreedomPKManage::EnemyDinosaurDriver(const std::vector<engine::Ref<DinosaurDriver>>& excepts) {
    std::vector<int> free;
    for (size_t i = 0; i < enemyDrivers.size(); ++i)
        if (enemyDrivers[i] && std::find(excepts.begin(), excepts.end(), enemyDrivers[i]) == excepts.end())
            free.push_back(int(i));
    if (free.empty()) {
        // A scene with too few drivers: a driver drives again rather than no driver at all.
        App::LogWarning("FreedomPKManage.enemyDrivers: " + std::to_string(enemyDrivers.size()) +
                        " drivers are too few for three bouts with three different drivers");
        for (size_t i = 0; i < enemyDrivers.size(); ++i)
            if (enemyDrivers[i]) free.push_back(int(i));
        if (free.empty()) return nullptr;
    }
    const int index = free[size_t(engine::Random::Range(0, int(free.size())))];
    if (!dinosaursHead.empty()) DinosaurHeadShow(index);
    return enemyDrivers[size_t(index)].get();
}

void FreedomPKManage::DinosaurHeadShow(int num) {
    for (size_t i = 0; i < dinosaursHead.size(); ++i)
        if (dinosaursHead[i]) dinosaursHead[i]->SetActive(int(i) == num);
}

engine::Seq FreedomPKManage::SceneStart() {
    SetPKGrade(PKGrade::Low);
    enemyDriver = EnemyDinosaurDriver({});
    for (auto& d : enemyDrivers)
        if (d && d != enemyDriver) d->gameObject().SetActive(false);
    // A stored name that names no machine (a damaged settings file) must not leave the child
    // without a machine: the catalogue falls back, and a free battle opened before any choice
    // (by hand) takes the teaching present.
    playerMachineName = MachineCatalogue::TemplateName(
        MachineCatalogue::FreeBattleMachine().value_or(MachineCatalogue::kTeachingPresent));
    enemyMachineName = MachinePKManage::EnemyMachineName(playerMachineName);
    LoadDinosaurAndMachine(playerMachineName, enemyMachineName, false);
    co_await NextFrame{};
    enemyMachineNameList = {playerMachineName, enemyMachineName};
    enemyDriverList = {enemyDriver};
    co_await engine::WaitUntil([this] { return bool(playerMachineCar) && bool(enemyMachineCar); });
    NewPKStart();
    if (topicBoardFreedom) topicBoardFreedom->StartSequence(topicBoardFreedom->TopicBoardShow());
    pKStartTime = engine::Time::time();
    // The scene this controller belongs to (the active one, read as the loader may still be
    // handing over).
    _Name = gameObject().scene() ? gameObject().scene()->name() : engine::Runtime::Get().activeScene().name();
    GameAnalytic::LogEvent(events::EnterFreeBattle(_Name));
    GameAnalytic::LogEvent(events::FreeBattleBout(_Name, 1));
}

void FreedomPKManage::AfterAnswerPKProcess(bool isAnswerRight) {
    // Between bouts and after the last one an answer counts for nothing and fires nothing.
    if (pKState != PKState::Underway || ended()) return;
    StartSequence(AfterAnswer(isAnswerRight));
}

void FreedomPKManage::NextRound(bool isVictory) {
    // A bout is decided once, by the first machine whose life is gone.
    if (pKState != PKState::Underway || ended()) return;
    pKState = PKState::Pause;
    if (enemyMachineCar) enemyMachineCar->NPCAttackSetting(false, 0);
    if (topicBoardFreedom) topicBoardFreedom->WithdrawButtons();
    ++overPkNumber;
    if (isVictory) {
        ++victoryNumber;
        if (collectPartsManage) {
            // The last bout's part is stored with the battle's statistics (GamePKEnd).
            if (overPkNumber >= kBouts) collectPartsManage->HoldStore();
            collectPartsManage->AddMachinePart();
        }
    }
    if (overPkNumber >= kBouts) {
        StartSequence(GamePKEndSequence());
    } else {
        StartSequence(NextMachinePk());
        GameAnalytic::LogEvent(events::FreeBattleBout(_Name, overPkNumber + 1));
    }
}

void FreedomPKManage::UnLoadPrefabs() {
    for (auto* car : {&playerMachineCar, &enemyMachineCar}) {
        if (*car) App::MgrPrefab().Unload(&(*car)->gameObject(), 0);
        car->Reset();
    }
}

engine::Seq FreedomPKManage::NextMachinePk() {
    betweenBouts_ = true;
    co_await Wait(3);
    if (interludeTween) {
        interludeTween->ResetToBeginning();
        interludeTween->PlayForward();
    }
    if (cameraFollow) cameraFollow->isFollow = false;
    co_await Wait(0.25);
    // The drivers stay in the scene for the next machines.
    for (auto* d : {playerDriver.get(), enemyDriver.get()}) {
        if (!d) continue;
        d->gameObject().SetParent(nullptr, true);
        d->gameObject().SetActive(false);
    }
    UnLoadPrefabs();
    co_await NextFrame{};
    if (victoryNumber == 1) SetPKGrade(PKGrade::Middle);
    if (victoryNumber >= 2) SetPKGrade(PKGrade::High);
    enemyDriver = EnemyDinosaurDriver(enemyDriverList);
    enemyMachineName = EnemyMachineName(enemyMachineNameList);
    LoadDinosaurAndMachine(playerMachineName, enemyMachineName, true);
    co_await NextFrame{};
    enemyMachineNameList.push_back(enemyMachineName);
    enemyDriverList.emplace_back(enemyDriver);
    co_await engine::WaitUntil([this] { return bool(playerMachineCar) && bool(enemyMachineCar); });
    betweenBouts_ = false;
    NewPKStart();
    if (topicBoardFreedom) topicBoardFreedom->StartSequence(topicBoardFreedom->NextTopicFormula());
}

engine::Seq FreedomPKManage::GamePKEndSequence() {
    pKState = victoryNumber < 2 ? PKState::Defeated : PKState::Victory;
    co_await Wait(3);
    if (topicBoardFreedom) topicBoardFreedom->StartSequence(topicBoardFreedom->TopicBoardHide());
    pKTotalTime = engine::Time::time() - pKStartTime;
    co_await Wait(0.5);
    // The last part has landed by now (3.2 s); waiting for it keeps it in the same batch.
    co_await engine::WaitUntil([this] { return !collectPartsManage || !collectPartsManage->gameObject().activeInHierarchy() || !collectPartsManage->partFlying(); });
    const int accuracy = GameData::Accuracy(rightTopicCount, allTopicCount);
    const int totalRight = GameData::GetFreedom_RightTopicCount() + rightTopicCount;
    const int totalAnswers = GameData::GetFreedom_AllTopicCount() + allTopicCount;
    const int battles = GameData::GetFreedom_PKNumber() + 1;
    const int allAccuracy = GameData::Accuracy(totalRight, totalAnswers);
    // The battle's counts, its number, both accuracies and the last bout's part together.
    GameData::Batch statistics;
    GameData::SetFreedom_AllTopicCount(totalAnswers);
    GameData::SetFreedom_RightTopicCount(totalRight);
    GameData::SetFreedom_AllAccuracy(allAccuracy);
    GameData::SetFreedom_PKNumber(battles);
    GameData::SetFreedom_OnceAccuracy(battles, accuracy);
    if (collectPartsManage) collectPartsManage->StoreParts();
    StoreFacts(factAnswers);  // each answer by its fact, with the counts it belongs to
    factAnswers.clear();
    statistics.Commit();
    const Result result = ResultOf(victoryNumber, accuracy);
    for (auto& d : pKState == PKState::Victory ? victoryDecorate : defeatedDecorate)
        if (d) d->SetActive(true);
    co_await Wait(2);
    if (victoryNumberText) victoryNumberText->SetText(std::to_string(victoryNumber));
    if (allAccuracyText) allAccuracyText->SetText(std::to_string(allAccuracy) + "%");
    co_await SummaryShow(result, accuracy);
    canEnd = true;
    Invoke("CheckingLoad", 4, [this] { CheckingLoad(); });
}

void FreedomPKManage::OnGUI() {
    if (!canEnd || !engine::Input::anyKeyDown()) return;
    GameAnalytic::LogEvent(events::ExitFreeBattle(_Name));
    CancelInvoke("CheckingLoad");
    CheckingLoad();
}

void FreedomPKManage::CheckingLoad() {
    if (!canEnd) return;
    canEnd = false;
    if (collectPartsManage && collectPartsManage->unlockMachine) {
        // The box drops where the summary stood: the child has left the summary.
        if (summarizeUI) summarizeUI->SetActive(false);
        collectPartsManage->PresentMachineUnlock();
    } else
        App::MgrLevel().Load("selectmachine", 0, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace game
