/*
 * Turns battle events into animations, voices and effects for a machine's driver, and plays a
 * timed greeting by a second dinosaur on some levels. DinosaurIdle starts a repeating fidget,
 * which the battle reactions cancel before they set or queue their own animation. On defeat the
 * driver leaves its machine and hangs from a parachute until EndBailOut. The greeting runs by
 * itself from Start and shares no state with the driver.
 */
#include "game/battle/DinosaurDriver.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DinosaurDriver);
ENGINE_REGISTER_COMPONENT(BigDinosaur);

namespace parachute = game::names::parachute;

void DinosaurDriver::Read(engine::Fields& f) {
    f.Ref("dinosaurSA", dinosaurSA);
    f.Ref("dinosaurParachuteSA", dinosaurParachuteSA);
    f.Read("isPlayDinosaur", isPlayDinosaur);
    auto& n = dinosaurAnimName;
    std::pair<const char*, std::string*> names[] = {
        {"dinosaurAnimName.debut", &n.debut},         {"dinosaurAnimName.drive", &n.drive},
        {"dinosaurAnimName.idle", &n.idle},           {"dinosaurAnimName.idle_2", &n.idle_2},
        {"dinosaurAnimName.idle_3", &n.idle_3},       {"dinosaurAnimName.backSit", &n.backSit},
        {"dinosaurAnimName.happy", &n.happy},         {"dinosaurAnimName.beAttacked", &n.beAttacked},
        {"dinosaurAnimName.victory", &n.victory},     {"dinosaurAnimName.die", &n.die},
        {"dinosaurAnimName.dizziness", &n.dizziness},
    };
    for (auto& [key, out] : names) f.Read(key, *out);
}

void DinosaurDriver::Voice(const std::vector<std::string>& clips) {
    // Spoken: the music and effects step back while the player's dinosaur talks.
    if (isPlayDinosaur) App::MgrAudio().RandomVoicePlay(clips, 1);
}

// Replaces the running animation at once, whereas QueueAnimation lets the current one play out
// first.
void DinosaurDriver::Set(const std::string& anim, bool loop) {
    if (dinosaurSA) dinosaurSA->SetAnimation(anim, loop);
}

void DinosaurDriver::DinosaurIdle() {
    // Queued, so that a one-shot such as the entrance or a cheer finishes before the idle loop
    // begins.
    if (dinosaurSA) dinosaurSA->QueueAnimation(dinosaurAnimName.idle, true);
    // The first fidget comes after 5 s, not at once. The name is the handle by which StopLongIdle
    // cancels the repetition.
    InvokeRepeating(kLongIdle, kLongIdleEvery, kLongIdleEvery, [this] { DinosaurLongIdle(); });
}

void DinosaurDriver::DinosaurLongIdle() {
    Set(engine::Random::Range(0, 2) == 0 ? dinosaurAnimName.idle_2 : dinosaurAnimName.idle_3, false);
    // The fidget plays once; the queued loop brings the driver back to idling after it.
    if (dinosaurSA) dinosaurSA->QueueAnimation(dinosaurAnimName.idle, true);
}

void DinosaurDriver::DinosaurDebut() {
    StopLongIdle();
    if (isPlayDinosaur) App::MgrAudio().VoicePlay("player_provoke", 1);
    Set(dinosaurAnimName.debut, false);
    if (dinosaurParachuteSA) dinosaurParachuteSA->gameObject().SetActive(false);
}

void DinosaurDriver::DinosaurDrive() {
    StopLongIdle();
    if (dinosaurSA) dinosaurSA->QueueAnimation(dinosaurAnimName.drive, true);
}

// Plays once and queues nothing after it, as do the cheer and the flinch. A caller that wants a
// loop to follow calls DinosaurIdle or DinosaurDrive, which queue behind it.
void DinosaurDriver::DinosaurBackSit() {
    StopLongIdle();
    Set(dinosaurAnimName.backSit, false);
}

void DinosaurDriver::DinosaurHappy() {
    StopLongIdle();
    Voice({"player_happy1", "player_happy2", "player_happy3"});
    Set(dinosaurAnimName.happy, false);
}

