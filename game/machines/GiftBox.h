#pragma once
// The gift box that hands a machine to the child (the teaching scene's present and the parts
// collector's): it drops in and waits, opens at a tap, and the machine pops out of it. The
// callers keep the waits in their own sequences: 1.2 s from the drop to the tap, 0.65 s
// from the opening to the machine.
namespace engine {
class GameObject;
class SkeletonAnimation;
class ParticleSystem;
}  // namespace engine

namespace game::gift_box {

constexpr double kUntilTap = 1.2;
constexpr double kUntilMachine = 0.65;

// The box falls in with its light (the light's loop ends with the scene).
void Drop(engine::GameObject* present, engine::SkeletonAnimation* boxAnim);
// The box opens.
void Open(engine::SkeletonAnimation* boxAnim);
// The machine pops out of the open box with a burst.
void MachineOut(engine::GameObject* machineCar, engine::ParticleSystem* burst);

}  // namespace game::gift_box
