// The report's facts page: every cell has the colour of its fact's record, the facts missed
// most are named, the switch "practise what was missed" is kept in the store, and every text
// of the page fits its board in five languages on both screen shapes.
#include <functional>
#include <string>
#include <tuple>

#include "engine/platform/CommandLine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/TopicBoard.h"
#include "game/flow/MgrLevel.h"
#include "game/report/AccuracyDisplay.h"
#include "game/report/FactsView.h"
#include "game/report/ReportManage.h"
#include "scenario/LabelFaults.h"
#include "scenario/ScenarioFixture.h"
#include "scenario/ShotCheck.h"

using namespace scenario;
using game::FactBook;
using game::FactState;
using game::FactsView;
using game::GameData;

namespace {

// A child who keeps missing 8 + 5 and 13 − 5, has mastered 9 + 4, practises 7 + 3.
void Fill() {
    GameData::Batch batch;
    // After the fact come the times asked and the times right, which the page turns into its
    // counts: "8+5 6 1" reads there as wrong 5 of 6 times.
    GameData::SetFactRecords(
        "v1 8+5 6 1 20010 0 0\n"
        "v1 13-5 3 0 20009 0 0\n"
        "v1 9+4 4 3 20010 3 20010\n"
        "v1 7+3 2 2 20010 2 20010\n"
        "v1 6+6 5 4 20008 1 20008\n");
    // A fatal assertion returns from the function it stands in, so this one needs a void function
    // and ends only Fill; the caller carries on.
    ASSERT_TRUE(batch.Commit());
}

class FactsPage : public Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        // The language a test sets is held outside the fixture, so without this it would carry
        // over into the next test.
        engine::CommandLine::Clear();
    }
    // Opens the report with the records already stored and taps the page open. Returns null unless
    // the scene holds exactly one FactsView, so a caller must check the pointer before using it;
    // the EXPECTs inside do not stop the test.
    FactsView* OpenFacts(int w = 1024, int h = 768, bool shots = false) {
        OpenSized("selectgame", w, h, shots);
        // The records go in between the two scenes: the run is already open, and the report that
        // shows them is not yet loaded.
        Fill();
        EXPECT_TRUE(game::App::MgrLevel().Load("report", 0, game::LoadType::Default));
        EXPECT_TRUE(RunUntilScene("report", 10));
        Run(1.2);
        std::vector<FactsView*> views;
        engine::Runtime::Get().activeScene().FindComponents(views);
        if (views.size() != 1) return nullptr;
        EXPECT_FALSE(views[0]->panel->activeSelf()) << "the page is closed until asked for";
        TapObject(views[0]->openButton.get());
        Run(0.5);
        return views[0];
    }
};

TEST_F(FactsPage, EveryCellHasItsRecordsColourAndTheSwitchIsKept) {
    FactsView* view = OpenFacts();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->panel->activeSelf());
    EXPECT_EQ(view->cells().size(), game::TopicBoard_Basic::AskedFacts().size());
    const FactBook book = FactBook::Read();
    for (const auto& [key, cell] : view->cells()) {
        ASSERT_TRUE(cell) << key;
        EXPECT_EQ(cell->color(), FactsView::ColourOf(book.StateOf(key))) << key;
    }
    // The loop above takes its states from StateOf, so it would agree with a wrong one; these are
    // fixed by hand. 9+4 counts as mastered despite one miss in four, 7+3 is still practising with
    // two right out of two, and 2+1 has no record at all.
    struct Case {
        const char* fact;
        FactState state;
    } cases[] = {{"8+5", FactState::Missed},   {"13-5", FactState::Missed},     {"9+4", FactState::Mastered},
                 {"7+3", FactState::Practising}, {"6+6", FactState::Practising}, {"2+1", FactState::NotMet}};
    for (const auto& c : cases) {
        ASSERT_TRUE(view->cells().count(c.fact)) << c.fact << " is a fact the islands ask";
        EXPECT_EQ(view->cells().at(c.fact)->color(), FactsView::ColourOf(c.state)) << c.fact;
    }
    // If these two shared a colour, the cell checks could not tell the states apart.
    EXPECT_NE(FactsView::ColourOf(FactState::Missed), FactsView::ColourOf(FactState::Practising));
    // The wrong count is asked minus right, highest first: 5, 3, 1. The mastered 9+4 was also
    // missed once but is not listed. The key's hyphen in 13-5 is shown as a true minus sign.
    EXPECT_EQ(view->missedText->text(),
              "Missed most:\n8 + 5: wrong 5 of 6 times\n13 \u2212 5: wrong 3 of 3 times\n6 + 6: wrong 1 of 5 times");

    // The page covers the report: a press on it reaches no pillar below.
    auto* report = game::ReportManage::instance();
    ASSERT_NE(report, nullptr);
    TapObject(report->pillarAccuracyDisplay[1]->pillarObject.get());
    Run(0.3);
    EXPECT_FALSE(report->nowAccuracyDisplay) << "a pillar under the page opened its window";

    EXPECT_FALSE(GameData::GetPractiseMissed()) << "off by default";
    TapObject(view->practiseSwitch.get());
    Run(0.3);
    EXPECT_TRUE(GameData::GetPractiseMissed());
    TapObject(view->closeButton.get());
    Run(0.3);
    EXPECT_FALSE(view->panel->activeSelf());
    EXPECT_TRUE(GameData::GetPractiseMissed()) << "kept when the page closes";
}

// A language and a screen width (1024 x 768 or 1280 x 720).
using Look = std::tuple<const char*, int>;

class FactsShots : public FactsPage, public ::testing::WithParamInterface<Look> {};

TEST_P(FactsShots, TheTextsFitTheirBoard) {
    const auto [lang, width] = GetParam();
    // Must come before OpenFacts, which opens the run that shows the texts.
    engine::CommandLine::Set("lang", lang);
    FactsView* view = OpenFacts(width, width == 1024 ? 768 : 720, true);
    ASSERT_NE(view, nullptr);
    // Digits and signs are the same in all five languages, so one search serves them all.
    EXPECT_NE(view->missedText->text().find("8 + 5"), std::string::npos);
    EXPECT_EQ(view->missedText->text().find("report."), std::string::npos) << "every text is in the language's file";
    const auto faults = LabelFaults(std::string("facts page (") + lang + ")", view->panel.get());
    std::string all;
    for (auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    const auto file = ShotFolder() / ("facts_" + std::string(lang) + "_" + std::to_string(width) + ".png");
    // The picture is read only after one more frame has been stepped.
    ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
    runner->Step();
    int w = 0, h = 0;
    EXPECT_GE(DistinctColours(file, w, h), 4) << file;
}

INSTANTIATE_TEST_SUITE_P(Languages, FactsShots,
                         ::testing::Combine(::testing::Values("en", "zh-Hans", "zh-Hant", "ja", "ko"), ::testing::Values(1024, 1280)),
                         [](const auto& info) {
                             std::string n = std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
                             // Test names may hold only letters, digits and underscores, so
                             // "zh-Hans_1024" becomes "zh_Hans_1024".
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
