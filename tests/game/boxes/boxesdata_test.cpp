// The level file reader and checker: vector texts, RightNumber in both forms, a table of
// broken files each named by question and member, and the shipped level files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace {

using game::BoxLevelData;
using game::LevelFault;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Both readers get the same text and must agree: the plain one returns the vector, the Try one
// reports success and writes to its second argument. Blanks around a part, doubled brackets and a
// third part change nothing, so "(3.75,-6.5,9)" gives (3.75,-6.5).
TEST(Vector2Parse, BlanksSignsAndExtraPartsReadTheSame) {
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"(1.5,2)", 1.5f, 2.f},          {"(1.5, 2)", 1.5f, 2.f},      {"( -0.75 , -6.5 )", -0.75f, -6.5f},
        {"(3.75,-6.5,9)", 3.75f, -6.5f}, {"(-8.25,8.5)", -8.25f, 8.5f}, {"((0,1.5))", 0.f, 1.5f},
    };
    for (auto& c : cases) {
        engine::Vec2 v = game::Vector2Parse(c.text);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
        engine::Vec2 strict;
        EXPECT_TRUE(game::TryVector2Parse(c.text, strict)) << c.text;
        EXPECT_EQ(strict, v) << c.text;
    }
    // The Try form must answer false here. The texts cover a single part, no text, letters in
    // place of or behind a number, a wrong separator, and values that are not finite. 1e400 is
    // beyond the range of a double as well as a float.
    for (const char* bad : {"(1.5)", "", "(a,1)", "(1,2x)", "(1;2)", "(inf,0)", "(nan,0)", "(1e400,0)"}) {
        engine::Vec2 v;
        EXPECT_FALSE(game::TryVector2Parse(bad, v)) << bad;
    }
    auto all = game::Vector2Parses({"(1,2)", "(3, 4)", "(-5,-6)"});
    // ASSERT, not EXPECT, because the lines below index the list and would read past the end of a
    // shorter one.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], engine::Vec2(1, 2));
    EXPECT_EQ(all[1], engine::Vec2(3, 4));
    EXPECT_EQ(all[2], engine::Vec2(-5, -6));
}

// The numbers are joined without padding: level 7 gives "7", not "07". The test of the shipped
// files builds its paths with this function, so another form would make it look for files that do
// not exist.
TEST(BoxLevelJsonName, IslandAndLevelInDecimal) {
    EXPECT_EQ(game::BoxLevelJsonName(2, 7), "BoxLevelJson_2_7");
    EXPECT_EQ(game::BoxLevelJsonName(6, 14), "BoxLevelJson_6_14");
}

// A level whose questions are all fine: two piles of 2 and 3 asked for 5, and in question 3
// three preset boxes with RightNumber 8 (so a pile of 5 is asked for).
Json GoodLevel() {
    // Box positions are relative to their pile. The first pile stands on (-3.75,-6.5) and
    // (-3.75,-5), the second on (2.25,-6.5), (3.75,-6.5) and (2.25,-5). The broken cases further
    // down shift these places, so a change here can change which fault they cause.
    Json q = {{"RightNumber", 5},
              {"CarBoxesData", {{"CarBoxesPosition", Json::array()}}},
              {"BoxesDatas",
               {{{"BoxesPilePosition", "(-3.75,-6.5)"}, {"BoxesPosition", {"(0,0)", "(0,1.5)"}}},
                {{"BoxesPilePosition", "(2.25,-6.5)"}, {"BoxesPosition", {"(0,0)", "(1.5,0)", "(0, 1.5)"}}}}}};
    Json level;
    // The assignment copies the value, so a test can edit one question and leave the other four as
    // they are.
    for (int n = 1; n <= 5; ++n) level["Question_" + std::to_string(n)] = q;
    level["Question_3"]["RightNumber"] = "8";
    level["Question_3"]["CarBoxesData"] = {{"CarBoxesPilePosition", "(0,0.75)"},
                                           {"CarBoxesPosition", {"(-2.25,0)", "(-2.25,1.5)", "(0.75,0)"}}};
    level["Level author"] = "members beside the questions are ignored";
    return level;
}

