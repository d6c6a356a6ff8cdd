// The report played headless on the real scene: the pillars, the windows and their grades, the
// line of the last free battles, the totals, damaged statistics, and the saved picture and table.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Device.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/storage/Settings.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/BasicPKManage.h"
#include "game/battle/DigitalValue.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicFormula.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/ParentGate.h"
#include "game/report/AccuracyDisplay.h"
#include "game/report/PillarWindow.h"
#include "game/report/ReportFigures.h"
#include "game/report/ReportManage.h"
#include "game/report/ReportSheet.h"
#include "scenario/ScenarioFixture.h"
#include "scenario/ShotCheck.h"
#include "support/TempAssets.h"

using namespace scenario;
using game::AccuracyDisplay;
using game::GameData;
using game::PillarWindow;
using game::ReportManage;

namespace {

// A free battle's end as the free battle stores it: the sums, the all-time accuracy, the
// number of battles and this battle's accuracy, in one batch.
void FinishFreeBattle(int right, int all) {
    GameData::Batch batch;
    // The old sums are read before anything is written, and the all-time accuracy comes from the
    // new sums, not from a mean of battles: 7 of 10, 10 of 10 and 3 of 9 make 20 of 29, 69 %.
    const int totalRight = GameData::GetFreedom_RightTopicCount() + right;
    const int totalAll = GameData::GetFreedom_AllTopicCount() + all;
    // Battles are numbered from 1, so the new count is also the number under which this battle's
    // own accuracy is stored.
    const int battles = GameData::GetFreedom_PKNumber() + 1;
    GameData::SetFreedom_AllTopicCount(totalAll);
    GameData::SetFreedom_RightTopicCount(totalRight);
    GameData::SetFreedom_AllAccuracy(GameData::Accuracy(totalRight, totalAll));
    GameData::SetFreedom_PKNumber(battles);
    GameData::SetFreedom_OnceAccuracy(battles, GameData::Accuracy(right, all));
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_TRUE(batch.Commit());
}

// Stores one level's counts under its island and level key, "4-5" for island 4, level 5. Nothing
// checks that right stays within all, which the damage test uses to store 9 of 3.
void SetLevel(int island, int level, int right, int all) {
    GameData::SetBasic_DetailRightTopicCount(GameData::ThemeLevel(island, level), right);
    GameData::SetBasic_DetailAllTopicCount(GameData::ThemeLevel(island, level), all);
}

// What a DigitalValue shows, read back from its digit sprites ("67%").
std::string Shown(const game::DigitalValue& v) {
    std::string out;
    // Renderers that are missing, inactive or without a sprite are skipped, so digit places not in
    // use add nothing to the text.
    for (auto& r : v.numberRenderers)
        if (r && r->gameObject().activeInHierarchy() && r->sprite()) {
            const std::string& n = r->sprite()->name;
            // The digit is what follows the last slash of the sprite's name. With no slash rfind
            // gives npos, npos + 1 wraps to 0, and the whole name is taken.
            out += n == "report/percent" ? "%" : n.substr(n.rfind('/') + 1);
        }
    return out;
}

std::string Text(const engine::Ref<engine::TextRenderer>& t) { return t ? t->text() : "<none>"; }

// Pixels darker than the paper in rows y0..y1 of a picture: ink of figures and words.
int InkPixels(const std::filesystem::path& file, int y0, int y1) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    // A picture that can't be loaded counts as -1, which fails any check for a least amount of
    // ink.
    if (!raw) return -1;
    // Converted to RGBA32 so that the bytes of a pixel lie in memory as red, green, blue, alpha,
    // whatever format the file had.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    int n = 0;
    // The rows asked for are cut to the picture, so a range reaching past its edge is harmless.
    for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch and not by width * 4, since a surface may pad its rows.
            const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // Dark means that the three channels sum to less than 300 of 765, under 100 on
            // average. The comparison adds 1 or 0.
            n += p[0] + p[1] + p[2] < 300;
        }
    SDL_FreeSurface(s);
    return n;
}

// Base of the report tests. OpenReport starts a session and returns the live report, and the two
// static helpers reach an island's pillar and window by its number.
class Report : public Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        // The command line is shared by the whole process, so a language set by one test is
        // cleared before the next one starts.
        engine::CommandLine::Clear();
        engine::SetLocalDate("");
    }
    // Opens the report on a store filled by `fill` (run once the store of this test is open).
    ReportManage* OpenReport(const std::function<void()>& fill = {}, int w = 1024, int h = 768, bool shots = false) {
        // The order matters: opening the menu opens the store, fill writes into it, and only then
        // is the report loaded, so the scene starts with these figures already there.
        OpenSized("selectgame", w, h, shots);
        if (fill) fill();
        // The function returns a value, so ASSERT can't be used in it. A failed load is noted here
        // and callers check the pointer for null before they go on.
        EXPECT_TRUE(game::App::MgrLevel().Load("report", 0, game::LoadType::Default));
        EXPECT_TRUE(RunUntilScene("report", 10));
        Run(1.2);  // everything in view has grown
        return ReportManage::instance();
    }
    // The vertical scale of the body is the accuracy as a fraction, 0.67 for 67 %. Islands count
    // from 1 and the list from 0, hence the minus one here and in Window.
    static float PillarHeight(const ReportManage& r, int island) {
        return r.pillarAccuracyDisplay[size_t(island - 1)]->tweenObject->transform().localScale().y;
    }
    static PillarWindow& Window(const ReportManage& r, int island) {
        return *r.pillarAccuracyDisplay[size_t(island - 1)]->pillarWindow->GetComponent<PillarWindow>();
    }
};

