#pragma once
// The child's progress and statistics: the one place that names the settings keys.
//
// Keys are a fixed prefix and, where a table needs one, a suffix: a number in decimal
// (MachineLock7, BasicAllTopicCount3) or, for one battle level, island "-" level
// (BasicDetailAllTopicCount2-10). A missing integer reads 0, a missing text reads empty;
// booleans are stored as 1 or 0 and read true only for 1. Setters write through at once.
// Only GetBoxSceneTheme, GetBoxThemeLevel and GetMaxBoxThemeLevel correct what they read;
// every other getter returns the stored value as it is.
//
// Progress that belongs together is stored together: open a GameData::Batch, call the
// setters as usual, and Commit. A kill at any moment then leaves all of it or none of it.
//
//     GameData::Batch batch;
//     GameData::SetEnterGameNumber(1);
//     GameData::SetMachineLock(15, 1);
//     batch.Commit();
//
// Three values hand data from one scene to the next and are never stored.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

#include "engine/storage/Settings.h"

namespace game {

struct GameDataAccess;

class GameData {
public:
    // While a batch is open, every setter writes into it instead of the store, and every
    // getter sees what it holds (so read, add and write back works inside one). Commit stores
    // it all in one durable step; a batch that ends without Commit is forgotten. A batch
    // opened inside another joins it: its Commit hands its writes to the outer one, which
    // stores them with its own.
    //
    // Open, fill and commit a batch in one step of the game: never keep one across a wait of
    // a sequence, where other code would write into it.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // True once stored (or handed to the outer batch); false, with an error line, when
        // the device refused: then nothing of it is stored, though it all holds for this run.
        // The batch is closed afterwards: later setters write to the store (or outer batch).
        bool Commit();

    private:
        friend class GameData;
        friend struct GameDataAccess;
        void Close();
        engine::SettingsBatch changes_;
        Batch* outer_ = nullptr;
        bool open_ = true;
    };

    // The store behind every operation, opened on first use (engine::Settings::Get; tests
    // install a temporary folder or the in-memory twin there).
    static engine::Settings& Store();

    // "island-level", the suffix of the per-level battle statistics: ThemeLevel(2, 10) == "2-10".
    static std::string ThemeLevel(int themeKey, int levelNum);

    // The accuracy rule of every percentage in the game: 0 when nothing was answered;
    // otherwise q = right × 1000 / all (integer division), and q × 0.1 rounded to the nearest
    // integer, an exact half to the even neighbour (2 of 3 → 67, 1 of 8 → 12).
    static int Accuracy(int right, int all);

    // The rating prompts' visit counters: the character prompt's and the dialog's.
    static int GetRateInterval();
    static void SetRateInterval(int visits);
    static int GetCenterRateInterval();
    static void SetCenterRateInterval(int visits);

    static void SetEnterGameNumber(int enterNumber);
    static int GetEnterGameNumber();

    static void SetBoxSceneTheme(int themeNum);
    static int GetBoxSceneTheme();  // 1–6
    static void SetBoxThemeLevel(int levelNum);
    static int GetBoxThemeLevel();  // 1–15

    static void SetBoolAddMaxThemeLevel(int themeKey, bool isAdd);
    static bool GetBoolAddMaxThemeLevel(int themeKey);
    static void SetMaxBoxThemeLevel(int themeKey, int levelNum);
    static int GetMaxBoxThemeLevel(int themeKey);  // 1–15

    static void SetBasic_AllTopicCount(int themeKey, int allTopicCount);
    static int GetBasic_AllTopicCount(int themeKey);
    static void SetBasic_RightTopicCount(int themeKey, int rightTopicCount);
    static int GetBasic_RightTopicCount(int themeKey);
    static void SetBasic_DetailAllTopicCount(std::string_view themeLevel, int allTopicCount);
    static int GetBasic_DetailAllTopicCount(std::string_view themeLevel);
    static void SetBasic_DetailRightTopicCount(std::string_view themeLevel, int rightTopicCount);
    static int GetBasic_DetailRightTopicCount(std::string_view themeLevel);
    static void SetBasicBool_IsPlay(int themeKey, bool isPlay);
    static bool GetBasicBool_IsPlay(int themeKey);

