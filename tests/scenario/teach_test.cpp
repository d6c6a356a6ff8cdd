// The teaching scene played on the real content: the four stages in order through touches, the
// rules that hold each stage to its one action, the battle's fixed question, and the first-run
// road through the binary (splash to the mode menu, then a second start that skips the scene).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/MachineCar.h"
#include "game/battle/FactBook.h"
#include "game/battle/TeachPKManage.h"
#include "game/battle/TopicBoard_Teach.h"
#include "game/battle/TopicFormula.h"
#include "game/teach/FingerGuide.h"
#include "game/teach/TeachBoxManage.h"
#include "game/teach/TeachManage.h"
#include "scenario/ScenarioFixture.h"
#include "support/TempAssets.h"

using namespace scenario;
using engine::Vec2;
using engine::Vec3;
using game::GameData;

namespace {

namespace fs = std::filesystem;

// Screen pixels of a world point in the teaching scene (camera at the origin, 15 units tall).
Vec2 ScreenOf(Vec2 world, int width = 1024, int height = 768) {
    const float ppu = float(height) / 15.0f;
    return {float(width) / 2 + world.x * ppu, float(height) / 2 - world.y * ppu};
}

class Teach : public Scenario {
protected:
    void OpenTeach() {
        Open("teach");
        ASSERT_TRUE(RunUntilScene("teach", 5));
        Run(0.5);
        teach = game::TeachManage::instance();
        boxes = game::TeachBoxManage::instance();
        ASSERT_NE(teach, nullptr);
        ASSERT_NE(boxes, nullptr);
    }
    void Frame() { runner->Step(); }
    void Drag(Vec2 from, Vec2 to, int steps = 10, bool release = true) {
        runner->Down(0, ScreenOf(from));
        Frame();
        for (int i = 1; i <= steps; ++i) {
            runner->Move(0, ScreenOf(from + (to - from) * (float(i) / float(steps))));
            Frame();
        }
        if (release) {
            runner->Up(0, ScreenOf(to));
            Frame();
        }
    }
    int BoxCount() const {
        int n = 0;
        for (auto& b : boxes->allTeachBoxList) n += bool(b);
        return n;
    }
    int PileCount() const {
        int n = 0;
        for (auto& p : boxes->allTeachBoxesPileList) n += bool(p);
        return n;
    }
    // Every box of the controller's list stands below the given stage root.
    bool ListsBelongTo(engine::GameObject* stage) const {
        for (auto& b : boxes->allTeachBoxList)
            if (b && !b->gameObject().IsChildOf(stage)) return false;
        for (auto& p : boxes->allTeachBoxesPileList)
            if (p && !p->gameObject().IsChildOf(stage)) return false;
        return true;
    }
    int Sounds(const std::string& clip) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& s : report["sounds"]) n += s["clip"] == clip;
        return n;
    }

    game::TeachManage* teach = nullptr;
    game::TeachBoxManage* boxes = nullptr;
};