// Takes 2 of 3, 1 of 8 and an island without answers, then moves one pillar out of view and back
// to follow its growth.
TEST_F(Report, APillarShowsItsIslandsShareAndGrowsToItOnlyWhileInView) {
    ReportManage* report = OpenReport([] {
        GameData::SetBasic_RightTopicCount(1, 2);
        GameData::SetBasic_AllTopicCount(1, 3);
        GameData::SetBasic_RightTopicCount(4, 1);
        GameData::SetBasic_AllTopicCount(4, 8);
    });
    ASSERT_NE(report, nullptr);
    AccuracyDisplay& pillar = *report->pillarAccuracyDisplay[0];
    EXPECT_EQ(Shown(*pillar.accuracyValue), "67%");
    EXPECT_NEAR(PillarHeight(*report, 1), 0.67f, 1e-4f);
    EXPECT_EQ(Shown(*report->pillarAccuracyDisplay[3]->accuracyValue), "12%");  // 1 of 8: 12.5 goes to the even 12
    EXPECT_NEAR(PillarHeight(*report, 4), 0.12f, 1e-4f);
    EXPECT_EQ(PillarHeight(*report, 2), 0);  // nothing answered: 0, no division

    // Out of view it shrinks to nothing; back in view it grows again.
    engine::GameObject& body = *pillar.tweenObject;
    const engine::Vec3 home = pillar.transform().localPosition();
    // 60 units sideways is far enough to leave the view. The height is kept, so only being in view
    // changes.
    pillar.transform().SetLocalPosition({home.x + 60, home.y, 0});
    Run(1.0);
    EXPECT_EQ(body.transform().localScale().y, 0);
    pillar.transform().SetLocalPosition(home);
    // After 0.3 s the growth must be under way but not over, which shows that it starts again from
    // nothing instead of jumping. The 0.8 s below let it finish.
    Run(0.3);
    const float halfway = body.transform().localScale().y;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 0.67f);
    Run(0.8);
    EXPECT_NEAR(body.transform().localScale().y, 0.67f, 1e-4f);
}

TEST_F(Report, TheWindowGradesTheHighestLevelAnsweredRight) {
    ReportManage* report = OpenReport();
    ASSERT_NE(report, nullptr);
    // Each r and a pair is the right and answered count of level 5, 10 or 15. v1 and v2 are the
    // figures expected for levels 5 and 10.
    struct Case {
        int island, r5, a5, r10, a10, r15, a15;
        int grade;        // 0: no grade at all
        int sum;          // which sum_ the content phrase is
        const char* v1; const char* v2;
    };
    // The cases sit on both sides of the borders: 50 is grade 1, 51 and 85 are grade 2, 86 is
    // grade 3. The highest level with an accuracy above 0 gives the grade, even when a lower level
    // did better.
    const Case cases[] = {
        {1, 4, 5, 0, 0, 0, 0, 2, 1, "80%", "0%"},       // 80 / 0 / 0
        {1, 1, 2, 0, 0, 0, 0, 1, 1, "50%", "0%"},       // 50 % is still grade 1
        {1, 51, 100, 0, 0, 0, 0, 2, 1, "51%", "0%"},
        {1, 9, 10, 85, 100, 0, 0, 2, 2, "90%", "85%"},  // the higher level decides
        {1, 1, 10, 86, 100, 0, 0, 3, 2, "10%", "86%"},
        {2, 9, 10, 0, 7, 1, 3, 1, 3, "90%", "0%"},      // level 15 first, a 0 level skipped
        {2, 1, 10, 9, 10, 1, 2, 1, 3, "10%", "90%"},    // level 15 before a better level 10
        {1, 0, 4, 0, 3, 0, 0, 0, 0, "0%", "0%"},        // answered, none right: no grade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.island) + ": " + c.v1 + " " + c.v2);
        // All three levels are written for each case, zeros included, because the cases share one
        // store and an earlier case's level 15 would otherwise decide the grade of a later one.
        SetLevel(c.island, 5, c.r5, c.a5);
        SetLevel(c.island, 10, c.r10, c.a10);
        SetLevel(c.island, 15, c.r15, c.a15);
        PillarWindow& w = Window(*report, c.island);
        // Called directly, without a tap on the pillar, so that the window reads the counts just
        // written and its opening needs no waiting.
        w.WindowShow(c.island);
        game::LanguageObject& en = *w.languageObjects[2];
        EXPECT_TRUE(en.languageObj->activeSelf());
        EXPECT_EQ(Text(w.valueText_1), c.v1);
        EXPECT_EQ(Text(w.valueText_2), c.v2);
        const auto& grades = PillarWindow::GradePhrases(2);
        // Grades count from 1 and the phrases from 0. Grade 0 expects an empty text, not the
        // lowest phrase.
        EXPECT_EQ(Text(w.sumRatingText), c.grade ? grades[size_t(c.grade - 1)] : "");
        // The sum number is the place of the deciding level: 1 for level 5, 2 for level 10, 3 for
        // level 15. Entry 0 stands for no phrase.
        const std::string sums[] = {"", en.sum_1, en.sum_2, en.sum_3};
        EXPECT_EQ(Text(w.sumText), sums[c.sum]);
    }
    // Islands without a level 15 have no third figure; island 1's stays as the scene has it.
    EXPECT_FALSE(Window(*report, 1).valueText_3);
    EXPECT_EQ(Text(Window(*report, 2).valueText_3), "50%");  // the last case of island 2
}