void DinosaurDriver::DinosaurBeAttacked() {
    StopLongIdle();
    Voice({"player_be_hit1", "player_be_hit2", "player_be_hit3"});
    Set(dinosaurAnimName.beAttacked, false);
}

void DinosaurDriver::DinosaurVictory() {
    StopLongIdle();
    Voice({"player_happy1", "player_happy2", "player_happy3"});
    Set(dinosaurAnimName.victory, true);
}

void DinosaurDriver::DinosaurDizziness() {
    StopLongIdle();
    App::MgrAudio().MultPlay("vertigo", 1, 1);  // every driver's dizziness is heard
    Set(dinosaurAnimName.dizziness, true);
}

// The bail-out has two stages: a one-second move to height 5, then an endless bob of 0.35. A
// driver at x = 3 goes to (3, 5, 0) and then swings between y = 5 and y = 4.65.
void DinosaurDriver::DinosaurDefeated() {
    App::MgrAudio().Play("parachute", false, 1, 1);
    if (isPlayDinosaur) App::MgrAudio().RandomVoicePlay({"player_die1", "player_die2"}, 1);
    StopLongIdle();
    Set(dinosaurAnimName.die, true);
    if (dinosaurParachuteSA) {
        dinosaurParachuteSA->gameObject().SetActive(true);
        dinosaurParachuteSA->SetAnimation(parachute::open, false);
        dinosaurParachuteSA->QueueAnimation(parachute::floating, true);
    }
    floating_ = true;
    // Detached with its world position kept, so the driver no longer moves or disappears with its
    // machine. Without a parent, the local position read later equals the world position.
    gameObject().SetParent(nullptr, true);
    engine::Vec3 p = transform().position();  // it keeps the way it faced on its machine
    MyTween::PositionPlay(&gameObject(), 1, p.x, 5, 0, MyTween::Method::EaseInOut, MyTween::Style::Once);
    App::MgrTool().YieldMethod(*this, 1, [this] {
        // A machine may have taken the driver during that second; EndBailOut has then cleared
        // floating_, and the bob must not pull the driver out of its seat.
        if (!floating_) return;
        engine::Vec3 at = transform().localPosition();
        MyTween::PositionPlay(&gameObject(), 1, at.x, at.y - 0.35f, 0, MyTween::Method::EaseInOut, MyTween::Style::PingPong);
    });
}

void DinosaurDriver::EndBailOut() {
    floating_ = false;
    // Removed immediately rather than later, so that the tween cannot move the driver again once
    // its new machine has placed it.
    if (auto* t = gameObject().GetComponent<engine::TweenPosition>()) engine::GameObject::DestroyImmediate(t);
    if (dinosaurParachuteSA) dinosaurParachuteSA->gameObject().SetActive(false);
}

// --- BigDinosaur ---------------------------------------------------------------------------------

void BigDinosaur::Read(engine::Fields& f) {
    f.Ref("dinosaurTween", dinosaurTween);
    f.Ref("skeletonAnimation", skeletonAnimation);
}

void BigDinosaur::Start() {
    if (Greets(GameData::GetBoxThemeLevel())) StartSequence(Greeting());
}

// The greeting takes 3.4 s in all: 0.8 s to slide in, 1.6 s for the voice and cheer, 1 s to slide
// out. Each reference is optional, and the waits run even when one is empty.
engine::Seq BigDinosaur::Greeting() {
    namespace dino = game::names::dinosaur;
    if (dinosaurTween) dinosaurTween->PlayForward();
    co_await engine::Wait(0.8);
    App::MgrAudio().RandomVoicePlay({"player_happy1", "player_happy2", "player_happy3"}, 1);
    if (skeletonAnimation) {
        skeletonAnimation->SetAnimation(dino::standHappy, false);
        skeletonAnimation->QueueAnimation(dino::standIdle, true);
    }
    co_await engine::Wait(1.6);
    if (dinosaurTween) dinosaurTween->PlayReverse();
    // Hiding the object without this wait would cut off the slide out.
    co_await engine::Wait(1);
    if (dinosaurTween) dinosaurTween->gameObject().SetActive(false);
}

}  // namespace game