TEST(ParseBoxLevel, ReadsTheRecordsAndRightNumberAsNumberOrText) {
    Json level = GoodLevel();
    // Question 1 keeps the number 5 while question 2 now holds the text "5"; both must come out as
    // the same int below.
    level["Question_2"]["RightNumber"] = "5";
    auto r = game::LoadBoxLevel(level.dump(), "BoxLevelJson_1_1");
    // The message looks for an empty list before it takes the first fault, so a failure without
    // recorded faults still prints.
    ASSERT_TRUE(r.ok()) << (r.faults.empty() ? "" : r.faults[0].Text());
    EXPECT_EQ(r.level.Question(1).RightNumber, 5);
    EXPECT_EQ(r.level.Question(2).RightNumber, 5);
    const auto& q1 = r.level.Question(1);
    EXPECT_FALSE(q1.HaveCarBoxes());
    EXPECT_EQ(q1.NeedBoxNumber(), 5);
    ASSERT_EQ(q1._BoxesDatas.size(), 2u);
    EXPECT_EQ(q1._BoxesDatas[1].boxesPilePosition, engine::Vec2(2.25f, -6.5f));
    ASSERT_EQ(q1._BoxesDatas[1].boxesPosition.size(), 3u);
    // The blank in "(0, 1.5)" is accepted, and the stored place stays relative to the pile:
    // (0,1.5), not the field place (2.25,-5).
    EXPECT_EQ(q1._BoxesDatas[1].boxesPosition[2], engine::Vec2(0, 1.5f));
    const auto& q3 = r.level.Question(3);
    EXPECT_EQ(q3.RightNumber, 8);
    EXPECT_TRUE(q3.HaveCarBoxes());
    EXPECT_EQ(q3.NeedBoxNumber(), 5);  // the cart shows 8 and asks the child for 5
    EXPECT_EQ(q3._CarBoxesData.carBoxesPilePosition, engine::Vec2(0, 0.75f));
    EXPECT_EQ(q3._CarBoxesData.carBoxesPosition[1], engine::Vec2(-2.25f, 1.5f));
}

TEST(ParseBoxLevel, AnEmptyCartNeedsNoPilePosition) {
    Json level = GoodLevel();
    // This checks the fixture itself: if GoodLevel gave the empty cart a pile position, the line
    // below would pass without proving anything. The other half of the rule, that a cart with
    // presets does need the position, is a case in the table of broken files.
    ASSERT_FALSE(level["Question_1"]["CarBoxesData"].contains("CarBoxesPilePosition"));
    EXPECT_TRUE(game::LoadBoxLevel(level.dump(), "f").ok());
}

struct Broken {
    const char* name;
    std::function<void(Json&)> edit;  // nullptr: the text below is the whole file
    const char* text;
    // 0 means that the fault belongs to the whole file and not to one question.
    int question;
    // The start of the expected member path. An empty text is a prefix of whatever member the
    // fault names, so such a case rests on the question and the message alone.
    const char* member;
    const char* says;
};