// Island 2 has believable counts, island 1 has none and island 4 has impossible ones. The last two
// must read alike.
TEST_F(Report, TheWindowSaysHowOftenTheIslandsBoxLevelsNeededAHintInEveryLanguage) {
    // The number is the language's place in each window's languageObjects, so this order must
    // match the scene's.
    const std::pair<const char*, int> languages[] = {{"zh-Hans", 0}, {"zh-Hant", 1}, {"en", 2}, {"ja", 3}, {"ko", 4}};
    for (auto [lang, index] : languages) {
        SCOPED_TRACE(lang);
        // Set before the report is opened, so that the language is already in place when the scene
        // starts.
        engine::CommandLine::Set("lang", lang);
        ReportManage* report = OpenReport([] {
            GameData::SetBoxAnsweredCount(2, 35);
            GameData::SetBoxHelpedCount(2, 4);
            GameData::SetBoxAnsweredCount(4, 3);
            GameData::SetBoxHelpedCount(4, 5);  // more helped than answered: a damaged store
        });
        ASSERT_NE(report, nullptr);
        for (int t : {1, 2, 4}) Window(*report, t).WindowShow(t);
        const game::LanguageObject& words = *Window(*report, 2).languageObjects[size_t(index)];
        // Stops here if the phrase has lost its mark: replace at npos would throw instead of
        // giving a readable failure.
        ASSERT_NE(words.help.find("{1}"), std::string::npos);
        std::string expected = words.help;
        // Each mark is three characters long. {1} takes the levels that needed a hint, 4, and {2}
        // the levels answered, 35.
        expected.replace(expected.find("{1}"), 3, "4");
        expected.replace(expected.find("{2}"), 3, "35");
        EXPECT_EQ(Text(words.helpText), expected);
        EXPECT_EQ(Window(*report, 2).shownHelp, expected);
        const game::LanguageObject& none = *Window(*report, 1).languageObjects[size_t(index)];
        // Checked first, because an empty phrase would match an empty text and the next line would
        // prove nothing.
        EXPECT_FALSE(none.helpNone.empty());
        EXPECT_EQ(Text(none.helpText), none.helpNone) << "nothing answered on island 1";
        const game::LanguageObject& damaged = *Window(*report, 4).languageObjects[size_t(index)];
        EXPECT_EQ(Text(damaged.helpText), damaged.helpNone) << "counts that cannot be right read as none";
        // The session ends within the loop, the runner first and then the store, so the next
        // language opens both again.
        runner.reset();
        engine::Settings::Close();
    }
}

TEST_F(Report, PressingPillarsOpensOneWindowAtATime) {
    ReportManage* report = OpenReport([] { GameData::SetBasicBool_IsPlay(3, true); });
    ASSERT_NE(report, nullptr);
    // Opening the report has already cleared the stored mark, while the flag on the pillar still
    // stands until the pillar is pressed.
    EXPECT_FALSE(GameData::GetBasicBool_IsPlay(3));  // seen now
    auto& p1 = *report->pillarAccuracyDisplay[0];
    auto& p3 = *report->pillarAccuracyDisplay[2];
    // Flags and windows are shown and hidden by scale, 1 or 0, so the tests read the scale and not
    // whether the object is active.
    EXPECT_EQ(p3.flagPoint->transform().localScale().x, 1);
    EXPECT_EQ(p1.flagPoint->transform().localScale().x, 0);
    TapObject(p3.pillarObject.get());
    Run(0.05);
    TapObject(p1.pillarObject.get());  // within 0.2 s: refused
    Run(0.5);
    EXPECT_EQ(p3.pillarWindow->transform().localScale().x, 1);
    EXPECT_EQ(p1.pillarWindow->transform().localScale().x, 0);
    EXPECT_EQ(p3.flagPoint->transform().localScale().x, 0);
    // The same tap as before, now later than 0.2 s after the last accepted one: it opens this
    // window and closes the other.
    TapObject(p1.pillarObject.get());
    Run(0.5);
    EXPECT_EQ(p1.pillarWindow->transform().localScale().x, 1);
    EXPECT_EQ(p3.pillarWindow->transform().localScale().x, 0);
    EXPECT_EQ(report->nowAccuracyDisplay.get(), &p1);
    TapObject(p1.pillarObject.get());  // its own window stays open
    Run(0.5);
    EXPECT_EQ(p1.pillarWindow->transform().localScale().x, 1);
}

