// The application root: created on first access, its managers, scene changes, first run.
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include <nlohmann/json.hpp>

#include "app_support.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/GestureInput.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/app/SceneController.h"
#include "game/flow/MgrLevel.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrPrefab.h"
#include "game/services/MgrResource.h"
#include "game/services/MgrTool.h"

namespace {

using app_test::CoreTest;
using app_test::LogLines;
using app_test::TempDir;
using game::App;
namespace fs = std::filesystem;

const char* const kManagerNames[] = {"MgrTool", "MgrResource", "MgrBundle", "MgrAudio", "MgrPrefab", "MgrLevel"};

// The root and its managers as they should stand: one root "App" in the scene that is never
// unloaded, one child object per manager named after it, holding it, in creation order; the
// accessors return exactly those.
void ExpectOneRootWithSixManagers() {
    engine::Scene& persistent = engine::Runtime::Get().persistentScene();
    ASSERT_EQ(persistent.rootCount(), 1u);
    engine::GameObject* root = persistent.roots()[0].get();
    EXPECT_EQ(root->name(), "App");
    EXPECT_EQ(root->GetComponent<App>(), &App::MgrConfig());

    std::vector<std::string> managerChildren;
    for (auto& child : root->children())
        for (const char* n : kManagerNames)
            if (child->name() == n) managerChildren.push_back(n);
    EXPECT_EQ(managerChildren, std::vector<std::string>(std::begin(kManagerNames), std::end(kManagerNames)));

    EXPECT_EQ(&App::MgrTool(), root->Find("MgrTool")->GetComponent<game::MgrTool>());
    EXPECT_EQ(&App::MgrResource(), root->Find("MgrResource")->GetComponent<game::MgrResource>());
    EXPECT_EQ(&App::MgrBundle(), root->Find("MgrBundle")->GetComponent<game::MgrBundle>());
    EXPECT_EQ(&App::MgrAudio(), root->Find("MgrAudio")->GetComponent<game::MgrAudio>());
    EXPECT_EQ(&App::MgrPrefab(), root->Find("MgrPrefab")->GetComponent<game::MgrPrefab>());
    EXPECT_EQ(&App::MgrLevel(), root->Find("MgrLevel")->GetComponent<game::MgrLevel>());

    // Each manager exists once in the whole subtree.
    std::vector<game::MgrAudio*> audios;
    root->GetComponentsInChildren(audios, true);
    EXPECT_EQ(audios.size(), 1u);

    // The gesture recogniser, when the configuration names one, is instantiated once, under
    // the root so that it survives scene changes with it; nothing else is there.
    const bool gesture = !App::MgrConfig()._GestureInput.empty();
    std::vector<engine::GestureInput*> recognisers;
    root->GetComponentsInChildren(recognisers, true);
    EXPECT_EQ(recognisers.size(), gesture ? 1u : 0u);
    EXPECT_EQ(root->childCount(), gesture ? 7u : 6u);
}

struct Accessor {
    const char* name;
    std::function<void()> call;
};

void PrintTo(const Accessor& a, std::ostream* os) { *os << a.name; }

class FirstAccess : public CoreTest, public ::testing::WithParamInterface<Accessor> {};

TEST_P(FirstAccess, CreatesOneRootWithSixNamedManagers) {
    EXPECT_EQ(engine::Runtime::Get().persistentScene().rootCount(), 0u);
    GetParam().call();
    ExpectOneRootWithSixManagers();
    EXPECT_EQ(engine::Runtime::Get().activeScene().rootCount(), 0u);

    // Later calls create nothing more.
    for (int i = 0; i < 3; ++i) {
        App::CheckPreExist();
        App::MgrLevel();
        App::MgrTool();
    }
    ExpectOneRootWithSixManagers();
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, FirstAccess,
    ::testing::Values(Accessor{"MgrConfig", [] { App::MgrConfig(); }},
                      Accessor{"CheckPreExist", [] { EXPECT_TRUE(App::CheckPreExist()); }},
                      Accessor{"MgrTool", [] { App::MgrTool(); }}, Accessor{"MgrResource", [] { App::MgrResource(); }},
                      Accessor{"MgrBundle", [] { App::MgrBundle(); }}, Accessor{"MgrAudio", [] { App::MgrAudio(); }},
                      Accessor{"MgrPrefab", [] { App::MgrPrefab(); }}, Accessor{"MgrLevel", [] { App::MgrLevel(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The root's configuration comes from the content's template.
TEST_F(CoreTest, RootCarriesTheTemplateConfiguration) {
    LogLines log;
    App& app = App::MgrConfig();
    EXPECT_EQ(app._GestureInput, "GestureInput");
    EXPECT_NE(engine::GestureInput::instance(), nullptr);
    EXPECT_EQ(app._AssetType, game::AssetType::Resource);
    EXPECT_EQ(app._ExportType, game::ExportType::GoogleFree);
    EXPECT_GT(app._AppID, 0);
    EXPECT_NE(app._RateUrlGoogleFree.find("play.google.com"), std::string::npos);
    EXPECT_FALSE(app._RateUrlAmazonPaid.empty());
    EXPECT_TRUE(log.Errors().empty()) << log.Joined();
}

// --asset-type overrides the template's asset source.
TEST_F(CoreTest, AssetTypeOptionOverridesTheTemplate) {
    engine::CommandLine::Set("asset-type", "bundle");
    EXPECT_EQ(App::MgrConfig()._AssetType, game::AssetType::Bundle);
    engine::Runtime::Get().Reset();
    engine::CommandLine::Set("asset-type", "resource");
    EXPECT_EQ(App::MgrConfig()._AssetType, game::AssetType::Resource);
}

// A manager already under the root template is the one the root uses.
TEST_F(CoreTest, CreateMgrReusesAManagerAlreadyUnderTheRoot) {
    TempDir dir;
    app_test::WriteFile(dir.path() / "resources" / "App.json", R"({
        "name": "App",
        "components": [{"type": "App"}],
        "children": [{"name": "Services", "children": [{"name": "PresetAudio", "components": [{"type": "MgrAudio"}]}]}]
    })");
    ASSERT_TRUE(engine::Resources::Mount(dir.path()));
    game::MgrAudio& audio = App::MgrAudio();
    engine::GameObject* root = engine::Runtime::Get().persistentScene().roots()[0].get();
    EXPECT_EQ(&audio, root->Find("Services/PresetAudio")->GetComponent<game::MgrAudio>());
    EXPECT_EQ(root->Find("MgrAudio"), nullptr);
    for (const char* n : {"MgrTool", "MgrResource", "MgrBundle", "MgrPrefab", "MgrLevel"}) EXPECT_NE(root->Find(n), nullptr) << n;
    std::vector<game::MgrAudio*> audios;
    root->GetComponentsInChildren(audios, true);
    EXPECT_EQ(audios.size(), 1u);

    // Asking again gives the same one, not a second.
    EXPECT_EQ(App::MgrConfig().CreateMgr<game::MgrAudio>(root), &audio);
    EXPECT_EQ(App::MgrConfig().CreateMgr<game::MgrTool>(root), &App::MgrTool());
    EXPECT_EQ(root->childCount(), 6u);  // Services + the five it made (this root names no recogniser)
}

TEST_F(CoreTest, ManagersAreTheSameAfterASceneChange) {
    app_test::Scenes scenes;
    scenes.Add("first", R"({"objects": [{"name": "Camera"}]})");
    scenes.Add("second", R"({"objects": [{"name": "Other"}]})");
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("first"));
    Frame();
    engine::Ref<game::MgrTool> tool = &App::MgrTool();
    engine::Ref<game::MgrLevel> level = &App::MgrLevel();
    engine::Ref<App> root = &App::MgrConfig();

    ASSERT_TRUE(engine::Runtime::Get().LoadScene("second"));
    Frame(3);
    ASSERT_EQ(engine::Runtime::Get().activeScene().name(), "second");
    ASSERT_TRUE(tool && level && root);
    EXPECT_EQ(&App::MgrTool(), tool.get());
    EXPECT_EQ(&App::MgrLevel(), level.get());
    EXPECT_EQ(&App::MgrConfig(), root.get());
    ExpectOneRootWithSixManagers();
}

// A root placed in a scene by the content registers itself and survives the scene.
TEST_F(CoreTest, RootPlacedInASceneIsTheRegisteredOne) {
    app_test::Scenes scenes;
    scenes.Add("withroot", R"({"objects": [{"template": "App"}, {"name": "Camera"}]})");
    scenes.Add("next", R"({"objects": [{"name": "Camera"}]})");
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("withroot"));
    Frame();
    ExpectOneRootWithSixManagers();
    engine::Ref<App> root = &App::MgrConfig();
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("next"));
    Frame(2);
    EXPECT_TRUE(root);
    ExpectOneRootWithSixManagers();
}

// Tests reset the runtime between cases: the registry must not keep the destroyed root.
TEST_F(CoreTest, ResetForgetsTheRootAndTheNextAccessMakesANewOne) {
    engine::Ref<App> first = &App::MgrConfig();
    engine::Ref<game::MgrAudio> firstAudio = &App::MgrAudio();
    engine::Runtime::Get().Reset();
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstAudio);
    App::MgrAudio();
    ExpectOneRootWithSixManagers();
}

// A manager destroyed by mistake is made again rather than handed out dangling.
TEST_F(CoreTest, DestroyedManagerIsMadeAgainOnNextAccess) {
    engine::GameObject* root = &App::MgrConfig().gameObject();
    engine::GameObject::DestroyImmediate(root->Find("MgrPrefab"));
    EXPECT_EQ(root->Find("MgrPrefab"), nullptr);
    game::MgrPrefab& prefab = App::MgrPrefab();
    EXPECT_EQ(&prefab, root->Find("MgrPrefab")->GetComponent<game::MgrPrefab>());
}

// The root hands a manager made again to the ones that work through it: the template manager
// times a delayed unload on the new MgrTool (without one it would unload at once).
TEST_F(CoreTest, ManagerMadeAgainIsHandedToTheOthers) {
    engine::GameObject* root = &App::MgrConfig().gameObject();
    engine::GameObject::DestroyImmediate(root->Find("MgrTool"));
    game::MgrTool& tool = App::MgrTool();
    EXPECT_EQ(&tool, root->Find("MgrTool")->GetComponent<game::MgrTool>());

    engine::Ref<engine::GameObject> piece = engine::GameObject::Create("Piece");
    App::MgrPrefab().Unload(piece.get(), 1.0);
    Frame(30);
    EXPECT_TRUE(piece) << "unloaded before its delay: the new MgrTool was not handed over";
    Frame(40);
    EXPECT_FALSE(piece) << "still there after its delay";
}

// The game keeps running on a root of default settings when its template is missing or
// broken; the error names the file.
struct BadRoot {
    const char* name;
    const char* text;  // nullptr: no file at all
};
void PrintTo(const BadRoot& b, std::ostream* os) { *os << b.name; }

class BadRootTemplate : public CoreTest, public ::testing::WithParamInterface<BadRoot> {};

TEST_P(BadRootTemplate, GivesADefaultRootAndAnErrorNamingTheFile) {
    TempDir dir;
    fs::create_directories(dir.path() / "resources");
    if (GetParam().text) app_test::WriteFile(dir.path() / "resources" / "App.json", GetParam().text);
    ASSERT_TRUE(engine::Resources::Mount(dir.path()));
    LogLines log;
    App::MgrTool();
    ExpectOneRootWithSixManagers();
    EXPECT_EQ(App::MgrConfig()._AssetType, game::AssetType::Resource);
    auto errors = log.Errors();
    ASSERT_FALSE(errors.empty());
    for (auto& e : errors) EXPECT_NE(e.find("App.json"), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadRootTemplate,
    ::testing::Values(BadRoot{"Missing", nullptr}, BadRoot{"NotJson", "{ \"name\": \"App\", "},
                      BadRoot{"WrongFieldType", R"({"name": "App", "components": [{"type": "App", "_AppID": "twenty"}]})"},
                      BadRoot{"AssetTypeOutOfRange", R"({"name": "App", "components": [{"type": "App", "_AssetType": 3}]})"},
                      BadRoot{"NoAppComponent", R"({"name": "App"})"},
                      BadRoot{"NameIsANumber", R"({"name": 5, "components": [{"type": "App"}]})"},
                      BadRoot{"NumberBeyondADouble", R"({"name": "App", "components": [{"type": "App", "_AppID": 1e999}]})"},
                      BadRoot{"NumberBeyondItsType", R"({"name": "App", "components": [{"type": "App", "_AppID": 4294967296}]})"},
                      BadRoot{"NestedTooDeep", R"({"name": "App", "components": [{"type": "App", "_AppID": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- First run -----------------------------------------------------------------------------------------

TEST_F(CoreTest, FirstRunIsTrueOnceThenFalse) {
    TempDir dir;
    engine::Settings::Install(engine::Settings::OpenFolder(dir.path()));
    App::CheckPreExist();
    EXPECT_TRUE(App::FirstRun());
    EXPECT_EQ(engine::Settings::Get().GetString("FirstRun"), "false");

    // The next run: a new process would start with a new runtime and reopen the store.
    engine::Runtime::Get().Reset();
    engine::Settings::Install(engine::Settings::OpenFolder(dir.path()));
    App::CheckPreExist();
    EXPECT_FALSE(App::FirstRun());
    EXPECT_EQ(engine::Settings::Get().GetString("FirstRun"), "false");
}

// A data folder the game may read but not write (a child process that is not root): the
// child's progress is there, the run is not a first run, what the run changes lives in memory,
// and one line says so.
TEST_F(CoreTest, AReadOnlyDataFolderKeepsTheProgressAndIsNoFirstRun) {
    TempDir dir;
    {
        auto s = engine::Settings::OpenFolder(dir.path());
        s->SetString("FirstRun", "false");
        s->SetInt("EnterGameNum", 2);
    }
    storage_test::ReadOnlyForAll(dir.path());
    storage_test::InUnprivilegedChild([&] {
        LogLines log;
        EXPECT_NE(::faccessat(AT_FDCWD, dir.path().c_str(), W_OK, AT_EACCESS), 0) << "the folder must be closed to this process";
        engine::Settings::Install(engine::Settings::OpenFolder(dir.path()));
        storage_test::RootAgain();  // the store is open; the assets may need root to be read
        App::CheckPreExist();
        EXPECT_FALSE(App::FirstRun()) << "the stored progress says the game has been played";
        EXPECT_EQ(game::GameData::GetEnterGameNumber(), 2);
        game::GameData::SetEnterGameNumber(3);
        EXPECT_EQ(game::GameData::GetEnterGameNumber(), 3) << "kept for the run";
        int said = 0;
        for (auto& e : log.Errors()) said += e.find("will not be kept") != std::string::npos;
        EXPECT_EQ(said, 1) << log.Joined();
        engine::Settings::Close();
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(engine::Settings::OpenFolder(dir.path())->GetInt("EnterGameNum"), 2) << "nothing of the run was written";
}

// A second root in a run does not decide the first run again.
TEST_F(CoreTest, SecondRootKeepsTheRegisteredOneAndTheFirstRun) {
    App& first = App::MgrConfig();
    ASSERT_TRUE(App::FirstRun());
    engine::GameObject* extra = engine::GameObject::Create("Extra");
    extra->AddComponent<App>();
    EXPECT_EQ(&App::MgrConfig(), &first);
    EXPECT_TRUE(App::FirstRun());
    // Its own managers take over the slots.
    EXPECT_EQ(&App::MgrTool(), extra->Find("MgrTool")->GetComponent<game::MgrTool>());
    EXPECT_TRUE(extra->persistent());
}

// Two runs of the real game on one data folder. The fixture scene holds nothing but the root.
class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = app_test::BuiltGame().string();
        ASSERT_TRUE(fs::exists(binary_)) << "TI_BINARY must name the built game";
        fs::create_directories(assets_.path());
        fs::create_symlink(app_test::BuiltAssets() / "resources", assets_.path() / "resources");
        app_test::WriteFile(assets_.path() / "project.json", R"({"startScene": "rootonly"})");
        app_test::WriteFile(assets_.path() / "scenes" / "rootonly.json", R"({"objects": [{"template": "App"}]})");
    }

    // Runs the game headless for a moment; the report it wrote.
    nlohmann::json Run(const fs::path& dataDir, int* exitCode = nullptr) {
        const fs::path report = work_.path() / ("report" + std::to_string(runs_++) + ".json");
        const std::string cmd = "'" + binary_ + "' --headless --run-for 0.2 --assets '" + assets_.path().string() +
                                "' --data-dir '" + dataDir.string() + "' --report '" + report.string() + "' 2>/dev/null";
        int status = std::system(cmd.c_str());
        if (exitCode) *exitCode = WEXITSTATUS(status);
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    static bool FirstRunOf(const nlohmann::json& report) {
        EXPECT_TRUE(report.contains("app") && report["app"].size() == 1) << report.dump();
        return report.value("app", nlohmann::json::array()).at(0).value("firstRun", false);
    }
    static std::vector<std::string> ErrorsOf(const nlohmann::json& report) {
        std::vector<std::string> out;
        for (auto& l : report.value("log", nlohmann::json::array()))
            if (l.value("level", "") == "error") out.push_back(l.value("text", ""));
        return out;
    }

    std::string binary_;
    TempDir work_, assets_;
    int runs_ = 0;
};

TEST_F(GameBinary, FirstRunIsTrueThenFalseAcrossTwoRuns) {
    const fs::path data = work_.path() / "data";
    int code = -1;
    nlohmann::json first = Run(data, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(FirstRunOf(first));
    EXPECT_TRUE(ErrorsOf(first).empty()) << first.dump(1);
    EXPECT_TRUE(fs::exists(data / "settings.db"));

    nlohmann::json second = Run(data, &code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(FirstRunOf(second));
    EXPECT_TRUE(ErrorsOf(second).empty()) << second.dump(1);
}

// A damaged settings file is moved aside with one error line, and the game starts fresh.
TEST_F(GameBinary, DamagedSettingsFileIsMovedAsideAndTheGameStarts) {
    const fs::path data = work_.path() / "data";
    app_test::WriteFile(data / "settings.db", std::string(5000, '#'));
    int code = -1;
    nlohmann::json report = Run(data, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(FirstRunOf(report));
    auto errors = ErrorsOf(report);
    ASSERT_EQ(errors.size(), 1u) << report.dump(1);
    EXPECT_NE(errors[0].find("moved aside as settings.db.corrupt-"), std::string::npos) << errors[0];
    EXPECT_EQ(storage_test::FilesStartingWith(data, "settings.db.corrupt-").size(), 1u);

    // The fresh file keeps the next run's first run.
    EXPECT_FALSE(FirstRunOf(Run(data)));
}

// A data folder that cannot be written: one clear line, settings in memory, the game starts.
TEST_F(GameBinary, UnwritableDataFolderStillStartsTheGame) {
    int code = -1;
    nlohmann::json report = Run("/proc/twentyisles-test", &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(FirstRunOf(report));
    bool said = false;
    for (auto& e : ErrorsOf(report)) said = said || e.find("in memory only") != std::string::npos;
    EXPECT_TRUE(said) << report.dump(1);
}

// --- Small rules ----------------------------------------------------------------------------------------

TEST(AppRules, FrameRateIsSixtyOnPhonesAndTabletsOnly) {
    const std::pair<const char*, int> cases[] = {
        {"Android", 60}, {"iOS", 60}, {"Linux", App::kEngineDefault}, {"Windows", App::kEngineDefault},
        {"Mac OS X", App::kEngineDefault}, {"", App::kEngineDefault},
    };
    for (auto& [platform, rate] : cases) EXPECT_EQ(App::FrameRateFor(platform), rate) << platform;
}

TEST_F(CoreTest, DesktopRunKeepsTheEngineFrameRate) {
    App::CheckPreExist();
    EXPECT_EQ(App::targetFrameRate(), App::kEngineDefault);
}

TEST(AppRules, DetectionNeverCallsItsCallback) {
    int calls = 0;
    game::Detection::DetectionDeviceModel(nullptr, [&] { ++calls; }, true);
    game::Detection::DetectionDeviceModel(nullptr, [&] { ++calls; }, false);
    game::Detection::DetectionDeviceModel(nullptr, game::Detection::DeviceType::Rate);
    EXPECT_EQ(calls, 0);
}

TEST(AppRules, LogForwardsToTheEngineLogAtItsLevel) {
    LogLines log;
    App::Log("hello");
    App::LogWarning(42);
    App::LogError(true);
    App::Log(std::string("text"));
    App::Log(2.5);
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Log);
    EXPECT_EQ(log.lines[0].text, "hello");
    EXPECT_EQ(log.lines[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines[1].text, "42");
    EXPECT_EQ(log.lines[2].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines[2].text, "True");
    EXPECT_EQ(log.lines[3].text, "text");
    EXPECT_EQ(log.lines[4].text, "2.5");
}

}  // namespace

namespace {
// A scene's controller as the real ones are: it takes over when it wakes and lets go when
// it is destroyed.
class Controller : public engine::Component, public game::SceneController<Controller> {
    ENGINE_COMPONENT(Controller)

public:
    void Awake() override { BecomeCurrent(); }
    void OnDestroy() override { StopBeingCurrent(); }
};
}  // namespace

// The newest controller is the current one; an older one going late leaves it in place, and
// once it goes too there is none (never a dangling one).
TEST_F(CoreTest, SceneControllerIsTheNewestUntilItGoes) {
    EXPECT_EQ(Controller::instance(), nullptr);
    engine::GameObject* older = engine::GameObject::Create("Older");
    Controller* first = older->AddComponent<Controller>();
    EXPECT_EQ(Controller::instance(), first);
    engine::GameObject* newer = engine::GameObject::Create("Newer");
    Controller* second = newer->AddComponent<Controller>();
    EXPECT_EQ(Controller::instance(), second);

    engine::GameObject::Destroy(older);
    Frame();
    EXPECT_EQ(Controller::instance(), second) << "the older one took the slot with it";
    engine::GameObject::Destroy(newer);
    Frame();
    EXPECT_EQ(Controller::instance(), nullptr) << "still current once destroyed";
}
