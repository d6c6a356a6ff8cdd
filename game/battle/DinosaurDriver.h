#pragma once
// The dinosaur that drives a battle machine (DinosaurDriver) and the big sister who greets
// the child at the start of some levels (BigDinosaur).
//
// The driver reacts to the battle: an entrance, driving, idling with a fidget every 5 s,
// leaning back when its machine fires, cheering, flinching, dizziness, victory, and the
// bail-out under a parachute when its machine is destroyed. Only the player's driver speaks.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "game/services/AnimationNames.h"
#include "engine/ui/TweenPosition.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

// The driver's animation names; a driver may override them in its scene.
struct DinosaurAnimationName {
    std::string debut = game::names::dinosaur::debut;
    std::string drive = game::names::dinosaur::drive;
    std::string idle = game::names::dinosaur::idle;
    std::string idle_2 = game::names::dinosaur::idle_2;
    std::string idle_3 = game::names::dinosaur::idle_3;
    std::string backSit = game::names::dinosaur::backSit;
    std::string happy = game::names::dinosaur::happy;
    std::string beAttacked = game::names::dinosaur::beAttacked;
    std::string victory = game::names::dinosaur::victory;
    std::string die = game::names::dinosaur::die;
    std::string dizziness = game::names::dinosaur::dizziness;
};

class DinosaurDriver : public engine::Component {
    ENGINE_COMPONENT(DinosaurDriver)
public:
    engine::Ref<engine::SkeletonAnimation> dinosaurSA;
    DinosaurAnimationName dinosaurAnimName;
    engine::Ref<engine::SkeletonAnimation> dinosaurParachuteSA;  // hidden until the bail-out
    bool isPlayDinosaur = false;                                 // the player's: voices play

    static constexpr const char* kLongIdle = "DinosaurLongIdle";
    static constexpr double kLongIdleEvery = 5;

    void Read(engine::Fields& f) override;

    void DinosaurIdle();
    void DinosaurLongIdle();
    void DinosaurDebut();
    void DinosaurDrive();
    void DinosaurBackSit();
    void DinosaurHappy();
    void DinosaurBeAttacked();
    void DinosaurVictory();
    void DinosaurDefeated();
    void DinosaurDizziness();

    // Whether the driver is hanging from its parachute (from the bail-out until it is bound
    // to a machine again).
    bool floating() const { return floating_; }
    // Ends the bail-out: the parachute goes, the float stops (a machine takes the driver).
    void EndBailOut();

private:
    void StopLongIdle() { CancelInvoke(kLongIdle); }
    // One of the clips at random (a voice with several takes), for the player's driver only.
    void Voice(const std::vector<std::string>& clips);
    void Set(const std::string& anim, bool loop);
    bool floating_ = false;
};

class BigDinosaur : public engine::Component {
    ENGINE_COMPONENT(BigDinosaur)
public:
    engine::Ref<engine::TweenPosition> dinosaurTween;  // slides in forward, out backward
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;

    void Read(engine::Fields& f) override;
    void Start() override;
    // Whether a level number brings the greeting (1, 6 and 11).
    static bool Greets(int level) { return level == 1 || level == 6 || level == 11; }

private:
    engine::Seq Greeting();
};

}  // namespace game
