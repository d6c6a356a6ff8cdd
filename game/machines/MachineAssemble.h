#pragma once
// The machine assembly after a box level ("machineassemble_" + island): the island's machine
// for the level just played stands with the parts already earned, the outline of the new part
// blinks, the five piles the child loaded fly into it, it shakes, smoke rises and the new part
// is on. Then the island map follows.
//
// Levels 1–4 build the island's first machine, 6–9 the second, 11–14 the third, one part per
// level. A child who taps after the outline's first 3 s of blinking hurries the rest: the
// piles follow each other faster and the map comes soon after the new part is on.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/seq/Seq.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace game {

// One machine of the island, as the scene sets it out: its body, its skeleton (shake and
// stand), and per part (0–3) the outline, the part itself and the smoke at its place.
class MachinePart : public engine::Component {
    ENGINE_COMPONENT(MachinePart)

public:
    engine::Ref<engine::GameObject> machineBody;
    engine::Ref<engine::SkeletonAnimation> machineAnimation;
    std::vector<engine::Ref<engine::GameObject>> bodyShadows;
    std::vector<engine::Ref<engine::GameObject>> bodyParts;
    std::vector<engine::Ref<engine::ParticleSystem>> partParticles;

    void Read(engine::Fields& f) override;
};

class MachineAssemble : public engine::Component {
    ENGINE_COMPONENT(MachineAssemble)

public:
    std::vector<engine::Ref<MachinePart>> _MachinePart;  // the island's three machines
    engine::Ref<MachinePart> machinePart;                 // the one of this visit
    engine::Ref<engine::GameObject> bodyShadow;
    engine::Ref<engine::ParticleSystem> partParticle;
    engine::Ref<engine::GameObject> particleParent;
    std::vector<engine::Ref<engine::GameObject>> mathBoxStartParents;
    std::string cloneBoxesPile;  // template of a pile
    std::string cloneBox;        // template of one box of it
    std::vector<std::string> boxesSkin;  // box sprite per machine of the island
    std::string boxSkinSprite;
    int themeNum = 1;
    int levelNum = 1;
    int carNum = 1;
    int carCount = 1;
    bool hurried = false;  // a tap asked to go on faster

    // The waits once hurried: between two piles, and from the new part to the map.
    static constexpr double kHurriedPileGap = 0.25, kHurriedPartShown = 1.2;

    // Where a box level's part goes: machine index 0–2, part index 0–3, and the numbers the
    // analytics texts carry (machine 1–3, part 1–4). Nothing for the battle levels 5, 10, 15
    // and for numbers outside 1–15.
    struct Slot {
        int machine = 0;
        int part = 0;
        int carNum = 1;
        int carCount = 1;
    };
    static std::optional<Slot> Mapping(int level);

    // "进入岛屿_2_车2_组装3" / "退出岛屿_2_车2_组装3".
    static std::string EnterEvent(int island, int carNum, int carCount);
    static std::string ExitEvent(int island, int carNum, int carCount);

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;

    engine::Seq MachineShow(int level);
    void MachineSmokePlay();
    void MachineShakePlay(int num);

private:
    engine::Seq BackToMap();
    // Waits `seconds` of game time, or only `hurriedSeconds` of it once the child has tapped.
    engine::Seq WaitOrHurry(double seconds, double hurriedSeconds);
    bool canHurry_ = false;
};

}  // namespace game