// Covers no battle, one, a few over ten, exactly twenty and more than twenty.
TEST_F(Report, TheLineShowsTheLastTwentyFreeBattlesAndShiftsFromTheEleventh) {
    struct Case {
        int battles;
        int first;  // the battle of the first point
        float shift;
    };
    // Of 25 battles the last 20 are shown, so the first point is battle 6. Beyond ten points the
    // line moves left by one unit for each further point: 12 points give -2 and 20 give -10, and
    // 25 battles give no more than that.
    for (Case c : {Case{25, 6, -10}, Case{12, 1, -2}, Case{20, 1, -10}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.battles);
        ReportManage* report = OpenReport([&] {
            // n % 11 runs from 0 to 10 right of 10, so points at 0 % and at 100 % both occur.
            for (int n = 1; n <= c.battles; ++n) FinishFreeBattle(n % 11, 10);
        });
        ASSERT_NE(report, nullptr);
        const size_t shown = size_t(std::min(c.battles, 20));
        ASSERT_EQ(report->accuracyDisplayList.size(), shown);
        EXPECT_EQ(report->pointLineTran->transform().localPosition().x, c.shift);
        for (size_t k = 0; k < shown; ++k) {
            const int battle = c.first + int(k);
            const int accuracy = GameData::Accuracy(battle % 11, 10);
            AccuracyDisplay& p = *report->accuracyDisplayList[k];
            EXPECT_EQ(Shown(*p.accuracyValue), std::to_string(accuracy) + "%") << "point " << k;
            // 100 % lies 4.6 units up. Battle 6 has 6 of 10, so its point stands at 4.6 * 60 *
            // 0.01 = 2.76.
            EXPECT_NEAR(p.tweenObject->transform().localPosition().y, 4.6f * float(accuracy) * 0.01f, 1e-4f) << "point " << k;
        }
        EXPECT_EQ(report->lineRenderer->positionCount(), int(shown));
        // The totals cover all battles, not just the twenty on the line. For 25 battles the right
        // answers sum to 55 + 55 + 6 = 116 of 250, shown as 46 %.
        const int right = [&] { int s = 0; for (int n = 1; n <= c.battles; ++n) s += n % 11; return s; }();
        EXPECT_EQ(Text(report->allTopicText), std::to_string(10 * c.battles));
        EXPECT_EQ(Text(report->rightTopicText), std::to_string(right));
        EXPECT_EQ(Text(report->allPKAccuracyText), std::to_string(GameData::Accuracy(right, 10 * c.battles)) + "%");
        // Each case needs a store of its own: FinishFreeBattle adds to what is there, so 12
        // battles on top of 25 would count as 37.
        runner.reset();
        engine::Settings::Close();
    }
}

TEST_F(Report, TheSwitchShowsAndHidesTheNumberAtEveryPoint) {
    ReportManage* report = OpenReport([] {
        for (int n = 0; n < 3; ++n) FinishFreeBattle(7, 10);
    });
    ASSERT_NE(report, nullptr);
    // The switch scales the parent of the number, not the number itself, so the label is read one
    // step up. 0 is hidden and 1 is shown.
    auto label = [&](size_t k) { return report->accuracyDisplayList[k]->accuracyValue->gameObject().parent()->transform().localScale().x; };
    EXPECT_EQ(label(0), 0);
    TapObject(report->pointAccuracyButton.get());
    Run(0.6);
    EXPECT_TRUE(report->isOpenAccuracy);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(label(k), 1);
    TapObject(report->pointAccuracyButton.get());
    Run(0.6);
    EXPECT_FALSE(report->isOpenAccuracy);
    EXPECT_EQ(label(2), 0);
}

