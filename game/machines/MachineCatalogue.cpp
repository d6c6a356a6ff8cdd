/*
 * Answers questions about machines from two sources: a constant table built at compile time for
 * what is fixed, and GameData for what the child has reached. Nothing stored is cached here, so
 * each query sees the current value. Keys are checked before they index the table, and the later
 * methods build on Find, IsKey and State.
 */
#include "game/machines/MachineCatalogue.h"

#include <charconv>

#include "game/app/App.h"
#include "game/app/GameData.h"

namespace game {

namespace {

constexpr std::string_view kTemplatePrefix = "machinecar_";

// Key 18, for example, goes to table slot 17 and takes kParts[2], 20 parts. The table is evaluated
// at compile time, so raising kLastKey without extending kParts fails to compile.
constexpr std::array<MachineEntry, MachineCatalogue::kCount> MakeTable() {
    std::array<MachineEntry, MachineCatalogue::kCount> table{};
    constexpr int kParts[] = {10, 10, 20, 25, 30};  // 16, 17, 18, 19, 20
    for (int key = MachineCatalogue::kFirstKey; key <= MachineCatalogue::kLastKey; ++key) {
        MachineEntry& e = table[key - MachineCatalogue::kFirstKey];
        e.key = key;
        if (key <= MachineCatalogue::kLastFromStart) {
            e.obtain = MachineObtain::FromStart;
        } else if (key == MachineCatalogue::kTeachingPresent) {
            e.obtain = MachineObtain::TeachingPresent;
        } else {
            e.obtain = MachineObtain::PartsCollection;
            e.partsNeeded = kParts[key - MachineCatalogue::kFirstCollectable];
        }
    }
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

const std::array<MachineEntry, MachineCatalogue::kCount>& MachineCatalogue::All() { return kTable; }

// The pointer leads into the constant table, so it stays valid and the caller does not own it.
const MachineEntry* MachineCatalogue::Find(int key) { return IsKey(key) ? &kTable[key - kFirstKey] : nullptr; }

int MachineCatalogue::PartsNeeded(int key) {
    const MachineEntry* e = Find(key);
    return e ? e->partsNeeded : 0;
}

std::string MachineCatalogue::TemplateName(int key) { return std::string(kTemplatePrefix) + std::to_string(key); }

std::optional<int> MachineCatalogue::KeyOfTemplate(std::string_view name) {
    if (!name.starts_with(kTemplatePrefix)) return std::nullopt;
    const std::string_view digits = name.substr(kTemplatePrefix.size());
    // Only the spelling TemplateName writes: no sign, no leading zero, no trailing text.
    if (digits.empty() || digits.size() > 2 || digits.front() == '0') return std::nullopt;
    int key = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    // from_chars stops at the first non-digit without an error, so "1x" would parse as 1;
    // comparing the end pointer rejects it. "21" parses completely and is turned down by IsKey.
    if (ec != std::errc{} || end != digits.data() + digits.size() || !IsKey(key)) return std::nullopt;
    return key;
}

MachineState MachineCatalogue::State(int key) {
    if (!IsKey(key)) return MachineState::Locked;
    // A text under the key reads 0 (the store's fallback), so "not a number" is locked too.
    const int stored = GameData::GetMachineLock(key);
    // Both ends read as locked: 0 and 256 are Locked, 2 to 255 are Presented.
    if (stored <= 0 || stored > kLargestState) return MachineState::Locked;
    return stored == 1 ? MachineState::New : MachineState::Presented;
}

// Key 16 needs 10 parts, so a stored 10 reads 10 and a stored 11 reads 0. A key that needs no
// parts gives 0 whatever is stored.
int MachineCatalogue::PartsCollected(int key) {
    const int need = PartsNeeded(key);
    const int stored = GameData::GetMachinePartNumber(key);
    // The collector never stores more than the need: a count outside 0 … need is not the
    // child's, and reads as none rather than as a full set.
    return stored < 0 || stored > need ? 0 : stored;
}

// Walks upwards, so a locked 16 is returned even when 17 is already unlocked.
std::optional<int> MachineCatalogue::NextCollectable() {
    for (int key = kFirstCollectable; key <= kLastKey; ++key)
        if (!IsUnlocked(key)) return key;
    return std::nullopt;
}

// A readable name is returned without asking whether that machine is unlocked; the lock matters
// just for the fallback. The fallback is not written back, so an unreadable name is reported again
// on the next call.
std::optional<int> MachineCatalogue::FreeBattleMachine() {
    const std::string name = GameData::GetFreedom_PlayerMachineName();
    if (name.empty()) return std::nullopt;
    if (auto key = KeyOfTemplate(name)) return key;
    std::optional<int> fallback;
    if (IsUnlocked(kTeachingPresent)) {
        fallback = kTeachingPresent;
    } else {
        // The loop ends at the first unlocked key, which makes it the lowest.
        for (int key = kFirstKey; key <= kLastKey && !fallback; ++key)
            if (IsUnlocked(key)) fallback = key;
    }
    App::LogWarning("The stored free-battle machine \"" + name + "\" names no machine; using " +
                    (fallback ? TemplateName(*fallback) : std::string("none")));
    return fallback;
}

}  // namespace game
