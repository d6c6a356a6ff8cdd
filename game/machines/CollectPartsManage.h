#pragma once
// The parts collector of a free-battle scene: a small panel at the right that shows the next
// machine the child can earn and a bar of its parts. Each bout won flies one part into the
// panel; a full set makes the bar blink, and at the battle's end a gift box drops in, opens
// at a tap, the machine pops out, is stored as unlocked, and the machine selection follows.
//
// Which machine is collected and how many parts it needs come from MachineCatalogue (the
// lowest of 16–20 still locked). Each part is stored the moment it arrives; the unlock is
// stored the moment the box opens. With all five machines unlocked the panel hides itself
// and AddMachinePart does nothing.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/ui/TweenAlpha.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class SkeletonAnimation;
class ParticleSystem;
}  // namespace engine

namespace game {

class CollectPartsManage : public engine::Component {
    ENGINE_COMPONENT(CollectPartsManage)
public:
    engine::Ref<engine::GameObject> collectPart;   // the panel, and where a part flies to
    engine::Ref<engine::SpriteRenderer> partFlag;  // the icon of the machine being collected
    std::vector<std::string> partsFlag;            // the icons of machines 16–20
    int partNumber = 0;
    int needPartNumber = 0;
    std::array<int, 5> partsNumber{};  // parts machines 16–20 need
    int machineKey = 0;
    engine::Ref<engine::GameObject> progress;  // the bar: its horizontal scale is the fill
    engine::Ref<engine::TweenAlpha> progressTween;
    std::vector<engine::Ref<engine::GameObject>> machineParts;  // one part of machines 16–20
    engine::Ref<engine::GameObject> machinePart;
    std::vector<engine::Ref<engine::SpriteRenderer>> partSprites;  // every renderer of machinePart
    bool unlockMachine = false;
    engine::Ref<engine::GameObject> present;  // the gift box
    engine::Ref<engine::SkeletonAnimation> boxAnim;
    engine::Ref<engine::ParticleSystem> carParticle;
    std::vector<engine::Ref<engine::GameObject>> machineCars;  // machines 16–20 out of the box
    engine::Ref<engine::GameObject> machineCar;
    bool canClickBox = false;

    CollectPartsManage();
    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;

    // Whether the panel works on a machine (false once all of 16–20 are unlocked).
    bool collecting() const { return machineKey != 0; }
    // Whether a part is on its way to the panel.
    bool partFlying() const { return flights_ > 0; }

    // One part flies in (3.2 s); started for every bout the child wins.
    void AddMachinePart();
    // The gift box drops in and waits for a tap.
    void PresentMachineUnlock();

    void CheckingMachinePartCollect();
    void UpdateMachinePart();

    // The part of a battle's last bout is stored with the battle's statistics, as one batch:
    // while held, an arriving part is counted and shown but not stored; StoreParts stores
    // the count (call it inside the batch).
    void HoldStore() { holdStore_ = true; }
    void StoreParts();

private:
    engine::Seq PartFlight();
    engine::Seq PresentBox();
    engine::Seq PresentBoxOpen();
    void BlinkForever();
    void PartAlpha(float alpha, float duration);
    int flights_ = 0;
    bool presented_ = false;
    bool holdStore_ = false;
};

}  // namespace game