TEST_F(Report, DamagedStatisticsShowAsZeroWithOneWarningNamingTheKey) {
    // Each kind of damage has its own key: more right than answered, a negative count, text in
    // place of a number, and accuracies outside 0 to 100.
    auto damage = [] {
        GameData::SetBasic_RightTopicCount(1, 5);  // more right than answered
        GameData::SetBasic_AllTopicCount(1, 3);
        GameData::SetBasic_AllTopicCount(2, -4);   // negative
        GameData::SetBasic_RightTopicCount(2, -1);
        // Written straight to the store under its key, since the setter takes a number and could
        // not put a word there.
        GameData::Store().SetString("BasicAllTopicCount3", "lots");  // not a number
        SetLevel(4, 5, 9, 3);
        GameData::SetFreedom_PKNumber(2);
        GameData::SetFreedom_OnceAccuracy(1, 250);
        GameData::SetFreedom_OnceAccuracy(2, -5);
        // 101 is the smallest whole number over the limit, so the check has to be exact there.
        GameData::SetFreedom_AllAccuracy(101);
    };
    ReportManage* report = OpenReport(damage);
    ASSERT_NE(report, nullptr);
    for (int island : {1, 2, 3}) {
        EXPECT_EQ(Shown(*report->pillarAccuracyDisplay[size_t(island - 1)]->accuracyValue), "0%") << island;
        EXPECT_EQ(PillarHeight(*report, island), 0) << island;
    }
    EXPECT_EQ(Text(Window(*report, 4).valueText_1), "0%");
    EXPECT_EQ(Text(report->allPKAccuracyText), "0%");
    for (auto& p : report->accuracyDisplayList) EXPECT_EQ(Shown(*p->accuracyValue), "0%");
    // Once per key, however often the report reads it.
    game::App::MgrLevel().Load("report", 0, game::LoadType::Default);
    // The scene in view is already called report, so the load gets a moment to begin. Otherwise
    // the wait below could be met by the old scene.
    Run(0.2);
    ASSERT_TRUE(RunUntilScene("report", 10));
    Run(0.5);
    // The warning names the right count when it exceeds the answered one, and the answered count
    // when that is itself negative or unreadable. The space added to the key keeps
    // FreedomOnceAccuracy1 from also matching a longer number such as 12.
    for (const char* key : {"BasicRightTopicCount1", "BasicAllTopicCount2", "BasicAllTopicCount3", "BasicDetailRightTopicCount4-5",
                            "FreedomOnceAccuracy1", "FreedomOnceAccuracy2", "FreedomAllAccuracy"})
        EXPECT_EQ(LogCount(std::string(key) + " "), 1) << key;
}

// Battles played by a bot that answers right except every third question.
class ReportOfPlay : public Report {
protected:
    // Plays one battle to its end through taps. Every question whose number divides by `every`
    // gets a wrong answer: with 3, questions 1 and 2 are right and 3 is wrong.
    void PlayIslandBattle(int island, int level, int every) {
        OpenSized("battlefield", 1024, 768, false, std::uint64_t(island * 100 + level));
        // Island, level and opponent are set before the load, so the battle scene finds them when
        // it starts.
        GameData::SetBoxSceneTheme(island);
        GameData::SetBoxThemeLevel(level);
        GameData::PlayerMachineName = "machinecar_3";
        ASSERT_TRUE(game::App::MgrLevel().Load("pkscene_" + std::to_string(island), 0, game::LoadType::LoadingCacheStreamFadeInAsync));
        ASSERT_TRUE(RunUntilScene("pkscene_" + std::to_string(island), 20));
        // The instance is held as the base type. The cast gives null if another kind of battle is
        // running, and the test stops there.
        auto* battle = dynamic_cast<game::BasicPKManage*>(game::MachinePKManage::instance());
        ASSERT_NE(battle, nullptr);
        int asked = 0;
        // A limit in engine time: a battle that never ends leaves the loop after 400 s and fails
        // the check below instead of hanging.
        const double end = engine::Time::time() + 400;
        while (!battle->ended() && engine::Time::time() < end) {
            game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
            if (board && board->buttonCanPress) {
                // Counted only when the board accepts a press, so the waits between questions
                // don't shift which one is answered wrong.
                const bool right = ++asked % every != 0;
                // Takes the first button that fits the plan: the one with the right number, or for
                // a planned mistake the first that has another number.
                for (int i = 0; i < 3; ++i)
                    if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                        TapObject(&board->topicButtons[size_t(i)]->gameObject());
                        break;
                    }
            }
            Run(0.25);
        }
        ASSERT_TRUE(battle->ended());
        Run(6);  // the end is stored
        // Keeps this battle's data folder for the next opening. The test builds on it, as three
        // battles and then five reports share one store.
        keepData = data;
    }
};