TEST_F(Teach, TheFourStagesFollowEachOtherAndEachActionCountsOnce) {
    OpenTeach();
    // The combine stage: two single boxes; touch is open, the slide is not.
    EXPECT_TRUE(teach->boxCombine->activeSelf());
    EXPECT_FALSE(teach->boxSplit->activeSelf());
    EXPECT_FALSE(teach->boxOnCar->activeSelf());
    EXPECT_FALSE(teach->carPK->activeSelf());
    EXPECT_FALSE(teach->splitTeachBoxes->canSplit);
    EXPECT_TRUE(boxes->boxCanPress);
    EXPECT_EQ(PileCount(), 2);
    ASSERT_TRUE(teach->boxCombine->Find("Slide guide")) << "the combine stage shows how to drag";

    // A plain drop moves the box but does not end the stage; the press removed the guide.
    Drag({-3.75f, -6.3f}, {-6.75f, -6.3f});
    Run(2.5);
    EXPECT_TRUE(teach->boxCombine->activeSelf());
    EXPECT_EQ(PileCount(), 2);
    EXPECT_TRUE(boxes->boxCanPress);
    EXPECT_EQ(teach->boxCombine->Find("Slide guide"), nullptr) << "a press removes the slide guide";

    // The combine: one pile of 2, touch closed, and under the curtain the split stage.
    Drag({-6.75f, -6.3f}, {0.75f, -6.3f}, 14);
    EXPECT_EQ(PileCount(), 1);
    EXPECT_FALSE(boxes->boxCanPress);
    Drag({0.75f, -6.3f}, {-5.25f, -6.3f});  // touch is closed: nothing moves
    EXPECT_EQ(Sounds("click_number"), 2);
    Run(0.6);
    EXPECT_EQ(teach->frontground->transform().localPosition().y, 20.0f) << "the curtain waits 1 s";
    Run(0.7);
    EXPECT_LT(teach->frontground->transform().localPosition().y, 1.0f) << "the curtain is down";
    Run(1.1);
    EXPECT_FALSE(teach->boxCombine->activeSelf());
    EXPECT_TRUE(teach->boxSplit->activeSelf());
    EXPECT_TRUE(teach->splitTeachBoxes->canSplit);
    EXPECT_EQ(PileCount(), 1);
    EXPECT_EQ(BoxCount(), 2);
    EXPECT_TRUE(ListsBelongTo(teach->boxSplit.get())) << "the combine stage's boxes left the lists";

    // The split: a slide down through the left box cuts the pile of 2 into two singles.
    Drag({-0.45f, -4.3f}, {-0.45f, -7.4f}, 20);
    EXPECT_EQ(Sounds("number_cut"), 1);
    EXPECT_FALSE(teach->splitTeachBoxes->canSplit);
    Drag({0.75f, -4.3f}, {0.75f, -7.4f}, 20);  // a second slide finds the slide closed
    EXPECT_EQ(Sounds("number_cut"), 1);
    Run(2.6);
    EXPECT_TRUE(teach->boxOnCar->activeSelf());
    EXPECT_TRUE(boxes->boxCanPress);
    EXPECT_TRUE(ListsBelongTo(teach->boxOnCar.get())) << "the split stage's piles left the lists";
    EXPECT_EQ(PileCount(), 2);
    EXPECT_EQ(BoxCount(), 3);
    Run(2.5);  // the cart drives in
    ASSERT_TRUE(teach->teachBoxCar->gameObject().activeSelf());
    EXPECT_NEAR(teach->teachBoxCar->transform().position().x, 0.0f, 1e-3f);

    // The pile of 2 held over the cart tints the mask wrong and is not taken.
    Drag({3.75f, -6.3f}, {-0.75f, 4.2f}, 12, false);
    EXPECT_EQ(boxes->maskSprite->color(), boxes->wrongColor);
    runner->Up(0, ScreenOf({-0.75f, 4.2f}));
    Run(0.5);
    EXPECT_EQ(Sounds("skateboard_go"), 0);
    EXPECT_TRUE(teach->boxOnCar->activeSelf());

    // The single box over the cart tints it right and is loaded; the cart drives off.
    Drag({-5.25f, -6.3f}, {-2.25f, 4.2f}, 12, false);
    EXPECT_EQ(boxes->maskSprite->color(), boxes->rightColor);
    runner->Up(0, ScreenOf({-2.25f, 4.2f}));
    Frame();
    EXPECT_FALSE(boxes->boxCanPress);
    Run(1.0);
    EXPECT_EQ(Sounds("skateboard_go"), 1);
    Run(2.6);
    EXPECT_TRUE(teach->carPK->activeSelf());
    EXPECT_FALSE(teach->boxOnCar->activeSelf());
    EXPECT_EQ(teach->background->transform().position().y, 9.8f);
}

// Plays the three box stages as a child would, quickly: the battle stage is shown afterwards.
void PlayBoxStages(Teach& t, std::function<void(Vec2, Vec2, int)> drag, std::function<void(double)> run) {
    drag({-3.75f, -6.3f}, {0.75f, -6.3f}, 12);
    run(3.0);
    drag({-0.45f, -4.3f}, {-0.45f, -7.4f}, 20);
    run(5.2);
    drag({-5.25f, -6.3f}, {-2.25f, 4.2f}, 12);
    run(4.0);
    (void)t;
}

