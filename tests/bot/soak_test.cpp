// The soak (`make soak`, never in the everyday tests): 10,000 box questions and 1,000 battles,
// island and free, played by the bot in one run of the game, with the resident memory printed
// every 100 questions and every 10 battles. Under the sanitizers any memory error ends the run
// and a leak fails it at exit; the curve shows whether memory stays flat.
// TI_SOAK_QUESTIONS and TI_SOAK_BATTLES set other counts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "bot/PlayBot.h"
#include "engine/platform/Report.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int Count(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::max(1, std::atoi(v)) : fallback;
}

struct Curve {
    const char* what;
    std::vector<std::pair<int, double>> points;
    void Add(int n) {
        points.emplace_back(n, ResidentMegabytes());
        std::printf("[soak] %s %d: resident %.1f MB\n", what, n, points.back().second);
        std::fflush(stdout);
    }
    void Summary() const {
        if (points.empty()) return;
        double max = 0;
        for (auto& p : points) max = std::max(max, p.second);
        std::printf("[soak] %s curve: first %.1f MB, last %.1f MB, max %.1f MB (%zu points)\n", what, points.front().second,
                    points.back().second, max, points.size());
    }
};

TEST(Soak, DISABLED_TenThousandBoxQuestionsAndAThousandBattles) {
    const int questions = Count("TI_SOAK_QUESTIONS", 10000), battles = Count("TI_SOAK_BATTLES", 1000);
    const fs::path data = testing_support::MakeTempDir("ti-soak");
    bot::Plan plan;
    plan.islands = {1, 2, 3, 4, 5, 6};
    bot::PlayBot b(plan, data, fs::absolute(testing_support::BuiltAssets()));
    ASSERT_TRUE(b.Open());
    engine::RunReport::Stop();  // the run's report keeps every sound: it would grow with the soak
    Curve q{"questions", {}}, f{"battles", {}};
    b.afterQuestion = [&] {
        if (b.tally().boxQuestions % 100 == 0) q.Add(b.tally().boxQuestions);
    };
    int fought = 0;
    b.afterBattle = [&] {
        if (++fought % 10 == 0) f.Add(fought);
    };
    ASSERT_TRUE(b.ToMenu()) << b.problems().front();
    // The box levels of every island in turn, over and over (the first round opens them); after
    // every second box level a battle, island and free ones taking turns.
    std::vector<std::pair<int, int>> boxLevels, battleLevels;
    for (int island = 1; island <= 6; ++island)
        for (int level = 1; level <= 14; ++level) (level % 5 ? boxLevels : battleLevels).emplace_back(island, level);
    size_t nextBox = 0, nextBattle = 0;
    bool free = false, garageSeen = false;
    while (b.tally().boxQuestions < questions || fought < battles) {
        for (int i = 0; i < 2 && b.tally().boxQuestions < questions; ++i) {
            auto [island, level] = boxLevels[nextBox++ % boxLevels.size()];
            ASSERT_TRUE(b.PlayLevel(island, level)) << b.problems().front();
        }
        if (fought >= battles) continue;
        if (free) {
            if (!garageSeen) {
                ASSERT_TRUE(b.Garage(true)) << b.problems().front();  // the garage opens the machines
                garageSeen = true;
            } else {
                ASSERT_TRUE(b.ToSelection()) << b.problems().front();
            }
            ASSERT_TRUE(b.FreeBattle()) << b.problems().front();
            ASSERT_TRUE(b.Home()) << b.problems().front();
            ASSERT_TRUE(b.UntilScene({"selectgame"}, 20)) << b.problems().front();
        } else {
            // A battle level opens once the box level before it is done; until then the next box level.
            auto [island, level] = battleLevels[nextBattle % battleLevels.size()];
            if (game::GameData::GetMaxBoxThemeLevel(island) > level) {
                ++nextBattle;
                ASSERT_TRUE(b.PlayLevel(island, level)) << b.problems().front();
            }
        }
        free = !free;
    }
    EXPECT_EQ(b.LoggedProblems(), "");
    q.Summary();
    f.Summary();
    b.Close();
    std::error_code ec;
    fs::remove_all(data, ec);
}

}  // namespace
