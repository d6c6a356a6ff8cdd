#pragma once
// The twenty machines of the game: which keys exist, how each one is obtained, how many parts
// the collectable ones need, and how their stored state reads. The garage, the machine
// selection and the parts collector of the free battles all read this one table.
//
//   keys 1–14  there from the first start; the garage and the selection open them as new
//   key 15     the teaching scene's present (and the child's first free-battle machine)
//   keys 16–20 earned in free battles, strictly in key order: 10, 10, 20, 25, 30 parts
//
// Stored values are read defensively: a machine state or part count that is negative, not a
// number (a text under the key) or beyond anything the game writes reads as locked / 0, so a
// damaged settings file never crashes a scene and never hands out a machine.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class MachineObtain {
    FromStart,        // 1–14
    TeachingPresent,  // 15
    PartsCollection,  // 16–20
};

enum class MachineState {
    Locked,     // stored 0 or less
    New,        // stored 1: unlocked, the garage has not shown its unlock yet
    Presented,  // stored 2 or more: unlocked and shown
};

struct MachineEntry {
    int key = 0;
    MachineObtain obtain = MachineObtain::FromStart;
    int partsNeeded = 0;  // 0 unless obtained by parts collection
};

class MachineCatalogue {
public:
    static constexpr int kFirstKey = 1;
    static constexpr int kLastKey = 20;
    static constexpr int kCount = kLastKey - kFirstKey + 1;
    static constexpr int kLastFromStart = 14;
    static constexpr int kTeachingPresent = 15;
    static constexpr int kFirstCollectable = 16;
    // The largest stored state the game could have written; anything above it is damage.
    static constexpr int kLargestState = 255;

    static const std::array<MachineEntry, kCount>& All();
    static bool IsKey(int key) { return key >= kFirstKey && key <= kLastKey; }
    // The entry of a key; nullptr for a key outside 1–20.
    static const MachineEntry* Find(int key);
    static int PartsNeeded(int key);

    // "machinecar_" + key.
    static std::string TemplateName(int key);
    // The key a template name names ("machinecar_7" → 7); nothing for any other text
    // ("machinecar_07", "machinecar_21", "machinecar_", "tank").
    static std::optional<int> KeyOfTemplate(std::string_view name);

    // The stored state of a key as the scenes read it (see above for damaged values);
    // Locked for a key outside 1–20.
    static MachineState State(int key);
    static bool IsUnlocked(int key) { return State(key) != MachineState::Locked; }
    // Parts collected for a key, within 0 … its need (damaged counts read 0).
    static int PartsCollected(int key);
    // The machine the parts collector works on: the lowest of 16–20 still locked; nothing
    // when all five are unlocked.
    static std::optional<int> NextCollectable();

    // The child's free-battle machine from the stored template name. An empty name (never
    // chosen) gives nothing. A name that names no machine logs one warning and falls back
    // to machine 15 when it is unlocked, else to the lowest unlocked machine.
    static std::optional<int> FreeBattleMachine();
};

}  // namespace game
