// The promotion's configuration as it comes from a server, the apps chosen from it, the
// addresses that may leave the game and the pauses between attempts.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "game/promo/AdMessage.h"

namespace {

using game::AdMessage;
using game::PromoStore;

// Feeds promotion configurations to the parser and checks which apps are chosen, which addresses
// may be opened and how long retries wait. Item and Config build a complete, valid document in
// memory, and each test changes only the part it is about. Parse turns that into an AdMessage,
// which ChooseApps reads together with a store and the game's own id. Address checks and retry
// pauses stand apart and use no configuration.
nlohmann::json Item(int id, bool random = true, const std::string& google = "https://play.example/app") {
    return {{"AppID", id},
            {"Name", "app" + std::to_string(id)},
            {"SortID", id},
            {"RandomAd", random},
            {"IcoName", ""},
            {"AppleAdd", ""},
            {"GoogleAdd", google},
            {"AmazonAdd", ""},
            {"HuaWeiAdd", "appmarket://details?id=" + std::to_string(id)},
            {"OthersAdd", ""},
            {"TitleButtonTexNameEn", "btn_en"},
            {"TitleButtonTexNameCn", "btn_cn"},
            {"BigAdTexNameEn", "big_en"},
            {"BigAdTexNameCn", "big_cn"},
            {"BigAdTexHeightEn", 400},
            {"BigAdTexHeightCn", 420}};
}

// Type 0 uses the store's fixed list, while 1 and 2 draw from the items at random. One maximum
// serves every store except Others, which stays at 0, and only Google's list can be filled.
nlohmann::json Config(int type, std::vector<nlohmann::json> items, std::vector<int> googleList = {}, int maxNum = 3) {
    return {{"Type", type},
            {"BGColor", {{"r", 10}, {"g", 20}, {"b", 30}, {"a", 0}}},
            {"AppMaxNum", maxNum},
            {"GoogleMaxNum", maxNum},
            {"AmazonMaxNum", maxNum},
            {"HuaWeiMaxNum", maxNum},
            {"OthersMaxNum", 0},
            {"GoogleList", googleList},
            {"AppleList", nlohmann::json::array()},
            {"AmazonList", nlohmann::json::array()},
            {"HuaWeiList", nlohmann::json::array()},
            {"OthersList", nlohmann::json::array()},
            {"ADItemMessages", items}};
}

AdMessage Parse(const nlohmann::json& j) {
    std::string error;
    auto m = game::ParseAdMessage(j.dump(), error);
    // A soft check, because a fatal one cannot be used in a function that returns a value. On
    // failure the empty message lets the test go on without reading an empty optional.
    EXPECT_TRUE(m) << error;
    return m ? *m : AdMessage{};
}

// The game's own id, kept apart from the other ids used here so that its absence from a list can
// be checked.
constexpr int kOwn = 20;

TEST(AdChoice, RandomModeDropsTheGameThenTrimsAtRandomAndAdvertisesTheFirst) {
    // Five items less the game itself leave four, and the maximum of 3 forces exactly one of them
    // out.
    const AdMessage m = Parse(Config(1, {Item(3), Item(kOwn), Item(5), Item(7), Item(9)}));
    std::set<int> dropped;
    std::set<int> firsts;
    // Fixed seeds make the run repeatable. With an even draw, one given app would survive all 60
    // trims with a chance of 0.75 to the power 60, about 3 in 100 million.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        engine::Random::Seed(seed);
        const game::AdChoice c = game::ChooseApps(m, PromoStore::Google, kOwn);
        ASSERT_EQ(c.list.size(), 3u);
        EXPECT_EQ(std::count(c.list.begin(), c.list.end(), kOwn), 0);
        // A set drops duplicates, so three entries here mean three different apps in the list.
        std::set<int> kept(c.list.begin(), c.list.end());
        ASSERT_EQ(kept.size(), 3u) << "no app twice";
        for (int id : {3, 5, 7, 9})
            if (!kept.count(id)) dropped.insert(id);
        ASSERT_TRUE(c.chosen);
        EXPECT_EQ(*c.chosen, c.list.front());
        firsts.insert(c.list.front());
    }
    EXPECT_EQ(dropped, (std::set<int>{3, 5, 7, 9})) << "any of the four may be the one dropped";
    EXPECT_EQ(firsts.size(), 4u) << "the shuffle puts any of them first";
}

