/*
 * Turns typed reads and writes of the child's progress into string keys in the settings store.
 * Each public setter or getter builds its key and goes through GameDataAccess, which looks at the
 * chain of open batches first and at the store only when no batch has touched the key. That chain
 * is the shared state: it starts at openBatch_ and runs outwards through outer_, so a batch takes
 * effect by merely existing. Writes made under a batch reach the store only when it is committed,
 * and through the outermost one when batches are nested.
 */
#include "game/app/GameData.h"

#include <chrono>
#include <cstdlib>
#include <set>

#include "engine/core/Log.h"

#include "engine/storage/Settings.h"

namespace game {

namespace {

// The prefixes are the saved format: after a change to one, the values under the old key are no
// longer found and read as 0 or empty.
std::string Key(const char* prefix, int suffix) { return prefix + std::to_string(suffix); }
std::string Key(const char* prefix, std::string_view suffix) { return std::string(prefix).append(suffix); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Reads and writes of every operation, through the open batch when there is one.
struct GameDataAccess {
    // The change the open batches hold for `key`, innermost first; null when none touches it.
    static const std::optional<engine::SettingValue>* Pending(std::string_view key) {
        // An inner change hides an outer one, and both hide the store. With 3 stored, 4 set in the
        // outer batch and 5 in the inner one, 5 is read; if the inner batch is dropped, 4 is read
        // again.
        for (auto* b = GameData::openBatch_; b; b = b->outer_)
            if (const auto* change = b->changes_.Find(key)) return change;
        return nullptr;
    }
    static int GetInt(const std::string& key) {
        if (const auto* change = Pending(key)) {
            // An entry without a value, or with a text in it, still answers for the key: it reads
            // as 0 and the store is not asked.
            const auto* v = *change ? std::get_if<std::int32_t>(&**change) : nullptr;
            return v ? *v : 0;
        }
        auto& store = GameData::Store();
        // With 0 as the default, a stored 0, a missing key and a text all look the same. The test
        // below asks again with 1: a real 0 stays 0, the other two give 1, and HasKey then tells
        // the text from the missing key.
        const std::int32_t v = store.GetInt(key, 0);
        // A text where a number belongs (a hand-edited or damaged store) reads as 0, as a
        // missing key does; say so once per key, so the cause can be found.
        if (v == 0 && store.GetInt(key, 1) == 1 && store.HasKey(key)) {
            // Lives for the whole run; insert reports true only for a key not yet in it, which
            // limits the warning to one per key.
            static std::set<std::string, std::less<>> warned;
            if (warned.insert(key).second)
                engine::Log::Warning("settings key " + key + " holds a text where a number belongs; read as 0");
        }
        return v;
    }
    static std::string GetString(const std::string& key) {
        if (const auto* change = Pending(key)) {
            const auto* v = *change ? std::get_if<std::string>(&**change) : nullptr;
            return v ? *v : std::string();
        }
        return GameData::Store().GetString(key, "");
    }
    // Writes go to the innermost batch alone. Outer batches receive them only when that one
    // commits, so dropping it leaves theirs untouched.
    static void SetInt(const std::string& key, int v) {
        if (auto* b = GameData::openBatch_) b->changes_.SetInt(key, v);
        else GameData::Store().SetInt(key, v);
    }
    static void SetString(const std::string& key, std::string_view v) {
        if (auto* b = GameData::openBatch_) b->changes_.SetString(key, v);
        else GameData::Store().SetString(key, v);
    }
};

namespace {

// Free functions cannot reach the private batch chain. GameDataAccess is a friend of GameData and
// of Batch, so these short forms go through it.
int GetInt(const std::string& key) { return GameDataAccess::GetInt(key); }
void SetInt(const std::string& key, int v) { GameDataAccess::SetInt(key, v); }
bool GetBool(const std::string& key) { return GetInt(key) == 1; }
void SetBool(const std::string& key, bool v) { SetInt(key, v ? 1 : 0); }

}  // namespace

// The previous head must be saved in outer_ before this batch takes its place. The chain holds the
// batch's address, which is why a batch cannot be copied.
GameData::Batch::Batch() : outer_(GameData::openBatch_) { GameData::openBatch_ = this; }

// After a Commit this does nothing. Without one it unlinks the batch, and the changes vanish with
// the object.
GameData::Batch::~Batch() { Close(); }

void GameData::Batch::Close() {
    if (!open_) return;
    // Also read by an inner batch whose outer_ still points here: it tells that batch not to hand
    // its changes to one that has ended.
    open_ = false;
    // Batches end in the reverse order of their opening; unlink this one wherever it stands,
    // so that one ended out of turn cannot leave a dangling link behind.
    for (Batch** link = &GameData::openBatch_; *link; link = &(*link)->outer_) {
        // The link is either openBatch_ itself or some batch's outer_, so one assignment serves
        // both. With A, B and C opened in that order, closing B makes C's outer_ point to A, and C
        // later merges into A.
        if (*link == this) {
            *link = outer_;
            break;
        }
    }
}

bool GameData::Batch::Commit() {
    // A second call has nothing left to store; its true says nothing about how the first one
    // ended.
    if (!open_) return true;
    // Closing comes first, so that the batch is out of the chain whatever the store answers and
    // later setters no longer write into it.
    Close();
    // With no outer batch, or one that has already ended, the changes go straight to the store.
    if (outer_ && outer_->open_) {
        outer_->changes_.Merge(changes_);
        return true;
    }
    return GameData::Store().Commit(changes_);
}

engine::Settings& GameData::Store() { return engine::Settings::Get(); }

// The hyphen keeps the pairs apart: without it, 1 with 12 and 11 with 2 would both give "112" and
// share their statistics.
std::string GameData::ThemeLevel(int themeKey, int levelNum) {
    return std::to_string(themeKey) + "-" + std::to_string(levelNum);
}

int GameData::Accuracy(int right, int all) {
    if (all == 0) return 0;
    // In 64 bits: right × 1000 overflows 32 bits from about two million answers on.
    const long long q = static_cast<long long>(right) * 1000 / all;
    // q × 0.1 to the nearest integer, halves to even, done on the integer q so that no
    // binary rounding of 0.1 can move an exact half.
    const long long mag = std::llabs(q);
    // Whole percent and the tenth left over. 2 of 3 gives q = 666, so 66 and 6, rounded up to 67.
    // 3 of 8 gives 375, so 37 and 5: an exact half beside an odd number, which goes up to 38.
    long long whole = mag / 10;
    const long long tenth = mag % 10;
    // Digits the division dropped play no part: 1 of 39 gives q = 25, which counts as an exact
    // half and stays at 2.
    if (tenth > 5 || (tenth == 5 && whole % 2 == 1)) ++whole;
    return static_cast<int>(q < 0 ? -whole : whole);
}

int GameData::GetRateInterval() { return GetInt("RateInterval"); }
void GameData::SetRateInterval(int visits) { SetInt("RateInterval", visits); }
int GameData::GetCenterRateInterval() { return GetInt("CenterRateInterval"); }
void GameData::SetCenterRateInterval(int visits) { SetInt("CenterRateInterval", visits); }

void GameData::SetEnterGameNumber(int enterNumber) { SetInt("EnterGameNum", enterNumber); }
int GameData::GetEnterGameNumber() { return GetInt("EnterGameNum"); }

void GameData::SetBoxSceneTheme(int themeNum) { SetInt("BoxSceneTheme", themeNum); }
// A missing key reads 0 and so becomes 1, the first theme. Only the result is corrected: a stored
// 9 reads as 6 but stays 9 in the store.
int GameData::GetBoxSceneTheme() { return Clamp(GetInt("BoxSceneTheme"), 1, 6); }
void GameData::SetBoxThemeLevel(int levelNum) { SetInt("BoxThemeLevel", levelNum); }
int GameData::GetBoxThemeLevel() { return Clamp(GetInt("BoxThemeLevel"), 1, 15); }

void GameData::SetBoolAddMaxThemeLevel(int themeKey, bool isAdd) { SetBool(Key("AddMaxThemeLevel", themeKey), isAdd); }
bool GameData::GetBoolAddMaxThemeLevel(int themeKey) { return GetBool(Key("AddMaxThemeLevel", themeKey)); }
void GameData::SetMaxBoxThemeLevel(int themeKey, int levelNum) { SetInt(Key("MaxBoxThemeLevel", themeKey), levelNum); }
int GameData::GetMaxBoxThemeLevel(int themeKey) { return Clamp(GetInt(Key("MaxBoxThemeLevel", themeKey)), 1, 15); }

// Stores the total it is given and adds nothing. To count up, read, add and write back, inside one
// batch when the right answers must stay in step with it.
void GameData::SetBasic_AllTopicCount(int themeKey, int allTopicCount) {
    SetInt(Key("BasicAllTopicCount", themeKey), allTopicCount);
}
int GameData::GetBasic_AllTopicCount(int themeKey) { return GetInt(Key("BasicAllTopicCount", themeKey)); }
void GameData::SetBasic_RightTopicCount(int themeKey, int rightTopicCount) {
    SetInt(Key("BasicRightTopicCount", themeKey), rightTopicCount);
}
int GameData::GetBasic_RightTopicCount(int themeKey) { return GetInt(Key("BasicRightTopicCount", themeKey)); }
// Volumes are stored as 1 + the volume, so that a store without the key reads 8.
void GameData::SetMusicVolume(int volume) { SetInt("MusicVolume", 1 + Clamp(volume, 0, 10)); }
// Volume 0 is stored as 1, which keeps silence distinct from a missing key. A stored 4 reads as 3,
// and anything above 11 reads as 10.
int GameData::GetMusicVolume() { const int v = GetInt("MusicVolume"); return v <= 0 ? 8 : Clamp(v - 1, 0, 10); }
void GameData::SetEffectsVolume(int volume) { SetInt("EffectsVolume", 1 + Clamp(volume, 0, 10)); }
int GameData::GetEffectsVolume() { const int v = GetInt("EffectsVolume"); return v <= 0 ? 8 : Clamp(v - 1, 0, 10); }
// The key holds the opposite of the setting, so that a store without it reads false here and the
// voices are on.
void GameData::SetVoicesOn(bool on) { SetBool("VoicesOff", !on); }
bool GameData::GetVoicesOn() { return !GetBool("VoicesOff"); }
void GameData::SetLanguageChoice(std::string_view code) { GameDataAccess::SetString("LanguageChoice", code); }
std::string GameData::GetLanguageChoice() { return GameDataAccess::GetString("LanguageChoice"); }

void GameData::SetMapSwipeSeen(bool seen) { SetBool("MapSwipeSeen", seen); }
bool GameData::GetMapSwipeSeen() { return GetBool("MapSwipeSeen"); }

void GameData::SetBoxHintsUsed(std::string_view themeLevel, int hints) { SetInt(Key("BoxHintsUsed", themeLevel), hints); }
int GameData::GetBoxHintsUsed(std::string_view themeLevel) { return GetInt(Key("BoxHintsUsed", themeLevel)); }
// The level suffix arrives already joined, such as "2-7"; question 3 makes it "2-7-3".
void GameData::SetBoxQuestionHints(std::string_view themeLevel, int question, int hints) {
    SetInt(Key("BoxQuestionHints", std::string(themeLevel) + "-" + std::to_string(question)), hints);
}
int GameData::GetBoxQuestionHints(std::string_view themeLevel, int question) {
    return GetInt(Key("BoxQuestionHints", std::string(themeLevel) + "-" + std::to_string(question)));
}
void GameData::SetBoxAnsweredCount(int themeKey, int answered) { SetInt(Key("BoxAnsweredCount", themeKey), answered); }
int GameData::GetBoxAnsweredCount(int themeKey) { return GetInt(Key("BoxAnsweredCount", themeKey)); }
void GameData::SetBoxHelpedCount(int themeKey, int helped) { SetInt(Key("BoxHelpedCount", themeKey), helped); }
int GameData::GetBoxHelpedCount(int themeKey) { return GetInt(Key("BoxHelpedCount", themeKey)); }
void GameData::SetMissingAddendGuideSeen(bool seen) { SetBool("MissingAddendGuideSeen", seen); }
bool GameData::GetMissingAddendGuideSeen() { return GetBool("MissingAddendGuideSeen"); }

void GameData::SetBasic_DetailAllTopicCount(std::string_view themeLevel, int allTopicCount) {
    SetInt(Key("BasicDetailAllTopicCount", themeLevel), allTopicCount);
}
int GameData::GetBasic_DetailAllTopicCount(std::string_view themeLevel) {
    return GetInt(Key("BasicDetailAllTopicCount", themeLevel));
}
void GameData::SetBasic_DetailRightTopicCount(std::string_view themeLevel, int rightTopicCount) {
    SetInt(Key("BasicDetailRightTopicCount", themeLevel), rightTopicCount);
}
int GameData::GetBasic_DetailRightTopicCount(std::string_view themeLevel) {
    return GetInt(Key("BasicDetailRightTopicCount", themeLevel));
}
void GameData::SetBasicBool_IsPlay(int themeKey, bool isPlay) { SetBool(Key("BasicBoolIsPlay", themeKey), isPlay); }
bool GameData::GetBasicBool_IsPlay(int themeKey) { return GetBool(Key("BasicBoolIsPlay", themeKey)); }

void GameData::SetFreedom_PlayerMachineName(std::string_view machineName) {
    GameDataAccess::SetString("FreedomPlayerMachineName", machineName);
}
std::string GameData::GetFreedom_PlayerMachineName() { return GameDataAccess::GetString("FreedomPlayerMachineName"); }
void GameData::SetFreedom_AllTopicCount(int allTopicCount) { SetInt("FreedomAllTopicCount", allTopicCount); }
int GameData::GetFreedom_AllTopicCount() { return GetInt("FreedomAllTopicCount"); }
void GameData::SetFreedom_RightTopicCount(int rightTopicCount) { SetInt("FreedomRightTopicCount", rightTopicCount); }
int GameData::GetFreedom_RightTopicCount() { return GetInt("FreedomRightTopicCount"); }
// Kept as passed: nothing here works it out from the two counts above, so whoever changes those
// must store it anew.
void GameData::SetFreedom_AllAccuracy(int pkAccuracy) { SetInt("FreedomAllAccuracy", pkAccuracy); }
int GameData::GetFreedom_AllAccuracy() { return GetInt("FreedomAllAccuracy"); }
void GameData::SetFreedom_PKNumber(int pkNumber) { SetInt("FreedomPKNumber", pkNumber); }
int GameData::GetFreedom_PKNumber() { return GetInt("FreedomPKNumber"); }
void GameData::SetFreedom_OnceAccuracy(int pKNumberKey, int pkAccuracy) {
    SetInt(Key("FreedomOnceAccuracy", pKNumberKey), pkAccuracy);
}
int GameData::GetFreedom_OnceAccuracy(int pKNumberKey) { return GetInt(Key("FreedomOnceAccuracy", pKNumberKey)); }

void GameData::SetMachineLock(int machineKey, int lockNumber) { SetInt(Key("MachineLock", machineKey), lockNumber); }
int GameData::GetMachineLock(int machineKey) { return GetInt(Key("MachineLock", machineKey)); }
void GameData::SetMachinePartNumber(int machineKey, int partNumber) {
    SetInt(Key("MachinePartNumber", machineKey), partNumber);
}
int GameData::GetMachinePartNumber(int machineKey) { return GetInt(Key("MachinePartNumber", machineKey)); }

void GameData::SetFactRecords(std::string_view records) { GameDataAccess::SetString("FactRecords", records); }
std::string GameData::GetFactRecords() { return GameDataAccess::GetString("FactRecords"); }
void GameData::SetPractiseMissed(bool on) { SetBool("PractiseMissed", on); }
bool GameData::GetPractiseMissed() { return GetBool("PractiseMissed"); }

int GameData::Today() {
    // An empty function tests false, which is how SetClock({}) leads back to the system clock.
    if (clock_) return clock_();
    using namespace std::chrono;
    // The cast drops the part of a day: 36 hours after the epoch is day 1. The number changes at
    // midnight UTC, whatever the device's time zone.
    return int(duration_cast<days>(system_clock::now().time_since_epoch()).count());
}
void GameData::SetClock(std::function<int()> clock) { clock_ = std::move(clock); }

void GameData::UnlockAllMachine() {
    // Machines 1-14 open together: a kill part-way must not leave some of them locked.
    Batch batch;
    // The test keeps a machine that has moved past 1 from falling back: states 0, 1 and 2 become
    // 1, 1 and 2. A machine with no key reads 0 and is opened too.
    for (int key = 1; key <= 14; ++key)
        if (GetMachineLock(key) <= 0) SetMachineLock(key, 1);
    // Without this call the destructor would forget all the writes. Under a caller's own batch
    // they only join that one and wait for its Commit.
    batch.Commit();
}

}  // namespace game
