/*
 * Turns the level just played into a machine and part index, then runs the whole show as one timed
 * sequence that ends by loading the map. Start picks the path: MachineShow for a level with a
 * part, BackToMap for one without. While MachineShow runs, Update does no more than latch a tap in
 * `hurried`, and the waits inside the sequence poll that flag. Smoke and shakes run on their own
 * timers beside the sequence, which does not wait for them.
 */
#include "game/machines/MachineAssemble.h"

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/AnimationNames.h"
#include "engine/ui/TweenPosition.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/boxes/MathBoxCar.h"
#include "game/promo/AnalyticsEvents.h"
#include "game/promo/GameAnalytic.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MachinePart);
ENGINE_REGISTER_COMPONENT(MachineAssemble);

namespace machineAnim = game::names::machine;

void MachinePart::Read(engine::Fields& f) {
    f.Ref("machineBody", machineBody);
    f.Ref("machineAnimation", machineAnimation);
    f.Ref("bodyShadows", bodyShadows);
    f.Ref("bodyParts", bodyParts);
    f.Ref("partParticles", partParticles);
    // MachineShow indexes these three lists with a part number 0–3 and does not check their sizes
    // again.
    if (bodyShadows.size() != 4) f.Fail("bodyShadows", "a machine has 4 parts, each with its outline");
    if (bodyParts.size() != 4) f.Fail("bodyParts", "a machine has 4 parts");
    if (partParticles.size() != 4) f.Fail("partParticles", "a machine has 4 parts, each with its smoke");
}

void MachineAssemble::Read(engine::Fields& f) {
    f.Ref("_MachinePart", _MachinePart);
    f.Ref("mathBoxStartParents", mathBoxStartParents);
    f.Asset("cloneBoxesPile", cloneBoxesPile);
    f.Asset("cloneBox", cloneBox);
    f.Read("boxesSkin", boxesSkin);
    if (_MachinePart.size() != 3) f.Fail("_MachinePart", "an island has 3 machines");
    // MachineShow picks the skin by machine index without a bounds check, so this list must match
    // the machines.
    if (boxesSkin.size() != 3) f.Fail("boxesSkin", "one box skin for each of the 3 machines");
    if (mathBoxStartParents.size() != GameData::MathBoxesLocalPosition.size())
        f.Fail("mathBoxStartParents", "one start point for each of the 5 piles of a level");
}

// Level 8, for example, falls in the second range and gives machine 1, part 2 as indexes, and
// machine 2, part 3 for analytics.
std::optional<MachineAssemble::Slot> MachineAssemble::Mapping(int level) {
    if (level >= 1 && level <= 4) return Slot{0, level - 1, 1, level};
    if (level >= 6 && level <= 9) return Slot{1, level - 6, 2, level - 5};
    if (level >= 11 && level <= 14) return Slot{2, level - 11, 3, level - 10};
    return std::nullopt;
}

std::string MachineAssemble::EnterEvent(int island, int car, int count) {
    return events::EnterAssembly(island, car, count);
}

std::string MachineAssemble::ExitEvent(int island, int car, int count) {
    return events::ExitAssembly(island, car, count);
}

// A level without a slot leaves early, so it sends no analytics event and does not touch the
// progress flag.
void MachineAssemble::Start() {
    themeNum = GameData::GetBoxSceneTheme();
    levelNum = GameData::GetBoxThemeLevel();
    const auto slot = Mapping(levelNum);
    if (!slot) {
        // A battle level has no part to add; marking it finished here would open a level the
        // child never played. Back to the map, progress untouched.
        App::LogWarning("machineassemble: level " + std::to_string(levelNum) + " of island " +
                        std::to_string(themeNum) + " is a battle level and adds no part");
        StartSequence(BackToMap());
        return;
    }
    // Holds just for the furthest level of the island; replaying an earlier one leaves the
    // progress as it is.
    if (GameData::GetMaxBoxThemeLevel(themeNum) == levelNum) GameData::SetBoolAddMaxThemeLevel(themeNum, true);
    StartSequence(MachineShow(levelNum));
    // Set after the sequence is started, which is soon enough: MachineShow reads both numbers at
    // its exit event, seconds later.
    carNum = slot->carNum;
    carCount = slot->carCount;
    GameAnalytic::LogEvent(EnterEvent(themeNum, carNum, carCount));
}

