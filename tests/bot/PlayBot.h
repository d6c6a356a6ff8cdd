#pragma once
// A bot that plays the real game headless from the splash screen, by the game's state rather
// than by fixed times: it looks at the active scene and its controller, waits for what the
// scene waits for, and touches the screen as a child's finger would (box levels by the
// solver's moves, battle questions by reading the board). Every wait has a limit in game
// seconds, so a scene that never opens fails the play instead of hanging it.
//
// It keeps its own tally of the answers it gave and of what the play earned, and compares it
// with the store at the end (Verify). One plan drives it: which islands' levels to play, how
// many free battles (or until machines 16-20 are earned), and a folder for a screenshot of
// every scene it passes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/storage/Settings.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/BasicPKManage.h"
#include "game/battle/FreedomPKManage.h"
#include "game/battle/TeachPKManage.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicBoard_Freedom.h"
#include "game/battle/TopicBoard_Teach.h"
#include "game/battle/TopicFormula.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"
#include "game/flow/ConfirmView.h"
#include "game/flow/LevelButton.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectGameManage.h"
#include "game/flow/StartupScenes.h"
#include "game/flow/ThemeIsland.h"
#include "game/machines/CarportManage.h"
#include "game/machines/CollectPartsManage.h"
#include "game/machines/MachineCatalogue.h"
#include "game/machines/SelectMachineManage.h"
#include "game/promo/Rate.h"
#include "game/teach/TeachManage.h"

namespace bot {

namespace fs = std::filesystem;
using engine::Vec2;

struct Plan {
    std::vector<int> islands;  // every level of these islands, in order
    int freeBattles = -1;      // below 0: until machines 16-20 are all earned
    fs::path shots;            // empty: no screenshots
    std::uint64_t seed = 1;
    int width = 1024, height = 768;
    // Every n-th battle answer is given wrong on purpose (0: never).
    int wrongEvery = 7;
};

// What the bot itself counted: the answers it gave and what they earned.
struct Tally {
    std::map<int, int> islandAll, islandRight;
    std::map<std::string, int> levelAll, levelRight;  // "island-level"
    int freeAll = 0, freeRight = 0, freeBattles = 0;
    std::map<int, int> parts;       // 16-20: parts the bot expects stored
    std::set<int> earned;           // collectable machines the bot opened the box of
    int boxQuestions = 0, boxLevels = 0, islandBattles = 0;
};

class PlayBot {
public:
    explicit PlayBot(Plan plan, fs::path data, fs::path assets) : plan_(std::move(plan)), data_(std::move(data)), assets_(std::move(assets)) {}

    // Starts the game on the data folder (fresh or left by an earlier run).
    bool Open() {
        engine::Settings::Close();
        engine::RunOptions o;
        o.headless = true;
        o.assets = assets_;
        o.dataDir = data_;
        o.width = plan_.width;
        o.height = plan_.height;
        o.wantScreenshots = !plan_.shots.empty();
        o.seed = plan_.seed;
        logged_.clear();
        // Every warning and error of the run, as they come (the soak stops the run's report,
        // which would otherwise grow with every sound).
        logSub_ = engine::Log::Messages().SubscribeGlobal([this](engine::LogLevel level, const std::string& text, const std::string&) {
            if (level == engine::LogLevel::Log || logged_.size() >= 100) return;
            logged_.push_back((level == engine::LogLevel::Error ? "error: " : "warning: ") + text);
        });
        runner_ = std::make_unique<engine::Runner>(o);
        if (!runner_->Open("splash")) return Fail("the game did not open");
        runner_->Step();
        // What the store already holds counts as earned before this run (a run after a kill).
        for (int key = game::MachineCatalogue::kFirstCollectable; key <= game::MachineCatalogue::kLastKey; ++key) {
            if (game::MachineCatalogue::IsUnlocked(key)) tally_.earned.insert(key);
            tally_.parts[key] = game::MachineCatalogue::PartsCollected(key);
        }
        for (int i = 1; i <= 6; ++i) {
            tally_.islandAll[i] = game::GameData::GetBasic_AllTopicCount(i);
            tally_.islandRight[i] = game::GameData::GetBasic_RightTopicCount(i);
        }
        tally_.freeAll = game::GameData::GetFreedom_AllTopicCount();
        tally_.freeRight = game::GameData::GetFreedom_RightTopicCount();
        tally_.freeBattles = game::GameData::GetFreedom_PKNumber();
        return true;
    }
    void Close() {
        runner_.reset();
        logSub_.Reset();
        engine::Settings::Close();
    }

