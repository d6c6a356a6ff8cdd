/*
 * Turns the counts stored by GameData into the figures the report shows. Each pair of counts
 * passes through CheckCounts before its accuracy is worked out, and stored percentages pass
 * through CheckPercent. Read gathers everything into one value for the report scene and the saved
 * sheet, while the smaller functions serve callers that need a single figure. Nothing is written
 * back to the store; only the copies are corrected.
 */
#include "game/report/ReportFigures.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "game/app/GameData.h"

namespace game {

namespace {

// One warning per key and run: the report is opened often, the log should stay readable.
void Warn(const std::string& key, const std::string& what) {
    // Static, so the set lasts as long as the program runs and is shared by all callers. The key
    // alone decides: a second, different problem under the same key is not logged.
    static std::set<std::string> warned;
    if (warned.insert(key).second) engine::Log::Warning("report: " + key + " " + what + "; shown as 0");
}

// A pair of counts as the report can trust them: both 0 when either is below 0 or right
// exceeds all. `keys` names them for the warning.
void CheckCounts(int& right, int& all, const std::string& rightKey, const std::string& allKey) {
    // The tests run in this order so that one warning names the first problem found. Equal counts
    // and 0 of 0 pass unchanged.
    if (all < 0) Warn(allKey, "is negative (" + std::to_string(all) + ")");
    else if (right < 0) Warn(rightKey, "is negative (" + std::to_string(right) + ")");
    else if (right > all) Warn(rightKey, "is larger than " + allKey + " (" + std::to_string(right) + " > " + std::to_string(all) + ")");
    else return;
    // Both are cleared, not just the bad one, so the pair stays consistent: 5 right of 3 becomes 0
    // of 0, not 3 of 3.
    right = all = 0;
}

int CheckPercent(int p, const std::string& key) {
    if (p >= 0 && p <= 100) return p;
    Warn(key, "is not a percentage (" + std::to_string(p) + ")");
    return 0;
}

}  // namespace

int ReportFigures::LevelAccuracy(const std::string& themeLevel) {
    int right = GameData::GetBasic_DetailRightTopicCount(themeLevel), all = GameData::GetBasic_DetailAllTopicCount(themeLevel);
    // The key strings serve only the warning, but they also decide which warnings are held back as
    // repeats, so they must match those Read builds for the same counts.
    CheckCounts(right, all, "BasicDetailRightTopicCount" + themeLevel, "BasicDetailAllTopicCount" + themeLevel);
    return GameData::Accuracy(right, all);
}

int ReportFigures::IslandAccuracy(int t) {
    int right = GameData::GetBasic_RightTopicCount(t), all = GameData::GetBasic_AllTopicCount(t);
    CheckCounts(right, all, "BasicRightTopicCount" + std::to_string(t), "BasicAllTopicCount" + std::to_string(t));
    return GameData::Accuracy(right, all);
}

void ReportFigures::BoxHelpCounts(int t, int& helped, int& answered) {
    helped = GameData::GetBoxHelpedCount(t);
    answered = GameData::GetBoxAnsweredCount(t);
    CheckCounts(helped, answered, "BoxHelpedCount" + std::to_string(t), "BoxAnsweredCount" + std::to_string(t));
}

// 8 battles give 2, clamped to 0; 13 give -3; 25 give -15, clamped to -10.
float ReportFigures::LineShift(int battles) { return float(std::clamp(10 - battles, -10, 0)); }

ReportFigures ReportFigures::Read() {
    ReportFigures f;
    for (int t = 1; t <= kIslands; ++t) {
        Island& is = f.islands[size_t(t - 1)];
        is.right = GameData::GetBasic_RightTopicCount(t);
        is.all = GameData::GetBasic_AllTopicCount(t);
        CheckCounts(is.right, is.all, "BasicRightTopicCount" + std::to_string(t), "BasicAllTopicCount" + std::to_string(t));
        is.accuracy = GameData::Accuracy(is.right, is.all);
        for (int level : {5, 10, 15}) {
            // Islands without a level 15 get no entry at all, so their levels list has two items
            // instead of a third one showing 0.
            if (level == 15 && !HasLevel15(t)) continue;
            const std::string tl = GameData::ThemeLevel(t, level);
            // Level declares `all` before `right`, so the values must be given in that order; the
            // accuracy stays 0 until the counts are checked.
            Level l{level, GameData::GetBasic_DetailAllTopicCount(tl), GameData::GetBasic_DetailRightTopicCount(tl), 0};
            CheckCounts(l.right, l.all, "BasicDetailRightTopicCount" + tl, "BasicDetailAllTopicCount" + tl);
            l.accuracy = GameData::Accuracy(l.right, l.all);
            is.levels.push_back(l);
        }
        BoxHelpCounts(t, is.boxHelped, is.boxAnswered);
    }
    f.freeAll = GameData::GetFreedom_AllTopicCount();
    f.freeRight = GameData::GetFreedom_RightTopicCount();
    CheckCounts(f.freeRight, f.freeAll, "FreedomRightTopicCount", "FreedomAllTopicCount");
    // This percentage is stored on its own and not worked out from the two counts above, so it
    // needs its own range check.
    f.freeAccuracy = CheckPercent(GameData::GetFreedom_AllAccuracy(), "FreedomAllAccuracy");
    f.freeBattles = GameData::GetFreedom_PKNumber();
    // Must come before the chart's range is worked out, which takes the number of battles as its
    // upper end.
    if (f.freeBattles < 0) {
        Warn("FreedomPKNumber", "is negative (" + std::to_string(f.freeBattles) + ")");
        f.freeBattles = 0;
    }
    if (f.freeBattles >= 1) {
        // Battles are numbered from 1. With 25 finished the first shown is 25 - 20 + 1 = 6, and 6
        // to 25 makes 20 points; with 20 or fewer the chart starts at battle 1.
        f.firstShown = f.freeBattles > kShownBattles ? f.freeBattles - kShownBattles + 1 : 1;
        for (int n = f.firstShown; n <= f.freeBattles; ++n)
            f.shownAccuracy.push_back(CheckPercent(GameData::GetFreedom_OnceAccuracy(n), "FreedomOnceAccuracy" + std::to_string(n)));
    }
    return f;
}

}  // namespace game