// Unhurried, five piles take about 3 s of blinking, 5 × 0.5 s of piles and 5 s with the finished
// part, some 10.5 s in all. Tapped as soon as that counts, the last two stretches shrink to 5 ×
// 0.25 s and 1.2 s.
engine::Seq MachineAssemble::MachineShow(int level) {
    const auto slot = Mapping(level);
    if (!slot || slot->machine >= int(_MachinePart.size()) || !_MachinePart[size_t(slot->machine)]) co_return;
    const int p = slot->part;
    machinePart = _MachinePart[size_t(slot->machine)];
    MachinePart& m = *machinePart;
    boxSkinSprite = boxesSkin[size_t(slot->machine)];
    if (m.machineBody) m.machineBody->SetActive(true);
    bodyShadow = m.bodyShadows[size_t(p)];
    partParticle = m.partParticles[size_t(p)];
    // The parent of the smoke is the point the piles fly to; without it they are not moved there.
    particleParent = partParticle && partParticle->gameObject().parent() ? partParticle->gameObject().parent() : nullptr;
    // Parts before the new one are on, the new one and later ones off: with p = 2, parts 0 and 1
    // show. The new part is switched on after the last pile.
    for (size_t i = 0; i < m.bodyParts.size(); ++i)
        if (m.bodyParts[i]) m.bodyParts[i]->SetActive(int(i) < p);

    MyTween::AlphaPlay(bodyShadow.get(), 0.6f, 0.4f, engine::TweenMethod::EaseInOut, engine::TweenStyle::PingPong);
    co_await engine::Wait(3);
    // Update ignores taps until this is set, so one made during the first 3 s is not remembered.
    canHurry_ = true;
    MyTween::AlphaPlay(bodyShadow.get(), 0.6f, 0, engine::TweenMethod::EaseInOut, engine::TweenStyle::Once);
    // Runs on a timer beside the loop below, so the smoke rises while the first piles are already
    // on their way.
    Invoke("MachineSmokePlay", 0.5, [this] { MachineSmokePlay(); });

    for (size_t i = 0; i < GameData::MathBoxesLocalPosition.size() && i < mathBoxStartParents.size(); ++i) {
        engine::GameObject* start = mathBoxStartParents[i].get();
        // A missing start point skips its pile together with the shake and the wait.
        if (!start) continue;
        engine::Ref<CarBoxesPile> pile;
        if (engine::GameObject* go = engine::ContentLoader::Instantiate(cloneBoxesPile, start)) {
            go->transform().SetLocalPosition({0, 0, 0});
            pile = go->GetComponent<CarBoxesPile>();
            if (pile) {
                pile->CarBoxesDataLoad(cloneBox, GameData::MathBoxesLocalPosition[i], true);
                // Every box wears the machine's skin: the picture of its first child.
                for (auto& box : pile->carBoxes)
                    if (box && box->gameObject().childCount() > 0)
                        if (auto* r = box->gameObject().child(0)->GetComponent<engine::SpriteRenderer>())
                            r->SetSprite(boxSkinSprite);
            }
        }
        // The line check and the pile's own movement begin after the frame that created the pile
        // has ended.
        co_await engine::EndOfFrame();
        if (pile) {
            pile->CheckCarBoxLineShow();
            // Started on the pile and not awaited, so the next pile can set off while this one is
            // still moving.
            pile->StartSequence(pile->MoveToMachine());
        }
        if (particleParent && mathBoxStartParents[i]) {
            // The reparenting comes first because the tween's target is local: {0, 0, 0} then
            // means the origin of the smoke's parent, reached in 1 s.
            mathBoxStartParents[i]->SetParent(particleParent.get(), true);
            engine::TweenPosition::Begin(*mathBoxStartParents[i], 1, {0, 0, 0});
        }
        MachineShakePlay(int(i));
        // Also waited after the last pile, which puts a gap between its start and the new part
        // appearing.
        co_await WaitOrHurry(0.5, kHurriedPileGap);
    }

    if (m.bodyParts[size_t(p)]) m.bodyParts[size_t(p)]->SetActive(true);
    co_await WaitOrHurry(5, kHurriedPartShown);
    GameAnalytic::LogEvent(ExitEvent(themeNum, carNum, carCount));
    App::MgrLevel().Load("selectlevel", 0, LoadType::LoadingCacheStreamFadeAsync);
}

// Once set, `hurried` stays set for the rest of the scene and also shortens a wait already in
// progress.
void MachineAssemble::Update() {
    // A tap (not the back key, which has its own dialog) once the outline has blinked.
    if (canHurry_ && !hurried && engine::Input::anyKeyDown() && !engine::Input::backKeyDown()) hurried = true;
}

engine::Seq MachineAssemble::WaitOrHurry(double seconds, double hurriedSeconds) {
    const double from = engine::Time::time();
    co_await engine::WaitUntil([this, from, seconds, hurriedSeconds] {
        const double waited = engine::Time::time() - from;
        return engine::Time::TimeReached(waited, hurried ? std::min(seconds, hurriedSeconds) : seconds);
    });
}

engine::Seq MachineAssemble::BackToMap() {
    // The loader stays busy for a moment after this scene arrived: ask once it is free.
    co_await engine::WaitUntil([] { return !App::MgrLevel().m_Loading; });
    App::MgrLevel().Load("selectlevel", 0, LoadType::LoadingCacheStreamFadeAsync);
}

void MachineAssemble::MachineSmokePlay() {
    if (partParticle) partParticle->Play();
}

// The shake comes 0.8 s after the pile sets off, shortly before its 1 s flight ends. The callback
// holds its own reference to the machine and checks it when it runs.
void MachineAssemble::MachineShakePlay(int num) {
    App::MgrTool().YieldMethod(*this, 0.8f, [part = machinePart, num] {
        if (!part || !part->machineAnimation) return;
        part->machineAnimation->SetAnimation(machineAnim::shake, false);
        // Index 4 is the last of the five piles; its shake alone is followed by the looping stand
        // animation.
        if (num == 4) part->machineAnimation->QueueAnimation(machineAnim::stand, true);
    });
}

}  // namespace game