    // Plays the plan from wherever the game stands to the report. False once something failed
    // (see problems()).
    bool PlayAll() {
        if (!ToMenu()) return false;
        for (int island : plan_.islands) {
            if (!PlayIsland(island)) return false;
        }
        if (!Garage(true)) return false;
        if (!FreeBattles()) return false;
        if (!Garage(false)) return false;
        return Report();
    }

    // --- Pieces the soak reuses ---------------------------------------------------------------

    // From the splash (or anywhere on the start road) to the mode menu, through the teaching
    // scene when it is due.
    bool ToMenu() {
        if (!UntilScene({"title", "teach", "selectgame"}, 30)) return false;
        if (Scene() == "title") {
            Shot();
            if (!TapUntilLeft([] { auto* t = Find<game::TitleManage>(); return t ? t->titleButton.get() : nullptr; }, 20)) return false;
            if (!UntilScene({"teach", "selectgame"}, 20)) return false;
        }
        if (Scene() == "teach" && !Teach()) return false;
        if (!UntilScene({"selectgame"}, 20)) return false;
        Shot();
        return true;
    }

    // Every level of the island that the store does not show as done, in order.
    bool PlayIsland(int island) {
        if (!ToMap()) return false;
        int count = 0;
        while (Button(island, count + 1)) ++count;
        if (count < 14) return Fail("island " + std::to_string(island) + " has " + std::to_string(count) + " levels on the map");
        lastLevel_[island] = count;
        for (int level = 1; level <= count; ++level) {
            if (!ToMap()) return false;
            // What the store shows as done (a run after a kill) is not played again.
            const bool battle = Button(island, level)->isPkButton;
            const bool played = battle && game::GameData::GetBasic_DetailAllTopicCount(Key(island, level)) > 0;
            if (game::ThemeIsland::LevelDone(level, game::GameData::GetMaxBoxThemeLevel(island), played, battle)) continue;
            if (!PlayLevel(island, level)) return false;
        }
        return true;
    }

    // Plays one level from the map (box level and assembly, or battle) back to the map.
    bool PlayLevel(int island, int level) {
        if (!ToMap()) return false;
        const std::string key = Key(island, level);
        if (!Until([&] { auto* b = Button(island, level); return b && b->canClick; }, 20))
            return Fail("level " + key + " never opened on the map");
        if (!DismissPrompt()) return false;
        Button(island, level)->OnClick();
        const bool battle = Button(island, level)->isPkButton;
        const std::string scene = (battle ? "pkscene_" : "boxlevel_") + std::to_string(island);
        if (!UntilScene({scene}, 20)) return false;
        if (battle) Shot();
        if (battle) {
            if (!IslandBattle(island, level)) return false;
        } else {
            if (!BoxLevel(island, level)) return false;
            if (!UntilScene({"machineassemble_" + std::to_string(island)}, 20)) return false;
            Shot();
        }
        if (!UntilScene({"selectlevel"}, 40)) return false;
        return true;
    }

    const Tally& tally() const { return tally_; }
    const std::vector<std::string>& problems() const { return problems_; }
    const std::set<std::string>& scenesSeen() const { return scenes_; }
    engine::Runner& runner() { return *runner_; }
    // Called after every frame the bot runs (the kill test checks its copies there).
    std::function<void()> afterFrame;
    // Called after each battle and each box question (the soak's memory curve).
    std::function<void()> afterBattle, afterQuestion;