TEST(AdChoice, RandomModeTakesOnlyAppsMarkedRandomAndSoldInTheStore) {
    // Each item tests one condition: 3 is not marked random, 5 has no Google address, and only 7
    // meets both.
    const AdMessage m = Parse(Config(2, {Item(3, false), Item(5, true, ""), Item(7)}));
    engine::Random::Seed(4);
    const auto google = game::ChooseApps(m, PromoStore::Google, kOwn);
    EXPECT_EQ(google.list, std::vector<int>{7});
    EXPECT_EQ(google.chosen, 7);
    // Item leaves the Amazon address empty, so even app 7 is out for that store.
    EXPECT_TRUE(game::ChooseApps(m, PromoStore::Amazon, kOwn).list.empty()) << "no Amazon addresses";
    const AdMessage none = Parse(Config(1, {Item(3), Item(7)}, {}, 0));
    EXPECT_FALSE(game::ChooseApps(none, PromoStore::Google, kOwn).chosen) << "a maximum of 0 shows nothing";
    // A server's huge maximum keeps every app and costs no more than a small one.
    const AdMessage huge = Parse(Config(1, {Item(3), Item(7)}, {}, INT32_MAX));
    EXPECT_EQ(game::ChooseApps(huge, PromoStore::Google, kOwn).list.size(), 2u);
}

TEST(AdChoice, FixedModeSkipsTheGameItselfAndAListOfOnlyTheGameShowsNothing) {
    struct Case {
        std::vector<int> list;
        std::optional<int> chosen;
    } cases[] = {
        {{kOwn, 7, 9}, 7}, {{7, kOwn}, 7}, {{kOwn}, std::nullopt}, {{kOwn, kOwn}, std::nullopt}, {{}, std::nullopt}, {{9}, 9},
    };
    for (const auto& c : cases) {
        // The list repeats and reorders ids that exist as items, so the only reason to pass one
        // over is that it is the game itself. For {7, 20} the answer is 7; for {20, 20} the search
        // must run off the end and choose nothing.
        const AdMessage m = Parse(Config(0, {Item(7), Item(9), Item(kOwn)}, c.list));
        const auto choice = game::ChooseApps(m, PromoStore::Google, kOwn);
        EXPECT_EQ(choice.chosen, c.chosen) << nlohmann::json(c.list).dump();
        // Skipping the game affects only the chosen app, and the list keeps its own entry.
        EXPECT_EQ(choice.list, c.list) << "the panel shows the store's list as it stands";
    }
}