TEST(CheckBoxLevel, EachBrokenFileIsRejectedNamingQuestionAndMember) {
    // The numbers follow from GoodLevel. RightNumber 3 with three presets leaves 3 - 3 = 0 to ask.
    // A pile moved to x 8.25 puts its box 1 at 8.25 + 1.5 = 9.75, past the last column. A box at
    // (3,1.5) touches its neighbour at (1.5,0) by a corner, which does not connect them. The
    // second pile moved to (-3.75,-5) puts its box 0 on box 1 of the first pile. RightNumber 9 is
    // more than the 2 + 3 boxes that stand.
    const Broken cases[] = {
        {"not JSON", nullptr, "{\"Question_1\": ", 0, "", "not valid JSON"},
        {"not an object", nullptr, "[1, 2]", 0, "", "not a JSON object"},
        {"question missing", [](Json& j) { j.erase("Question_4"); }, nullptr, 4, "", "missing"},
        {"question not an object", [](Json& j) { j["Question_2"] = 7; }, nullptr, 2, "", "not an object"},
        {"RightNumber missing", [](Json& j) { j["Question_2"].erase("RightNumber"); }, nullptr, 2, "RightNumber", "missing"},
        {"RightNumber a word", [](Json& j) { j["Question_2"]["RightNumber"] = "seven"; }, nullptr, 2, "RightNumber",
         "not a decimal whole number"},
        {"RightNumber a fraction", [](Json& j) { j["Question_2"]["RightNumber"] = 4.5; }, nullptr, 2, "RightNumber",
         "not a whole number"},
        {"RightNumber true", [](Json& j) { j["Question_2"]["RightNumber"] = true; }, nullptr, 2, "RightNumber", "true/false"},
        {"RightNumber 21", [](Json& j) { j["Question_5"]["RightNumber"] = 21; }, nullptr, 5, "RightNumber", "outside 1 to 20"},
        {"RightNumber 0", [](Json& j) { j["Question_5"]["RightNumber"] = "0"; }, nullptr, 5, "RightNumber", "outside 1 to 20"},
        {"cart missing", [](Json& j) { j["Question_1"].erase("CarBoxesData"); }, nullptr, 1, "CarBoxesData", "missing"},
        {"preset pile position missing", [](Json& j) { j["Question_3"]["CarBoxesData"].erase("CarBoxesPilePosition"); },
         nullptr, 3, "CarBoxesData.CarBoxesPilePosition", "missing"},
        {"presets leave nothing to ask",
         [](Json& j) { j["Question_3"]["RightNumber"] = 3; }, nullptr, 3, "CarBoxesData.CarBoxesPosition", "NeedBoxNumber 0"},
        {"preset beside the slots", [](Json& j) { j["Question_3"]["CarBoxesData"]["CarBoxesPosition"][2] = "(3.75,0)"; },
         nullptr, 3, "CarBoxesData.CarBoxesPosition[2]", "not on a slot"},
        {"preset floating", [](Json& j) { j["Question_3"]["CarBoxesData"]["CarBoxesPosition"][2] = "(0.75,1.5)"; },
         nullptr, 3, "CarBoxesData.CarBoxesPosition[2]", "floats above the cart"},
        {"piles missing", [](Json& j) { j["Question_1"].erase("BoxesDatas"); }, nullptr, 1, "BoxesDatas", "missing"},
        {"no piles", [](Json& j) { j["Question_1"]["BoxesDatas"] = Json::array(); }, nullptr, 1, "BoxesDatas", "no piles"},
        {"pile without boxes", [](Json& j) { j["Question_1"]["BoxesDatas"][0]["BoxesPosition"] = Json::array(); }, nullptr,
         1, "BoxesDatas[0].BoxesPosition", "no boxes"},
        {"pile position missing", [](Json& j) { j["Question_1"]["BoxesDatas"][1].erase("BoxesPilePosition"); }, nullptr, 1,
         "BoxesDatas[1].BoxesPilePosition", "missing"},
        {"box text not a vector", [](Json& j) { j["Question_1"]["BoxesDatas"][1]["BoxesPosition"][2] = "(0,one)"; },
         nullptr, 1, "BoxesDatas[1].BoxesPosition[2]", "not a vector text"},
        {"box as a number", [](Json& j) { j["Question_1"]["BoxesDatas"][1]["BoxesPosition"][2] = 1.5; }, nullptr, 1,
         "BoxesDatas[1].BoxesPosition[2]", "is a number"},
        {"box off the columns", [](Json& j) { j["Question_2"]["BoxesDatas"][0]["BoxesPosition"][1] = "(0.5,1.5)"; },
         nullptr, 2, "BoxesDatas[0].BoxesPosition[1]", "not on a grid column"},
        {"box a hair beside its column (the rules compare places exactly)",
         [](Json& j) { j["Question_2"]["BoxesDatas"][0]["BoxesPosition"][1] = "(0.0005,1.5)"; }, nullptr, 2,
         "BoxesDatas[0].BoxesPosition[1]", "not on a grid column"},
        {"box beyond the field", [](Json& j) { j["Question_2"]["BoxesDatas"][1]["BoxesPilePosition"] = "(8.25,-6.5)"; },
         nullptr, 2, "BoxesDatas[1].BoxesPosition[1]", "not on a grid column"},
        {"box off the rows", [](Json& j) { j["Question_2"]["BoxesDatas"][0]["BoxesPosition"][1] = "(0,1)"; }, nullptr, 2,
         "BoxesDatas[0].BoxesPosition[1]", "not on a grid row"},
        {"box below the field", [](Json& j) { j["Question_2"]["BoxesDatas"][0]["BoxesPosition"][1] = "(0,-1.5)"; },
         nullptr, 2, "BoxesDatas[0].BoxesPosition[1]", "not on a grid row"},
        {"pile not connected", [](Json& j) { j["Question_4"]["BoxesDatas"][1]["BoxesPosition"][2] = "(3,1.5)"; },
         nullptr, 4, "BoxesDatas[1].BoxesPosition", "edge to edge"},
        {"two boxes on one place", [](Json& j) { j["Question_4"]["BoxesDatas"][1]["BoxesPilePosition"] = "(-3.75,-5)"; },
         nullptr, 4, "BoxesDatas[1].BoxesPosition[0]", "same place as BoxesDatas[0].BoxesPosition"},
        {"pile floating above the field",
         [](Json& j) { j["Question_4"]["BoxesDatas"][1]["BoxesPilePosition"] = "(2.25,2.5)"; }, nullptr, 4, "BoxesDatas[1]",
         "above the top field row"},
        {"box on the waiting cart",
         [](Json& j) { j["Question_1"]["BoxesDatas"][1]["BoxesPilePosition"] = "(3.75,1)"; }, nullptr, 1,
         "BoxesDatas[1].BoxesPosition[2]", "on the waiting cart's picture"},
        {"box under the cart's wheels", [](Json& j) { j["Question_2"]["BoxesDatas"][1]["BoxesPilePosition"] = "(-2.25,1)"; },
         nullptr, 2, "BoxesDatas[1].BoxesPosition[0]", "on the waiting cart's picture"},
        {"box on a preset box of the cart",
         [](Json& j) { j["Question_3"]["BoxesDatas"][0]["BoxesPilePosition"] = "(0.75,2.5)"; }, nullptr, 3,
         "BoxesDatas[0].BoxesPosition[1]", "covers the cart's preset box CarBoxesData.CarBoxesPosition[2]"},
        {"more boxes asked than stand", [](Json& j) { j["Question_5"]["RightNumber"] = 9; }, nullptr, 5, "",
         "no sequence of splits, combines and loads makes a pile of 9"},
    };
    for (const auto& c : cases) {
        std::string text;
        // A std::function made from nullptr tests as false, which selects the raw text. A case
        // with an edit starts from a fresh GoodLevel, so no damage carries over from the case
        // before.
        if (c.edit) {
            Json level = GoodLevel();
            c.edit(level);
            text = level.dump();
        } else {
            text = c.text;
        }
        auto r = game::LoadBoxLevel(text, "BoxLevelJson_4_7");
        // A broken file that is accepted ends the whole test here, and the cases after it do not
        // run.
        ASSERT_FALSE(r.ok()) << c.name;
        bool named = false;
        // One fault has to match in question, member and message together; three faults that match
        // one part each do not count. Further faults are allowed, since one edit may break more
        // than one rule.
        for (const LevelFault& f : r.faults)
            if (f.question == c.question && f.member.rfind(c.member, 0) == 0 && f.Text().find(c.says) != std::string::npos)
                named = true;
        // The faults are gathered so that a failed case shows what was reported instead.
        std::string all;
        for (const LevelFault& f : r.faults) all += "\n  " + f.Text();
        EXPECT_TRUE(named) << c.name << ": got" << all;
        // Every fault names the file, so one log line is enough to find it.
        for (const LevelFault& f : r.faults) EXPECT_EQ(f.Text().rfind("BoxLevelJson_4_7: ", 0), 0u) << f.Text();
    }
}