    // Every warning and error the run logged, one a line.
    std::string LoggedProblems() const {
        std::string out;
        for (auto& l : logged_) out += l + "\n";
        return out;
    }

    // The store against the tally: every level of the planned islands open, every machine
    // unlocked (when the plan earned them all), and the statistics the answers make.
    std::vector<std::string> Verify(bool allMachines) const {
        std::vector<std::string> out;
        auto expect = [&](const std::string& what, long long stored, long long counted) {
            if (stored != counted) out.push_back(what + ": stored " + std::to_string(stored) + ", the bot counted " + std::to_string(counted));
        };
        using game::GameData;
        for (int island : plan_.islands) {
            expect("highest level of island " + std::to_string(island), GameData::GetMaxBoxThemeLevel(island), lastLevel_.at(island));
            expect("answers of island " + std::to_string(island), GameData::GetBasic_AllTopicCount(island), tally_.islandAll.at(island));
            expect("right answers of island " + std::to_string(island), GameData::GetBasic_RightTopicCount(island),
                   tally_.islandRight.at(island));
        }
        for (auto& [key, all] : tally_.levelAll) {
            expect("answers of battle " + key, GameData::GetBasic_DetailAllTopicCount(key), all);
            expect("right answers of battle " + key, GameData::GetBasic_DetailRightTopicCount(key), tally_.levelRight.at(key));
        }
        expect("free-battle answers", GameData::GetFreedom_AllTopicCount(), tally_.freeAll);
        expect("free-battle right answers", GameData::GetFreedom_RightTopicCount(), tally_.freeRight);
        expect("free battles", GameData::GetFreedom_PKNumber(), tally_.freeBattles);
        expect("free-battle accuracy", GameData::GetFreedom_AllAccuracy(), GameData::Accuracy(tally_.freeRight, tally_.freeAll));
        for (int key = game::MachineCatalogue::kFirstCollectable; key <= game::MachineCatalogue::kLastKey; ++key) {
            expect("machine " + std::to_string(key) + " unlocked", game::MachineCatalogue::IsUnlocked(key), tally_.earned.count(key));
            if (!tally_.earned.count(key)) expect("parts of machine " + std::to_string(key), GameData::GetMachinePartNumber(key), tally_.parts.at(key));
        }
        for (int key = 1; key <= game::MachineCatalogue::kTeachingPresent; ++key)
            if (!game::MachineCatalogue::IsUnlocked(key)) out.push_back("machine " + std::to_string(key) + " is locked");
        if (allMachines && tally_.earned.size() != 5) out.push_back("machines 16-20 were not all earned");
        return out;
    }

    static std::string Key(int island, int level) { return std::to_string(island) + "-" + std::to_string(level); }

    // --- Steps --------------------------------------------------------------------------------

    std::string Scene() const { return engine::Runtime::Get().activeScene().name(); }