TEST(AdConfig, AFaultyFileIsRefusedWholeNamingTheMember) {
    // Each call starts from a new valid document and applies one change, so a refusal can come
    // only from that change.
    auto bad = [](auto change) {
        nlohmann::json j = Config(1, {Item(3), Item(5)}, {3});
        change(j);
        return j.dump();
    };
    // The faults cover a wrong type, a missing member, a bad list entry and numbers out of range.
    // 4294967296 is 2 to the power 32, which would turn into 0 if it were simply cut to 32 bits.
    struct Case {
        std::string text, names;
    } cases[] = {
        {"<html>502 Bad Gateway</html>", "not JSON"},
        {"[1, 2]", "object"},
        {bad([](auto& j) { j["Type"] = "1"; }), "Type"},
        {bad([](auto& j) { j.erase("ADItemMessages"); }), "ADItemMessages: missing"},
        {bad([](auto& j) { j["ADItemMessages"] = 5; }), "ADItemMessages"},
        {bad([](auto& j) { j["ADItemMessages"][1]["AppID"] = "5"; }), "ADItemMessages[1].AppID"},
        {bad([](auto& j) { j["ADItemMessages"][0].erase("GoogleAdd"); }), "ADItemMessages[0].GoogleAdd: missing"},
        {bad([](auto& j) { j["ADItemMessages"][0]["RandomAd"] = 1; }), "ADItemMessages[0].RandomAd"},
        {bad([](auto& j) { j["ADItemMessages"][1] = "app"; }), "ADItemMessages[1]"},
        {bad([](auto& j) { j["GoogleList"] = {3, "x"}; }), "GoogleList[1]"},
        {bad([](auto& j) { j["BGColor"]["g"] = 300; }), "BGColor"},
        {bad([](auto& j) { j["HuaWeiMaxNum"] = 1e12; }), "HuaWeiMaxNum"},
        {bad([](auto& j) { j["ADItemMessages"][0]["BigAdTexHeightEn"] = 4294967296; }), "ADItemMessages[0].BigAdTexHeightEn"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(game::ParseAdMessage(c.text, error)) << c.text;
        // Only part of the message is matched: the wording may change, but the member, with its
        // index where it has one, must be named.
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
    const AdMessage good = Parse(Config(1, {Item(3)}));
    // Index 1 is the green part, given as 20 in Config.
    EXPECT_EQ(good.BGColor[1], 20);
    // Passing true picks BigAdTexHeightCn, 420, over BigAdTexHeightEn, 400.
    EXPECT_EQ(good.ADItemMessages.at(0).BigHeight(true), 420);
}

TEST(OutsideAddress, OnlyHttpsOrTheStoresOwnSchemeLeaveTheGame) {
    // The same address can pass for one store and fail for another: market: opens for Google but
    // not for HuaWei. Capitals in the scheme are accepted, while an address with nothing after the
    // scheme, or with a space or line break in it, is refused.
    struct Case {
        const char* url;
        PromoStore store;
        bool ok;
    } cases[] = {
        {"https://play.example/app?id=1", PromoStore::Google, true},
        {"HTTPS://play.example/app", PromoStore::Apple, true},
        {"market://details?id=x", PromoStore::Google, true},
        {"appmarket://details?id=x", PromoStore::HuaWei, true},
        {"itms-apps://apps.example/id1", PromoStore::Apple, true},
        {"amzn://apps/android?p=x", PromoStore::Amazon, true},
        {"market://details?id=x", PromoStore::HuaWei, false},
        {"http://play.example/app", PromoStore::Google, false},
        {"file:///etc/passwd", PromoStore::Google, false},
        {"javascript:alert(1)", PromoStore::Google, false},
        {"intent://x#Intent;end", PromoStore::Google, false},
        {"https:", PromoStore::Google, false},
        {"https://", PromoStore::Google, false},
        {"https://a.example/x y", PromoStore::Google, false},
        {"https://a.example/\n--x", PromoStore::Google, false},
        {"play.example/app", PromoStore::Google, false},
        {"", PromoStore::Google, false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(game::IsOpenableAddress(c.url, c.store, why), c.ok) << c.url;
        // The reason is filled exactly when the address is refused, so a caller can log it as it
        // is.
        EXPECT_EQ(why.empty(), c.ok) << c.url;
    }
}

TEST(PictureRetry, PausesDoubleFromHalfASecondUpToThirty) {
    const double expected[] = {0.5, 1, 2, 4, 8, 16, 30, 30, 30};
    // Failures count from 1, and the pause is 0.5 x 2 to the power n - 1: the sixth gives 16, and
    // the seventh would give 32 but is held at 30.
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(game::RetryPause(i + 1), expected[i]) << "after failure " << i + 1;
    // A very long run of failures must stay at the cap and not overflow while doubling.
    EXPECT_DOUBLE_EQ(game::RetryPause(1000), 30);
}

}  // namespace