    // The grown-up's settings: music and effects volume (0–10, 8 unless set), voices on, and
    // the language ("" for the device's, else "en", "zh-Hans", "zh-Hant", "ja", "ko").
    static void SetMusicVolume(int volume);
    static int GetMusicVolume();
    static void SetEffectsVolume(int volume);
    static int GetEffectsVolume();
    static void SetVoicesOn(bool on);
    static bool GetVoicesOn();
    static void SetLanguageChoice(std::string_view code);
    static std::string GetLanguageChoice();

    // Whether the child has once swiped the island map (its first visits show a swipe cue).
    static void SetMapSwipeSeen(bool seen);
    static bool GetMapSwipeSeen();

    // Finger-guide hints a box level ("island-level") needed in its last play, as far as the
    // child got: stored with every answered question.
    static void SetBoxHintsUsed(std::string_view themeLevel, int hints);
    static int GetBoxHintsUsed(std::string_view themeLevel);
    // The hints one question (1-5) of a box level needed when it was last answered
    // (BoxQuestionHints2-7-3: island 2, level 7, question 3).
    static void SetBoxQuestionHints(std::string_view themeLevel, int question, int hints);
    static int GetBoxQuestionHints(std::string_view themeLevel, int question);
    // An island's box level questions for the report, all time: answered, and answered after
    // at least one hint.
    static void SetBoxAnsweredCount(int themeKey, int answered);
    static int GetBoxAnsweredCount(int themeKey);
    static void SetBoxHelpedCount(int themeKey, int helped);
    static int GetBoxHelpedCount(int themeKey);
    // Whether the child has once been shown, move by move, how a question with boxes already
    // on the cart is answered (the first such question shows it).
    static void SetMissingAddendGuideSeen(bool seen);
    static bool GetMissingAddendGuideSeen();

    static void SetFreedom_PlayerMachineName(std::string_view machineName);
    static std::string GetFreedom_PlayerMachineName();
    static void SetFreedom_AllTopicCount(int allTopicCount);
    static int GetFreedom_AllTopicCount();
    static void SetFreedom_RightTopicCount(int rightTopicCount);
    static int GetFreedom_RightTopicCount();
    static void SetFreedom_AllAccuracy(int pkAccuracy);
    static int GetFreedom_AllAccuracy();
    static void SetFreedom_PKNumber(int pkNumber);
    static int GetFreedom_PKNumber();
    static void SetFreedom_OnceAccuracy(int pKNumberKey, int pkAccuracy);
    static int GetFreedom_OnceAccuracy(int pKNumberKey);

    static void SetMachineLock(int machineKey, int lockNumber);
    static int GetMachineLock(int machineKey);
    static void SetMachinePartNumber(int machineKey, int partNumber);
    static int GetMachinePartNumber(int machineKey);

    // The record of every fact the child has answered in battles (FactBook reads and writes it;
    // one text, so a battle's answers are stored with its statistics in one batch).
    static void SetFactRecords(std::string_view records);
    static std::string GetFactRecords();
    // The report's switch "practise what was missed": off until a grown-up turns it on.
    static void SetPractiseMissed(bool on);
    static bool GetPractiseMissed();

    // Today as a day number (days since 1970-01-01 in UTC): the one clock of the facts'
    // review. Tests and headless runs set their own clock, so that what they see does not
    // depend on the date; SetClock({}) brings back the device's.
    static int Today();
    static void SetClock(std::function<int()> clock);

    // Opens machines 1–14 that are still locked (state 0 or less) as "unlocked, not yet
    // presented" (1); machines already at 1 or more, and 15–20, are left alone.
    static void UnlockAllMachine();

    // Hand-over values, lost when the application quits.
    // For each of the 5 questions of the box level just played, the local positions of the
    // boxes loaded onto the cart (box level → machine assembly).
    inline static std::array<std::vector<engine::Vec2>, 5> MathBoxesLocalPosition{};
    // The player's machine template for the island battle about to start (level button → battle).
    inline static std::string PlayerMachineName;
    // The machine tapped in the garage (garage → machine selection, which clears it).
    inline static std::string carPortMachineName;

private:
    friend class Batch;
    friend struct GameDataAccess;
    inline static Batch* openBatch_ = nullptr;  // the innermost open batch, if any
    inline static std::function<int()> clock_;   // empty: the device's clock
};

}  // namespace game