TEST(CheckBoxLevel, FaultTextNamesFileQuestionAndMember) {
    LevelFault f{"BoxLevelJson_2_7", 3, "BoxesDatas[1].BoxesPosition[0]", "is wrong"};
    EXPECT_EQ(f.Text(), "BoxLevelJson_2_7: Question_3: BoxesDatas[1].BoxesPosition[0]: is wrong");
    // With question 0 and an empty member, both parts drop out together with their colons. The
    // brackets around LevelFault are needed because the macro would otherwise split its arguments
    // at the commas inside the braces.
    EXPECT_EQ((LevelFault{"x", 0, "", "not valid JSON"}).Text(), "x: not valid JSON");
}

TEST(CheckBoxLevel, AWiderFieldTakesBoxesANarrowOneRejects) {
    Json level = GoodLevel();
    // The boxes of this pile now stand at x 9.75 and 11.25. The same text is checked twice, so the
    // field width is the one thing that can turn the answer from rejected to accepted.
    level["Question_1"]["BoxesDatas"][1]["BoxesPilePosition"] = "(9.75,-6.5)";
    EXPECT_FALSE(game::LoadBoxLevel(level.dump(), "f").ok());
    game::LevelCheckOptions wide;
    wide.field.columns = 16;
    auto r = game::LoadBoxLevel(level.dump(), "f", wide);
    EXPECT_TRUE(r.ok()) << (r.faults.empty() ? "" : r.faults[0].Text());
}