TEST_F(Teach, TheBattleAsksForTwoOnTheMiddleButtonRepeatsAfterAWrongAnswerAndTheEnemyNeverFires) {
    OpenTeach();
    auto drag = [this](Vec2 a, Vec2 b, int n) { Drag(a, b, n); };
    auto run = [this](double s) { Run(s); };
    PlayBoxStages(*this, drag, run);
    ASSERT_TRUE(teach->carPK->activeSelf());
    auto* pk = dynamic_cast<game::TeachPKManage*>(game::MachinePKManage::instance());
    ASSERT_NE(pk, nullptr);
    auto* board = pk->topicBoardTeach.get();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(pk->pKType, game::PKType::Teach);

    bool enemyFired = false;
    auto watch = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            Frame();
            if (pk->enemyMachineCar && pk->enemyMachineCar->isAttacking) enemyFired = true;
        }
    };
    watch(5.0);
    ASSERT_TRUE(board->buttonCanPress) << "the board is up";
    EXPECT_EQ(board->rightNumber, 2);
    EXPECT_EQ(board->buttonNumbers, (std::array<int, 3>{1, 2, 3}));

    // Wrong answers only put the same question up again; the tap guide stays.
    for (int wrong : {0, 2, 0}) {
        TapObject(&board->topicButtons[size_t(wrong)]->gameObject());
        watch(2.0);
        EXPECT_TRUE(board->buttonCanPress) << "the question is up again after button " << wrong;
        EXPECT_EQ(board->rightNumber, 2);
        EXPECT_EQ(board->buttonNumbers, (std::array<int, 3>{1, 2, 3}));
        EXPECT_TRUE(pk->fingerGuideClick) << "the guide stays until the right answer";
        EXPECT_FALSE(teach->present->activeSelf());
    }
    EXPECT_EQ(GameData::GetEnterGameNumber(), 0) << "answers store nothing";

    // The middle button is right: one weak attack, the guide goes, the enemy is beaten.
    engine::Ref<engine::GameObject> guide(&pk->fingerGuideClick->gameObject());
    TapObject(&board->topicButtons[1]->gameObject());
    watch(1.0);
    EXPECT_FALSE(pk->fingerGuideClick);
    watch(1.5);
    EXPECT_FALSE(guide) << "the tap guide has faded out and is gone";
    ASSERT_FALSE(pk->enemyMachineCar->damagedPatch_3.empty());
    EXPECT_TRUE(pk->enemyMachineCar->damagedPatch_3[0]->activeSelf()) << "one hit shows all the enemy's damage";
    EXPECT_FALSE(enemyFired) << "the enemy never attacks in the teaching battle";
    watch(1.0);
    EXPECT_TRUE(teach->present->activeSelf()) << "the present falls in 3 s after the right answer";
    EXPECT_FALSE(enemyFired);
    // The teaching battle counts no answer: none of its four is kept as a fact either.
    EXPECT_TRUE(pk->factAnswers.empty());
    EXPECT_TRUE(game::FactBook::Read().records().empty());
}

TEST_F(Teach, APileLeftAboveTheFieldFallsOneCellAFrameWhenAnotherPileIsDropped) {
    OpenTeach();
    Drag({-3.75f, -6.3f}, {0.75f, -6.3f}, 12);
    Run(3.0);
    Drag({-0.45f, -4.3f}, {-0.45f, -7.4f}, 20);
    Run(5.2);
    ASSERT_TRUE(teach->boxOnCar->activeSelf());
    // A single box standing in the upper area, as one left behind when a pile under it went.
    engine::GameObject* high = engine::ContentLoader::Instantiate("Prefabs/TeachBoxesPile", teach->boxOnCar.get());
    ASSERT_NE(high, nullptr);
    high->transform().SetPosition({-0.75f, 7.0f, 0});
    engine::GameObject* box = engine::ContentLoader::Instantiate("Prefabs/TeachBox", high);
    ASSERT_NE(box, nullptr);
    box->transform().SetLocalPosition({0, 0, 0});
    Frame();
    ASSERT_EQ(PileCount(), 3);
    auto y = [&] { return box->transform().position().y; };
    EXPECT_FLOAT_EQ(y(), 7.0f) << "nothing moves it until a pile is dropped";
    // A plain drop of the pile of 2 one column to the left arms the fall.
    Drag({3.75f, -6.3f}, {2.25f, -6.3f}, 6);
    std::vector<float> seen{y()};
    for (int i = 0; i < 6; ++i) {
        Frame();
        seen.push_back(y());
    }
    EXPECT_EQ(seen, (std::vector<float>{5.5f, 4.0f, 2.5f, 1.0f, 1.0f, 1.0f, 1.0f})) << "one cell a frame down to the field's top row";
}