TEST_F(ReportOfPlay, TheFiguresAreThoseTheBattlesStoredInEveryLanguage) {
    // With 1000 the first mistake would come at question 1000, which a battle limited to 400 s
    // does not reach.
    PlayIslandBattle(2, 5, 1000);  // all right
    // Two levels on the same island, so that its pillar has to show them together while its window
    // shows them apart.
    PlayIslandBattle(3, 15, 3);
    PlayIslandBattle(3, 5, 2);
    ASSERT_GT(GameData::GetBasic_AllTopicCount(3), 0);
    for (auto [r, a] : {std::pair{7, 10}, {10, 10}, {3, 9}}) FinishFreeBattle(r, a);
    EXPECT_EQ(GameData::GetFreedom_AllAccuracy(), GameData::Accuracy(20, 29));

    const std::pair<const char*, int> languages[] = {{"zh-Hans", 0}, {"zh-Hant", 1}, {"en", 2}, {"ja", 3}, {"ko", 4}};
    for (auto [lang, index] : languages) {
        SCOPED_TRACE(lang);
        engine::CommandLine::Set("lang", lang);
        // Nothing is filled in here: the report shows what the battles above have stored.
        ReportManage* report = OpenReport();
        ASSERT_NE(report, nullptr);
        for (int t = 1; t <= 6; ++t) {
            // The expected share is worked out from the stored counts, since how many questions a
            // battle asks is not fixed by the test.
            const int stored = GameData::Accuracy(GameData::GetBasic_RightTopicCount(t), GameData::GetBasic_AllTopicCount(t));
            EXPECT_EQ(Shown(*report->pillarAccuracyDisplay[size_t(t - 1)]->accuracyValue), std::to_string(stored) + "%") << t;
            EXPECT_NEAR(PillarHeight(*report, t), float(stored) * 0.01f, 1e-4f) << t;
        }
        PillarWindow& w3 = Window(*report, 3);
        EXPECT_TRUE(w3.languageObjects[size_t(index)]->languageObj->activeSelf());
        auto level = [](int island, int lvl) {
            const std::string tl = GameData::ThemeLevel(island, lvl);
            return GameData::Accuracy(GameData::GetBasic_DetailRightTopicCount(tl), GameData::GetBasic_DetailAllTopicCount(tl));
        };
        EXPECT_EQ(Text(w3.valueText_1), std::to_string(level(3, 5)) + "%");
        EXPECT_EQ(Text(w3.valueText_3), std::to_string(level(3, 15)) + "%");
        const int a15 = level(3, 15);
        // The checks below need this: a level 15 at 0 would be skipped, and a lower level would
        // give the grade and the phrase.
        ASSERT_GT(a15, 0);
        const auto& grades = PillarWindow::GradePhrases(index);
        EXPECT_EQ(Text(w3.sumRatingText), grades[a15 <= 50 ? 0 : a15 <= 85 ? 1 : 2]);
        EXPECT_EQ(Text(w3.sumText), w3.languageObjects[size_t(index)]->sum_3);
        EXPECT_EQ(Text(Window(*report, 2).valueText_1), "100%");
        EXPECT_EQ(Text(report->allTopicText), "29");
        EXPECT_EQ(Text(report->rightTopicText), "20");
        EXPECT_EQ(Text(report->allPKAccuracyText), std::to_string(GameData::GetFreedom_AllAccuracy()) + "%");
        ASSERT_EQ(report->accuracyDisplayList.size(), 3u);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(Shown(*report->accuracyDisplayList[size_t(n - 1)]->accuracyValue), std::to_string(GameData::GetFreedom_OnceAccuracy(n)) + "%");
        runner.reset();
        engine::Settings::Close();
    }
}

