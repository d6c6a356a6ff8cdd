// A language's texts file: what is kept, and the error line each kind of broken file gets.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/LocalizedText.h"
#include "support/LogCapture.h"

namespace {

// Runs ReadTable over small JSON texts and checks its two results together: the returned table and
// the error lines. A file broken as a whole gives no table, while a broken entry costs one error
// line and only itself. Each readable case keeps "a", which Find then looks up.
TEST(TextsFile, BrokenFilesAndEntriesAreNamedAndTheRestIsKept) {
    struct Case {
        const char* what;
        const char* text;
        bool readable;
        std::vector<std::string> errors;  // parts of the error lines, in order
        size_t kept;
    };
    // 1e999 is past the largest double (about 1.8e308), so the parse itself fails and "a" is lost
    // too; the 5 in the next case parses, so only that entry is dropped.
    const Case cases[] = {
        {"fine", R"({"a": "A", "b": "B"})", true, {}, 2},
        {"a number beyond a double", R"({"a": "A", "b": 1e999})", false, {"t.json: not valid JSON at line 1"}, 0},
        {"entries that are not texts", R"({"a": "A", "b": 5, "c": [1, 2], "d": null})", true,
         {"t.json: b: expected a text, found 5", "t.json: c: expected a text, found a list of 2 values", "t.json: d: expected a text"}, 1},
        {"not an object", R"(["a", "b"])", false, {"t.json: expected {\"key\": \"text\", ...}, found a list of 2 values"}, 0},
        {"nested too deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                            "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         false, {"t.json: lists and objects nest deeper than"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::LogCapture log;
        auto table = game::LocalizedText::ReadTable(c.text, "t.json");
        EXPECT_EQ(bool(table), c.readable);
        // Must stop the test on a mismatch: the loop below indexes log.lines by the number of
        // expected errors.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), int(c.errors.size())) << log.Errors();
        for (size_t i = 0; i < c.errors.size(); ++i) EXPECT_NE(log.lines[i].text.find(c.errors[i]), std::string::npos) << log.lines[i].text;
        if (table) {
            EXPECT_EQ(table->size(), c.kept);
            EXPECT_EQ(game::LocalizedText::Find(table, "a"), std::optional<std::string>("A"));
        }
    }
}

}  // namespace
