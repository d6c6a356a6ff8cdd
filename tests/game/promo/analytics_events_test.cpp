// The analytics event texts, byte for byte: the reports are keyed by them, so a text that
// changes (a dropped underscore, a number padded) splits one event's history in two.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/promo/AnalyticsEvents.h"

namespace {

using namespace game;

TEST(AnalyticsEvents, EveryTextIsTheOneTheReportsKnow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {events::EnterScene("title"), "Enter_title"},
        {events::ExitScene("selectlevel"), "Exit_selectlevel"},
        {events::EnterBoxLevel(3, 12), "进入岛屿_3_箱子关卡_12"},
        {events::ExitBoxLevel(6, 1), "退出岛屿_6_箱子关卡_1"},
        {events::EnterIslandBattle(2, 15), "进入岛屿_2_对战关卡_15"},
        {events::ExitIslandBattle(1, 5), "退出岛屿_1_对战关卡_5"},
        {events::EnterAssembly(4, 2, 3), "进入岛屿_4_车2_组装3"},
        {events::ExitAssembly(5, 3, 4), "退出岛屿_5_车3_组装4"},
        {events::EnterFreeBattle("pkscenefreedom_2"), "进入_pkscenefreedom_2"},
        {events::FreeBattleBout("pkscenefreedom_2", 3), "pkscenefreedom_2对战_3"},
        {events::ExitFreeBattle("pkscenefreedom_5"), "退出_pkscenefreedom_5"},
        {events::PromotedAppTap("Number Train"), "onclick_Number Train"},
    };
    for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
}

}  // namespace