// The save button: behind the parent gate, a picture and a table of the whole report.
class ReportSave : public Report {
protected:
    void SetUp() override {
        // A home folder for this test alone, so that the saved files can't land among the user's
        // own pictures.
        home = testing_support::MakeTempDir("ti-home");
        std::filesystem::create_directories(home / ".config");
        std::filesystem::create_directories(home / "Pictures");
        // $HOME stays as written in the file. Whoever reads it has to put in the home folder,
        // which is the temporary one by then.
        std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
        // Copied into a string before setenv, because the pointer from getenv may not outlive a
        // change of the variable.
        if (const char* h = std::getenv("HOME")) oldHome = h;
        setenv("HOME", home.c_str(), 1);
        // By the XDG rules this variable would take the place of $HOME/.config and lead past the
        // file written above.
        unsetenv("XDG_CONFIG_HOME");
        // The day is part of the file names and of each table row, so it is fixed for the expected
        // names and rows to hold.
        engine::SetLocalDate("2027-01-04");
    }
    void TearDown() override {
        // The session ends first. Only then are HOME put back and the folder deleted, so nothing
        // still running loses the folder it uses.
        Report::TearDown();
        if (oldHome.empty()) unsetenv("HOME");
        else setenv("HOME", oldHome.c_str(), 1);
        // With an error code remove_all reports a failure without throwing, so a leftover file
        // doesn't fail the test.
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // Figures that are easy to follow into the table: island 2 has 17 of 20, 85 %, and battle 12
    // has 12 % 10 = 2 right of 10, 20 %.
    static void Fill() {
        GameData::SetBasic_RightTopicCount(2, 17);
        GameData::SetBasic_AllTopicCount(2, 20);
        SetLevel(2, 5, 9, 10);
        SetLevel(2, 10, 8, 10);
        for (int n = 1; n <= 12; ++n) FinishFreeBattle(n % 10, 10);
    }
    // Taps save and holds the gate's two dots, as a grown-up does.
    void SaveThroughTheGate(ReportManage& report) {
        TapObject(report.saveButton.get());
        Run(0.3);
        // The gate is looked up only after the tap and a short wait, since it is the tap on save
        // that brings it up.
        auto* gate = engine::Runtime::Get().activeScene().FindComponent<game::ParentGate>();
        ASSERT_NE(gate, nullptr);
        auto* cam = engine::Camera::main();
        const engine::Vec2 l = cam->WorldToScreen(gate->_DotLeft->transform().position()), r = cam->WorldToScreen(gate->_DotRight->transform().position());
        // Two pointers, 0 and 1, are held down together, one on each dot, and both stay down for
        // 3.3 s before either is lifted.
        runner->Down(0, l);
        runner->Down(1, r);
        Run(3.3);
        runner->Up(0, l);
        runner->Up(1, r);
        Run(0.3);
    }
    // Read in binary so that pictures compare byte for byte. A file that can't be opened gives an
    // empty string.
    static std::string Bytes(const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path Png() const { return home / "Pictures/twentyisles-report-2027-01-04.png"; }
    std::filesystem::path Csv() const { return home / "Pictures/twentyisles-report-2027-01-04.csv"; }
    std::filesystem::path home;
    std::string oldHome;
};

TEST_F(ReportSave, ThePictureAndTableGoToThePicturesFolderOnlyPastTheGate) {
    ReportManage* report = OpenReport(Fill);
    ASSERT_NE(report, nullptr);
    TapObject(report->saveButton.get());
    // Longer than the 3.3 s for which the helper holds the dots, so time alone must not open the
    // gate.
    Run(4);  // nobody holds the dots
    EXPECT_FALSE(std::filesystem::exists(Png()));
    // The unanswered gate is put away, so that the next tap reaches the save button and brings up
    // a new one.
    game::ParentGate::Close();
    Run(0.3);

    // Kept to show below that drawing the page leaves the pillar on the screen as it was.
    const engine::Vec3 bodyBefore = report->pillarAccuracyDisplay[1]->tweenObject->transform().localScale();
    SaveThroughTheGate(*report);
    ASSERT_TRUE(std::filesystem::exists(Png()));
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ReadPngSize(Png(), w, h));
    EXPECT_EQ(w, report->reportSheet->pictureWidth);
    EXPECT_EQ(h, report->reportSheet->pictureHeight);
    EXPECT_GE(DistinctColours(Png(), w, h), 6);  // decodes, and holds more than paper
    // The lowest quarter must hold ink too: a page cut off halfway would still pass the checks of
    // size and colours.
    EXPECT_GT(InkPixels(Png(), h * 3 / 4, h), 2000);  // down to the last islands' rows
    // The picture is written under the .part name first. None may remain after a finished save.
    EXPECT_FALSE(std::filesystem::exists(Png().string() + ".part"));

    const std::string table = Bytes(Csv());
    // rfind with position 0 can match only at the very start, so this asks whether the table
    // begins with its header.
    EXPECT_EQ(table.rfind("date,kind,island,level,battle,answered,right,accuracy_percent\n", 0), 0u) << table;
    EXPECT_NE(table.find("\n2027-01-04,island,2,,,20,17,85\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\n2027-01-04,level,2,10,,10,8,80\n"), std::string::npos) << table;
    // 12 battles of 10 questions make the 120. The line is matched only that far, so the right
    // answers and the share are not checked here.
    EXPECT_NE(table.find("\n2027-01-04,free_battles,,,,120,"), std::string::npos) << table;
    EXPECT_NE(table.find("\n2027-01-04,free_battle,,,12,,,20\n"), std::string::npos) << table;
    // One header, 6 islands, 14 levels, one line of totals and 12 battles, 34 lines in all.
    // Islands and levels have their lines even when nothing was answered.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 6 + 14 + 1 + 12);

    // Nothing the child sees has moved, the page stays off, and the notice says where.
    EXPECT_EQ(report->pillarAccuracyDisplay[1]->tweenObject->transform().localScale().y, bodyBefore.y);
    EXPECT_FALSE(report->reportSheet->page->activeSelf());
    EXPECT_NE(report->reportSheet->noticeText->text().find((home / "Pictures").string()), std::string::npos);
    EXPECT_EQ(report->reportSheet->notice->transform().localScale().x, 1);
}

TEST_F(ReportSave, TheSamePageGivesTheSameBytesAndOtherFiguresAnotherPicture) {
    ReportManage* report = OpenReport(Fill);
    ASSERT_NE(report, nullptr);
    std::string why;
    // Two folders, because both pages carry the same name and the second would replace the first
    // before they could be compared.
    const auto a = home / "a", b = home / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    ASSERT_TRUE(report->reportSheet->WriteTo(a, why)) << why;
    Run(2);  // the screen goes on animating in between
    ASSERT_TRUE(report->reportSheet->WriteTo(b, why)) << why;
    const std::string name = "twentyisles-report-2027-01-04";
    EXPECT_EQ(Bytes(a / (name + ".png")), Bytes(b / (name + ".png")));
    EXPECT_EQ(Bytes(a / (name + ".csv")), Bytes(b / (name + ".csv")));
    // Changed while the report is open: WriteTo has to read the store again and not reuse the
    // figures the scene started with.
    GameData::SetBasic_RightTopicCount(2, 3);  // other figures, another page
    ASSERT_TRUE(report->reportSheet->WriteTo(b, why)) << why;
    EXPECT_NE(Bytes(a / (name + ".png")), Bytes(b / (name + ".png")));
}

TEST_F(ReportSave, AFolderThatCannotBeWrittenGivesANoticeAndTheReportGoesOn) {
    ReportManage* report = OpenReport(Fill);
    ASSERT_NE(report, nullptr);
    // A folder where the picture's file should be: nothing can be written there.
    std::filesystem::create_directories(Png().string() + ".part");
    SaveThroughTheGate(*report);
    EXPECT_FALSE(std::filesystem::exists(Png()));
    // The table must be missing as well: a failed picture leaves no half of the pair behind.
    EXPECT_FALSE(std::filesystem::exists(Csv()));
    // Exactly one line in the log, and it names the folder that was tried.
    EXPECT_EQ(LogCount("the report could not be saved in " + (home / "Pictures").string()), 1);
    const std::string notice = report->reportSheet->noticeText->text();
    EXPECT_NE(notice.find("could not be saved"), std::string::npos) << notice;
    EXPECT_FALSE(report->reportSheet->page->activeSelf());
    // The report still answers, and its way out still works.
    TapObject(report->pillarAccuracyDisplay[1]->pillarObject.get());
    Run(0.5);
    EXPECT_EQ(report->pillarAccuracyDisplay[1]->pillarWindow->transform().localScale().x, 1);
    TapObject(report->backButton.get());
    EXPECT_TRUE(RunUntilScene("selectgame", 10));
}

TEST_F(ReportSave, WithoutAPicturesFolderTheDataFolderTakesThem) {
    // Removed after SetUp has written it and before the report opens, so the save finds no entry
    // for a pictures folder.
    std::filesystem::remove(home / ".config/user-dirs.dirs");
    ReportManage* report = OpenReport(Fill);
    ASSERT_NE(report, nullptr);
    SaveThroughTheGate(*report);
    EXPECT_TRUE(std::filesystem::exists(data / "twentyisles-report-2027-01-04.png"));
    EXPECT_TRUE(std::filesystem::exists(data / "twentyisles-report-2027-01-04.csv"));
}

// Runs the picture test once for each look, a language with a screen size, on top of the report
// helpers.
class ReportShots : public Report, public ::testing::WithParamInterface<ShotLook> {};

TEST_P(ReportShots, EmptyAndFullInEveryLanguage) {
    const ShotLook& look = GetParam();
    engine::CommandLine::Set("lang", look.lang);
    // The empty report passes no fill function, which OpenReport skips, so it shows an untouched
    // store.
    for (bool full : {false, true}) {
        ReportManage* report = OpenReport(full ? std::function<void()>([] {
            for (int t = 1; t <= 6; ++t) {
                // Shares from 24 % on island 1 to 94 % on island 6, so the pillars rise in clear
                // steps.
                GameData::SetBasic_RightTopicCount(t, 10 + 14 * t);
                GameData::SetBasic_AllTopicCount(t, 100);
                SetLevel(t, 5, 9, 10);
                SetLevel(t, 10, 5 + t / 2, 10);
                // Only islands 2 and 3 have a level 15, so only they get counts for it.
                if (t == 2 || t == 3) SetLevel(t, 15, 6, 10);
                GameData::SetBoxAnsweredCount(t, 60);
                GameData::SetBoxHelpedCount(t, 3 * t);
            }
            GameData::SetBasicBool_IsPlay(2, true);
            // 23 battles are more than the line holds, so it is full and shifted. Steps of 7
            // modulo 11 scatter the heights: 7, 3, 10, 6 right and so on.
            for (int n = 1; n <= 23; ++n) FinishFreeBattle((n * 7) % 11, 10);
        }) : std::function<void()>(), look.width, look.height, true);
        ASSERT_NE(report, nullptr);
        const std::string stem = std::string("report_") + (full ? "full_" : "empty_") + look.lang + "_" + std::to_string(look.width);
        if (full) {
            // The full picture also has the numbers at the points switched on and island 3's
            // window open. The second that follows lets both finish opening.
            TapObject(report->pointAccuracyButton.get());
            TapObject(report->pillarAccuracyDisplay[2]->pillarObject.get());
            Run(1);
        }
        const auto file = ShotFolder() / (stem + ".png");
        ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
        // One more frame passes between asking for the picture and reading its file.
        runner->Step();
        int w = 0, h = 0;
        EXPECT_GE(DistinctColours(file, w, h), 4) << file;
        std::string why;
        engine::SetLocalDate("2027-01-04");
        // The page is written directly, without the gate, into the test's data folder, and copied
        // from there under the name of the look.
        ASSERT_TRUE(report->reportSheet->WriteTo(data, why)) << why;
        std::filesystem::copy_file(data / "twentyisles-report-2027-01-04.png", ShotFolder() / (stem + "_page.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The empty session is closed before the full one fills its store, so the two don't mix.
        runner.reset();
        engine::Settings::Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportShots, ::testing::ValuesIn(EveryLook()), LookName);

}  // namespace