// --- The binary: the whole first run, then a second start on the same data folder -------------

// Screenshots for people to look at, in <build>/screenshots/.
fs::path ShotFolder() {
    auto dir = testing_support::BuiltAssets().parent_path() / "screenshots";
    fs::create_directories(dir);
    return dir;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The teaching scene's touches from `t0` on (the scene active at t0), at 1024x768.
std::string TeachScript(double t0, const std::string& shots, int width = 1024, int height = 768) {
    std::ostringstream o;
    double t = t0 + 2.0;
    auto at = [&](double dt, const std::string& action) {
        t += dt;
        if (action.empty()) return;  // only the time moves on
        char buf[64];
        std::snprintf(buf, sizeof buf, "at %.3f ", t);
        o << buf << action << "\n";
    };
    const std::string size = "_" + std::to_string(width) + "x" + std::to_string(height);
    auto pt = [&](Vec2 w) {
        const Vec2 s = ScreenOf(w, width, height);
        return std::to_string(int(s.x + 0.5f)) + " " + std::to_string(int(s.y + 0.5f));
    };
    auto shot = [&](const std::string& name) {
        if (!shots.empty()) at(0, "screenshot " + (fs::path(shots) / (name + size + ".png")).string());
    };
    shot("teach_1_combine");
    at(0.2, "down 0 " + pt({-3.75f, -6.3f}));
    for (int i = 1; i <= 10; ++i) at(0.05, "move 0 " + pt({-3.75f + 4.5f * float(i) / 10, -6.3f}));
    at(0.1, "up 0 " + pt({0.75f, -6.3f}));
    at(3.0, "");
    shot("teach_2_split");
    at(0.2, "down 0 " + pt({-0.45f, -4.3f}));
    for (int i = 1; i <= 16; ++i) at(0.03, "move 0 " + pt({-0.45f, -4.3f - 3.1f * float(i) / 16}));
    at(0.1, "up 0 " + pt({-0.45f, -7.4f}));
    at(5.0, "");
    shot("teach_3_cart");
    at(0.2, "down 0 " + pt({-5.25f, -6.3f}));
    for (int i = 1; i <= 12; ++i) at(0.05, "move 0 " + pt({-5.25f + 3.0f * float(i) / 12, -6.3f + 10.5f * float(i) / 12}));
    at(0.1, "up 0 " + pt({-2.25f, 4.2f}));
    at(7.0, "");
    shot("teach_4_battle");
    at(0.2, "tap " + pt({0, -5.55f}));
    at(2.0, "tap " + pt({0, 0}));  // the present is not there yet: nothing happens
    at(2.5, "");
    shot("teach_5_present");
    at(0.2, "tap " + pt({0, 2}));
    at(0.3, "tap " + pt({3, 3}));  // ignored: the present is already opening
    at(0.8, "");
    shot("teach_6_opened");
    return o.str();
}

nlohmann::json RunBinary(const fs::path& data, const std::string& name, double runFor, const std::string& script,
                         const std::string& extra = "") {
    std::ofstream(data / (name + ".txt")) << script;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", runFor);
    const fs::path report = data / (name + ".json");
    const std::string cmd = std::string("\"") + std::getenv("TI_BINARY") + "\" --headless --seed 1 " + extra + " --run-for " + seconds +
                            " --script \"" + (data / (name + ".txt")).string() + "\" --report \"" + report.string() +
                            "\" --data-dir \"" + data.string() + "\" --assets \"" + std::getenv("TI_ASSETS") +
                            "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return nlohmann::json::parse(ReadAll(report));
}

double SceneTime(const nlohmann::json& report, const std::string& scene) {
    for (auto& s : report["scenes"])
        if (s["name"] == scene) return s["t"].get<double>();
    return -1;
}

std::vector<std::string> Scenes(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (auto& s : report["scenes"]) out.push_back(s["name"]);
    return out;
}

TEST(TeachBinary, AFreshInstallRunsFromTheSplashThroughTheTeachingSceneToTheMenuAndThenSkipsIt) {
    const fs::path data = testing_support::MakeTempDir("ti-teach-bin");
    // The road is a pure function of content, seed and script: first runs find when the title
    // and then the teaching scene open, the last one plays from then on.
    const fs::path probe = data / "probe";
    fs::create_directories(probe);
    const double titleAt = SceneTime(RunBinary(probe, "title", 14, ""), "title");
    ASSERT_GT(titleAt, 0);
    char tap[64];
    std::snprintf(tap, sizeof tap, "at %.3f tap 512 374\n", titleAt + 3.0);  // the play button
    const std::string titleTap = tap;
    fs::remove_all(probe);
    fs::create_directories(probe);
    auto seen = RunBinary(probe, "teach", titleAt + 8, titleTap);
    const double teachAt = SceneTime(seen, "teach");
    ASSERT_GT(teachAt, 0) << seen["scenes"].dump();

    const std::string script = titleTap + TeachScript(teachAt, "");
    auto first = RunBinary(data, "first", teachAt + 34, script);
    const auto scenes = Scenes(first);
    const std::vector<std::string> road{"splash", "logo", "title", "Loading", "teach", "Loading", "selectgame"};
    EXPECT_EQ(scenes, road);
    for (auto& l : first["log"]) EXPECT_EQ(l["level"], "info") << l["text"];
    int opened = 0, falls = 0;
    for (auto& s : first["sounds"]) {
        opened += s["clip"] == "box_open";
        falls += s["clip"] == "box_fall_down";
    }
    EXPECT_EQ(falls, 1);
    EXPECT_EQ(opened, 1) << "a tap before the present is ready does nothing, a second tap is ignored";

    // The second start on the same data folder: the title's play leads to the menu.
    auto second = RunBinary(data, "second", titleAt + 8, titleTap);
    const auto again = Scenes(second);
    EXPECT_EQ(std::count(again.begin(), again.end(), "teach"), 0) << second["scenes"].dump();
    EXPECT_EQ(again.back(), "selectgame");
    std::error_code ec;
    fs::remove_all(data, ec);
}

// The scene played from its start at both screen shapes, with a screenshot of every stage and
// its guide, of the present and of the opened present.
class TeachShots : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TeachShots, EveryStageIsPlayedThroughAndPhotographed) {
    const auto [width, height] = GetParam();
    const fs::path data = testing_support::MakeTempDir("ti-teach-shots");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    auto run = RunBinary(data, "shots", 34, TeachScript(1.0 / 60, ShotFolder().string(), width, height),
                         "--scene teach --size " + size);
    EXPECT_EQ(Scenes(run).back(), "selectgame") << run["scenes"].dump();
    for (auto& l : run["log"]) EXPECT_EQ(l["level"], "info") << l["text"];
    for (const char* stage : {"teach_1_combine", "teach_2_split", "teach_3_cart", "teach_4_battle", "teach_5_present", "teach_6_opened"})
        EXPECT_TRUE(fs::exists(ShotFolder() / (std::string(stage) + "_" + size + ".png"))) << stage;
    std::error_code ec;
    fs::remove_all(data, ec);
}

INSTANTIATE_TEST_SUITE_P(Screens, TeachShots, ::testing::Values(std::pair{1024, 768}, std::pair{1280, 720}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