    void Frame() {
        runner_->Step();
        const std::string s = Scene();
        if (!s.empty()) scenes_.insert(s);
        if (afterFrame) afterFrame();
    }
    void Run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) Frame();
    }
    template <typename F>
    bool Until(F done, double limit) {
        for (int i = 0; i < int(limit * 60) && !done(); ++i) Frame();
        return done();
    }
    bool UntilScene(const std::vector<std::string>& names, double limit) {
        auto in = [&] { return std::find(names.begin(), names.end(), Scene()) != names.end() && !game::App::MgrLevel().m_Loading; };
        if (Until(in, limit)) return true;
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : " or ") + n;
        return Fail("waited " + std::to_string(int(limit)) + " s for " + all + " in " + Scene());
    }

    bool Fail(const std::string& what) {
        problems_.push_back(what);
        if (!plan_.shots.empty() && engine::Runner::screenshotHook()) {
            engine::Runner::screenshotHook()((plan_.shots / "failed.png").string());
            runner_->Step(2);
        }
        return false;
    }

    template <typename T>
    static T* Find() {
        return engine::Runtime::Get().activeScene().FindComponent<T>();
    }

    Vec2 ScreenOf(const engine::GameObject& go) const {
        auto* cam = engine::Camera::main();
        return cam ? cam->WorldToScreen(go.transform().position()) : Vec2{};
    }
    Vec2 ScreenOf(Vec2 world) const {
        auto* cam = engine::Camera::main();
        return cam ? cam->WorldToScreen(engine::Vec3{world.x, world.y, 0}) : Vec2{};
    }
    void Tap(const engine::GameObject& go) { runner_->Tap(ScreenOf(go)); }

    // Taps the object every second until the scene starts to change.
    template <typename F>
    bool TapUntilLeft(F object, double limit) {
        const std::string from = Scene();
        for (int i = 0; i < int(limit); ++i) {
            if (game::App::MgrLevel().m_Loading || Scene() != from) return true;
            if (engine::GameObject* go = object()) Tap(*go);
            Run(1.0);
        }
        return game::App::MgrLevel().m_Loading || Scene() != from ? true : Fail("tapping in " + from + " led nowhere");
    }

    // A screenshot of the scene just entered, once per scene name (and the report's at the end).
    void Shot(const std::string& name = "") {
        if (plan_.shots.empty()) return;
        const std::string scene = name.empty() ? Scene() : name;
        if (!shot_.insert(scene).second) return;
        Run(1.2);  // past the scene's entrance
        fs::create_directories(plan_.shots);
        char file[32];
        std::snprintf(file, sizeof file, "%02d_", int(shot_.size()));
        const fs::path path = plan_.shots / (file + scene + ".png");
        auto& hook = engine::Runner::screenshotHook();
        if (!hook || !hook(path.string())) {
            Fail("no screenshot of " + scene);
            return;
        }
        Run(0.1);  // the picture is written after the next frame
        if (!fs::exists(path)) Fail("the screenshot " + path.string() + " was not written");
    }

    // The rating dialog a grown-up answers "later" (it comes on some visits of the map).
    bool DismissPrompt() {
        auto* rate = engine::Runtime::Get().activeScene().FindComponent<game::CenterRate>(true);
        if (!rate || !rate->shown()) return true;
        if (!Until([&] { return rate->buttonsLive(); }, 5)) return Fail("the rating dialog's buttons never came alive");
        for (int i = 0; i < 3 && rate->shown(); ++i) {
            if (rate->Late) Tap(*rate->Late);
            Run(1.0);
        }
        return rate->shown() ? Fail("the rating dialog did not close on its later button") : true;
    }

    // Two taps a second apart on the scene's home button.
    bool Home() {
        auto* home = Find<game::Home>();
        if (!home) return Fail(Scene() + " has no home button");
        Run(2.5);  // the button locks itself at first
        for (int i = 0; i < 5 && !game::App::MgrLevel().m_Loading; ++i) {
            if (!DismissPrompt()) return false;
            Tap(home->gameObject());
            Run(1.0);
            Tap(home->gameObject());
            Run(0.2);
        }
        return game::App::MgrLevel().m_Loading ? true : Fail("the home button of " + Scene() + " led nowhere");
    }

    // The island map, from the menu or the map itself.
    bool ToMap() {
        if (Scene() == "selectlevel") return true;
        if (Scene() != "selectgame" && !UntilScene({"selectgame"}, 20)) return false;
        if (!TapUntilLeft([] { auto* m = Find<game::SelectGameManage>(); return m ? m->boxPkButton.get() : nullptr; }, 20)) return false;
        if (!UntilScene({"selectlevel"}, 20)) return false;
        Shot();
        return true;
    }

    static game::LevelButton* Button(int island, int level) {
        std::vector<game::ThemeIsland*> islands;
        engine::Runtime::Get().activeScene().FindComponents(islands);
        for (auto* t : islands)
            if (t->sceneTheme == island && level >= 1 && level <= int(t->levelButtons.size())) return t->levelButtons[size_t(level - 1)].get();
        return nullptr;
    }

    // The teaching scene's four stages as a finger plays them (its fixed layout), then the present.
    bool Teach() {
        if (!Until([] { return game::TeachManage::instance() && game::TeachManage::instance()->boxCombine; }, 10))
            return Fail("the teaching scene has no controller");
        Run(2.0);
        Shot();
        auto* t = game::TeachManage::instance();
        auto stage = [&](engine::Ref<engine::GameObject>& s) { return [&s] { return s && s->activeSelf(); }; };
        Drag({-3.75f, -6.3f}, {0.75f, -6.3f}, 12);
        if (!Until(stage(t->boxSplit), 10)) return Fail("the teaching scene's combine stage did not end");
        Run(1.0);
        Drag({-0.45f, -4.3f}, {-0.45f, -7.4f}, 20);
        if (!Until(stage(t->boxOnCar), 10)) return Fail("the teaching scene's split stage did not end");
        Run(3.0);  // the cart drives in
        Drag({-5.25f, -6.3f}, {-2.25f, 4.2f}, 12);
        if (!Until(stage(t->carPK), 15)) return Fail("the teaching scene's cart stage did not end");
        auto* pk = dynamic_cast<game::TeachPKManage*>(game::MachinePKManage::instance());
        if (!pk || !pk->topicBoardTeach) return Fail("the teaching battle has no board");
        if (!Until([&] { return pk->topicBoardTeach->buttonCanPress; }, 15)) return Fail("the teaching battle asked nothing");
        AnswerOnce(*pk->topicBoardTeach, true);
        if (!Until([&] { return t->canClickBox; }, 15)) return Fail("the teaching scene's present never came");
        runner_->Tap(ScreenOf(Vec2{0, 2}));
        Run(0.5);
        return true;
    }

    void Drag(Vec2 from, Vec2 to, int steps, int hold = 0) {
        runner_->Down(0, ScreenOf(from));
        Frame();
        for (int i = 1; i <= steps; ++i) {
            runner_->Move(0, ScreenOf(from + (to - from) * (float(i) / float(steps))));
            Frame();
        }
        for (int i = 0; i < hold; ++i) Frame();
        runner_->Up(0, ScreenOf(to));
        Frame();
    }
    // A slide that never jumps over a box: steps of at most `step` world units.
    void Slide(Vec2 from, Vec2 to, float step) {
        Drag(from, to, std::max(1, int((to - from).Length() / step)));
    }

    // One box level: each question solved by the solver from the level file, played as touches.
    bool BoxLevel(int island, int level) {
        const std::string name = game::BoxLevelJsonName(island, level);
        std::ifstream in(assets_ / "resources" / "Jsons" / (name + ".json"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto file = game::LoadBoxLevel(text.str(), name);
        if (!file.ok()) return Fail("the level file " + name + " does not load");
        auto ctrl = [] { return game::BoxLevelManage::instance(); };
        for (int q = 1; q <= game::kBoxLevelQuestions; ++q) {
            if (!Until([&] { return ctrl() && ctrl()->QuestionNumber == q && ctrl()->boxCanPress; }, 20))
                return Fail(name + ": question " + std::to_string(q) + " never opened");
            if (q == 1) Shot();  // the piles stand
            Run(0.3);
            auto solution = game::SolveBoxQuestion(file.level.Question(q), game::BoxField{});
            if (solution.outcome != game::BoxSolution::Outcome::Solved) return Fail(name + ": the solver has no answer");
            for (const auto& m : solution.moves) {
                if (!Until([&] { return ctrl() && ctrl()->boxCanPress; }, 10)) return Fail(name + ": touch never opened for " + m.Text());
                switch (m.kind) {
                    case game::BoxMove::Kind::Split: Slide(m.from, m.to, 0.15f); break;
                    case game::BoxMove::Kind::Combine: Drag(m.from, m.to, 12, 12); break;
                    case game::BoxMove::Kind::Load: Drag(m.from, m.to + Vec2{0, 3.0f}, 12, 12); break;
                }
                Run(0.3);
            }
            ++tally_.boxQuestions;
            if (afterQuestion) afterQuestion();
        }
        ++tally_.boxLevels;
        return true;
    }

    // Taps the right button (or, when `right` is false, a wrong one); true when the board took
    // the answer.
    template <typename Board>
    bool AnswerOnce(Board& board, bool right) {
        for (int i = 0; i < 3; ++i) {
            if ((board.buttonNumbers[size_t(i)] == board.rightNumber) != right) continue;
            Tap(board.topicButtons[size_t(i)]->gameObject());
            for (int f = 0; f < 6; ++f) {
                Frame();
                if (!board.buttonCanPress) return true;
            }
            return false;
        }
        return false;
    }
    bool NextAnswerRight() { return plan_.wrongEvery <= 0 || ++answers_ % plan_.wrongEvery != 0; }

    bool IslandBattle(int island, int level) {
        auto* b = dynamic_cast<game::BasicPKManage*>(game::MachinePKManage::instance());
        if (!b) return Fail("pkscene_" + std::to_string(island) + " has no island battle");
        const std::string key = Key(island, level);
        if (!tally_.levelAll.count(key)) {
            tally_.levelAll[key] = game::GameData::GetBasic_DetailAllTopicCount(key);
            tally_.levelRight[key] = game::GameData::GetBasic_DetailRightTopicCount(key);
        }
        const double end = engine::Time::time() + 600;
        while (!b->ended() && engine::Time::time() < end) {
            game::TopicBoard_Basic* board = b->topicBoardBasic.get();
            if (board && board->buttonCanPress) {
                const bool right = NextAnswerRight();
                if (AnswerOnce(*board, right)) {
                    ++tally_.islandAll[island], ++tally_.levelAll[key];
                    tally_.islandRight[island] += right, tally_.levelRight[key] += right;
                    continue;
                }
            }
            Run(0.1);
        }
        if (!b->ended()) return Fail("battle " + key + " undecided after 600 s");
        if (!Until([&] { return b->canEnd; }, 30)) return Fail("battle " + key + " never showed its summary");
        Shot("pkscene_summary");
        runner_->Tap({float(plan_.width) / 2, float(plan_.height) / 2});
        ++tally_.islandBattles;
        if (afterBattle) afterBattle();
        return true;
    }

    // One free battle from the machine selection, back to the selection.
    bool FreeBattle() {
        auto* m = Find<game::SelectMachineManage>();
        if (!m) return Fail("the machine selection has no controller");
        Run(0.6);
        if (!m->beforeCarButton || !game::MachineCatalogue::IsUnlocked(m->beforeCarButton->machineKey)) {
            game::CarButton* b = m->ButtonOf(game::MachineCatalogue::kTeachingPresent);
            if (!b) return Fail("the machine selection has no button for machine 15");
            Tap(b->gameObject());
            Run(0.6);
        }
        if (!TapUntilLeft([] { return engine::Runtime::Get().activeScene().Find("Start"); }, 10)) return false;
        if (!Until([this] { return Scene().rfind("pkscenefreedom_", 0) == 0 && !game::App::MgrLevel().m_Loading; }, 20))
            return Fail("no free-battle arena opened");
        Shot();
        auto* b = dynamic_cast<game::FreedomPKManage*>(game::MachinePKManage::instance());
        if (!b) return Fail(Scene() + " has no free battle");
        const std::optional<int> collecting = game::MachineCatalogue::NextCollectable();
        const double end = engine::Time::time() + 1200;
        while (!b->ended() && engine::Time::time() < end) {
            game::TopicBoard_Freedom* board = b->topicBoardFreedom.get();
            if (board && board->buttonCanPress && !b->betweenBouts()) {
                const bool right = NextAnswerRight();
                if (AnswerOnce(*board, right)) {
                    ++tally_.freeAll;
                    tally_.freeRight += right;
                    continue;
                }
            }
            Run(0.1);
        }
        if (!b->ended()) return Fail(Scene() + " undecided after 1200 s");
        if (!Until([&] { return b->canEnd; }, 40)) return Fail(Scene() + " never showed its summary");
        ++tally_.freeBattles;
        if (collecting) {
            const int need = game::MachineCatalogue::PartsNeeded(*collecting);
            tally_.parts[*collecting] = std::min(need, tally_.parts[*collecting] + b->victoryNumber);
        }
        Shot("pkscenefreedom_summary");
        runner_->Tap({float(plan_.width) / 2, float(plan_.height) / 2});
        auto* cp = b->collectPartsManage.get();
        if (collecting && tally_.parts[*collecting] == game::MachineCatalogue::PartsNeeded(*collecting)) {
            if (!cp || !Until([&] { return cp->canClickBox; }, 10)) return Fail("the box of machine " + std::to_string(*collecting) + " never came");
            Shot("giftbox");
            runner_->Tap({float(plan_.width) / 2, float(plan_.height) * 0.8f});
            tally_.earned.insert(*collecting);
        }
        if (afterBattle) afterBattle();
        return UntilScene({"selectmachine"}, 20);
    }

    bool FreeBattles() {
        if (!UntilScene({"selectmachine"}, 20)) return false;
        Shot();
        for (int n = 0; plan_.freeBattles < 0 ? game::MachineCatalogue::NextCollectable().has_value() : n < plan_.freeBattles; ++n) {
            if (n > 400) return Fail("machines 16-20 not earned in 400 free battles");
            if (!FreeBattle()) return false;
        }
        return true;
    }

    // The machine selection from the menu.
    bool ToSelection() {
        if (Scene() != "selectgame" && !(Home() && UntilScene({"selectgame"}, 20))) return false;
        if (!TapUntilLeft([] { auto* m = Find<game::SelectGameManage>(); return m ? m->freedomPKButton.get() : nullptr; }, 20)) return false;
        return UntilScene({"selectmachine"}, 20);
    }

    // The garage: its unlock parade, then machine 15 tapped (to the machine selection), or the
    // home button (back to the menu).
    bool Garage(bool toSelection) {
        if (Scene() != "selectgame") {
            if (!Home() || !UntilScene({"selectgame"}, 20)) return false;
        }
        if (!TapUntilLeft([] { auto* m = Find<game::SelectGameManage>(); return m ? m->carportButton.get() : nullptr; }, 20)) return false;
        if (!UntilScene({"carport"}, 20)) return false;
        auto* c = Find<game::CarportManage>();
        if (!c) return Fail("the garage has no controller");
        // Every new machine shows its unlock in turn before the garage takes a tap.
        if (!Until([&] { return c->canClick; }, 90)) return Fail("the garage never took a tap");
        Run(1.0);
        Shot(toSelection ? "carport" : "carport_all");
        if (toSelection) {
            engine::GameObject* m15 = engine::Runtime::Get().activeScene().Find("Row 3 Place/Row 3/Machine 15");
            if (!m15) return Fail("the garage has no machine 15");
            if (!TapUntilLeft([m15] { return m15; }, 10)) return false;
            return UntilScene({"selectmachine"}, 20);
        }
        if (!Home()) return false;
        return UntilScene({"selectgame"}, 20);
    }

    bool Report() {
        if (Scene() != "selectgame") {
            if (!Home() || !UntilScene({"selectgame"}, 20)) return false;
        }
        if (!TapUntilLeft([] { auto* m = Find<game::SelectGameManage>(); return m ? m->reportButton.get() : nullptr; }, 20)) return false;
        if (!UntilScene({"report"}, 20)) return false;
        Run(3.0);  // the pillars grow
        Shot("report");
        return true;
    }

private:
    Plan plan_;
    fs::path data_, assets_;
    std::unique_ptr<engine::Runner> runner_;
    Tally tally_;
    std::vector<std::string> problems_;
    std::set<std::string> scenes_, shot_;
    std::map<int, int> lastLevel_;
    std::vector<std::string> logged_;
    engine::Subscription logSub_;
    int answers_ = 0;
};

}  // namespace bot
