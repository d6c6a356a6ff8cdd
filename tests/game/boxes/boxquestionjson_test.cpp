// Writing questions in the level-file form: the number texts, the coordinate labels, where a
// pile stands, and the shipped files written again byte for byte.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/boxes/BoxQuestionJson.h"
#include "game/boxes/BoxesData.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

TEST(BoxQuestionJson, VectorTextsAndLabels) {
    struct Case {
        Vec2 v;
        const char* text;
        const char* label;
    } cases[] = {
        {{1.5f, 3.0f}, "(1.5,3)", "(1.50,3.00)"},         {{-8.25f, -6.5f}, "(-8.25,-6.5)", "(-8.25,-6.50)"},
        {{-0.0f, 0.0f}, "(0,0)", "(0.00,0.00)"},          {{-0.001f, 0.004f}, "(0,0)", "(0.00,0.00)"},
        {{2.9999998f, -0.75f}, "(3,-0.75)", "(3.00,-0.75)"}, {{11.25f, 8.5f}, "(11.25,8.5)", "(11.25,8.50)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::VectorText(c.v), c.text);
        EXPECT_EQ(game::CoordinateLabel(c.v), c.label);
    }
}

TEST(BoxQuestionJson, PileAnchorFollowsThePilesSignRule) {
    struct Case {
        const char* shape;
        std::vector<Vec2> boxes;
        Vec2 at;
    } cases[] = {
        {"one", {{0.75f, -6.5f}}, {0.75f, -6.5f}},
        {"two side by side", {{0.75f, -6.5f}, {2.25f, -6.5f}}, {1.5f, -6.5f}},
        {"a row of four", {{0.75f, -6.5f}, {2.25f, -6.5f}, {3.75f, -6.5f}, {5.25f, -6.5f}}, {3.0f, -6.5f}},
        {"a row of three", {{0.75f, -6.5f}, {2.25f, -6.5f}, {3.75f, -6.5f}}, {2.25f, -6.5f}},
        {"a 2x2 block", {{0.75f, -6.5f}, {2.25f, -6.5f}, {0.75f, -5.0f}, {2.25f, -5.0f}}, {1.5f, -5.75f}},
        {"an L of three: the last box", {{0.75f, -6.5f}, {2.25f, -6.5f}, {0.75f, -5.0f}}, {0.75f, -5.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 at = game::PileAnchor(c.boxes);
        // The length is squared, so 1e-10 allows a distance of 1e-5.
        EXPECT_LT((at - c.at).SqrLength(), 1e-10f) << c.shape << ": " << at.x << ", " << at.y;
    }
}

TEST(BoxQuestionJson, EveryShippedFileIsWrittenAgainByteForByte) {
    const fs::path dir = fs::path(std::getenv("TI_ASSETS")) / "resources" / "Jsons";
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        // rfind with start 0 tests for a prefix; other files in the directory are passed over.
        if (e.path().filename().string().rfind("BoxLevelJson_", 0) != 0) continue;
        ++files;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        game::BoxLevelData level;
        std::vector<game::LevelFault> faults;
        ASSERT_TRUE(game::ParseBoxLevel(text.str(), e.path().string(), level, faults));
        // ordered_json keeps the order of insertion. Plain json sorts its keys and would put
        // BoxesDatas before CarBoxesData, which breaks the byte comparison.
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        for (int n = 1; n <= game::kBoxLevelQuestions; ++n) doc["Question_" + std::to_string(n)] = game::BoxQuestionJson(level.Question(n));
        // dump(1) indents by one space per level and ends without a line break, so the last one is
        // added here.
        EXPECT_EQ(doc.dump(1) + "\n", text.str()) << e.path();
    }
    // Without the count, a directory with no level files would pass.
    EXPECT_EQ(files, 72);
}

TEST(BoxQuestionJson, OneQuestionFileNamesItsQuestionAndWritesThePresetPileOnlyWithPresets) {
    game::BoxQuestionData q;
    q.RightNumber = 3;
    // The pile position comes first, then the boxes relative to it. The cart is left empty, so the
    // text below has no CarBoxesPilePosition.
    q._BoxesDatas = {{{-0.75f, -6.5f}, {{0, 0}, {0, 1.5f}}}};
    const std::string plain = game::BoxQuestionFileText(q, 4);
    EXPECT_EQ(plain,
              "{\n \"Question_4\": {\n  \"RightNumber\": 3,\n  \"CarBoxesData\": {\n   \"CarBoxesPosition\": []\n  },\n"
              "  \"BoxesDatas\": [\n   {\n    \"BoxesPilePosition\": \"(-0.75,-6.5)\",\n    \"BoxesPosition\": [\n"
              "     \"(0,0)\",\n     \"(0,1.5)\"\n    ]\n   }\n  ]\n }\n}\n");
    q._CarBoxesData = {game::kPresetPilePosition, {{-2.25f, 0}}};
    const std::string preset = game::BoxQuestionFileText(q, 4);
    // The pile position has to come directly before the list of presets, so this search checks the
    // order of the members as well as their values.
    EXPECT_NE(preset.find("\"CarBoxesPilePosition\": \"(0,0.75)\",\n   \"CarBoxesPosition\": [\n    \"(-2.25,0)\"\n   ]"),
              std::string::npos)
        << preset;
}

}  // namespace
