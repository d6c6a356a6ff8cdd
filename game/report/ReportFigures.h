#pragma once
// Every figure the report shows, read from the stored statistics in one place, so that the
// scene, the saved picture and the saved table can never disagree.
//
// Stored counts that cannot be right — below 0, more right answers than answers, a stored
// accuracy outside 0–100 — are read as 0 with one warning naming the key: a damaged store
// never makes the report divide by zero or show more than 100 %.
#include <array>
#include <string>
#include <vector>

namespace game {

struct ReportFigures {
    static constexpr int kIslands = 6;
    static constexpr int kShownBattles = 20;  // the line chart's points

    struct Level {
        int level = 0;  // 5, 10 or 15
        int all = 0, right = 0, accuracy = 0;
    };
    struct Island {
        int all = 0, right = 0, accuracy = 0;
        std::vector<Level> levels;  // 5 and 10; 15 too on islands 2 and 3
        // Box level questions answered, and of them those answered after a hint.
        int boxAnswered = 0, boxHelped = 0;
    };
    std::array<Island, kIslands> islands;
    int freeAll = 0, freeRight = 0, freeAccuracy = 0;
    int freeBattles = 0;  // battles finished, all time
    int firstShown = 0;   // the number of the first battle on the chart (0: none)
    std::vector<int> shownAccuracy;  // the last (up to) 20 battles, oldest first

    // Reads them all now.
    static ReportFigures Read();

    // Whether island `t` (1–6) has a level 15 battle.
    static bool HasLevel15(int t) { return t == 2 || t == 3; }
    // The accuracy of one battle level ("2-10") from its stored counts, checked as above.
    static int LevelAccuracy(const std::string& themeLevel);
    // The accuracy of an island's battles from its stored counts, checked as above.
    static int IslandAccuracy(int t);
    // An island's box level questions answered (`answered`) and answered after a hint
    // (`helped`), checked as above.
    static void BoxHelpCounts(int t, int& helped, int& answered);
    // The chart's shift: from the eleventh battle on, one unit left per battle, at most ten.
    static float LineShift(int battles);
};

}  // namespace game