// --- the shipped level files ---

fs::path ShippedLevels() { return fs::path(std::getenv("TI_ASSETS")) / "resources" / "Jsons"; }

// Binary mode keeps the bytes as they are on disk, without translated line ends. A file that
// cannot be opened gives an empty text, so the caller checks first that it exists.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What makes two questions the same for a child: the number asked, the boxes on the cart and
// the pile sizes.
std::string Alike(const game::BoxQuestionData& q) {
    // The multiset sorts the sizes and keeps equal ones, so the order of the piles in the file
    // does not matter but their number does. Shapes and places are left out on purpose of the
    // comparison: question 1 of GoodLevel gives "5/0:2,3," and question 3 gives "8/3:2,3,".
    std::multiset<std::size_t> sizes;
    for (auto& p : q._BoxesDatas) sizes.insert(p.boxesPosition.size());
    std::string s = std::to_string(q.RightNumber) + "/" + std::to_string(q._CarBoxesData.carBoxesPosition.size()) + ":";
    for (auto n : sizes) s += std::to_string(n) + ",";
    return s;
}

// What each level teaches, and how the numbers grow, is held to the generator's plan by
// tests/content/curriculum_test.py.
TEST(ShippedLevels, EveryBoxLevelOfEveryIslandPassesAndGrowsHarder) {
    int files = 0;
    // Six islands with the twelve levels listed below, which skip 5 and 10, make the 72 files
    // expected at the end.
    for (int island = 1; island <= 6; ++island)
        for (int level : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}) {
            std::string name = game::BoxLevelJsonName(island, level);
            fs::path path = ShippedLevels() / (name + ".json");
            ASSERT_TRUE(fs::exists(path)) << path;
            auto r = game::LoadBoxLevel(ReadAll(path), name);
            for (auto& f : r.faults) ADD_FAILURE() << f.Text();
            // A level with faults is reported above and then left out, so the solver works on
            // accepted levels alone. The count at the end then falls short too.
            if (!r.ok()) continue;
            ++files;
            std::set<std::string> seen;
            // This starts again at 0 for each file, so the growth is checked within a level and
            // not from one level to the next. Equal move counts pass; a question that needs fewer
            // moves than the one before it fails.
            std::size_t lastMoves = 0;
            for (int n = 1; n <= 5; ++n) {
                const auto& q = r.level.Question(n);
                // insert gives false in second when the key is already in the set, which means an
                // earlier question of this file looks the same to a child.
                EXPECT_TRUE(seen.insert(Alike(q)).second) << name << " Question_" << n << " repeats another question";
                auto s = game::SolveBoxQuestion(q, game::BoxField{});
                ASSERT_EQ(s.outcome, game::BoxSolution::Outcome::Solved) << name << " Question_" << n;
                EXPECT_GE(s.moves.size(), lastMoves) << name << " Question_" << n << " is easier than the one before";
                lastMoves = s.moves.size();
            }
        }
    EXPECT_EQ(files, 72);
}

}  // namespace
