// The built content holds what the code and the scenes ask for: every clip name used with the
// sound manager is a clip of "Audios/", no scene warns about a missing clip when it plays, and
// every scene and template has its bundle.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/platform/Runner.h"
#include "engine/bundle_fixture.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrPrefab.h"

namespace fs = std::filesystem;

namespace {

// TI_ASSETS, or else the assets of the build that ctest runs the tests in (<build>/tests).
fs::path Assets() {
    // An empty TI_ASSETS counts as unset, and a value that is set is returned unchecked. An empty
    // path as the result means there is no built content, and the fixture skips on it.
    if (const char* a = std::getenv("TI_ASSETS"); a && *a) return a;
    // With the error code these calls report a missing folder by their result and do not throw.
    std::error_code ec;
    fs::path beside = fs::current_path(ec).parent_path() / "assets";
    return fs::is_directory(beside / "scenes", ec) ? beside : fs::path();
}

// The checkout: this file is tests/game/services/content_test.cpp.
fs::path SourceRoot() { return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path(); }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the callers' JSON parse then rejects.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Clip names written as literals in calls of the sound manager, with where they were found.
std::map<std::string, std::string> ClipNamesInCode(const fs::path& game) {
    // Maps each name to one place that uses it. emplace keeps the first entry, so later uses of
    // the same name do not change the reported place.
    std::map<std::string, std::string> out;
    // MgrAudio().Play("x", ...), .Play(go, "x", ...), .MultPlay("x" ...), RandomPlay({"a", "b"}, ...)
    static const std::regex call(
        R"(MgrAudio\(\)\s*\.\s*(Play|MultPlay|DontDestroyPlay|BundlePlay|Stop|Pause|IsPlaying|DestroyAudio|RandomPlay|RandomBundlePlay)\s*\(([^;]*))");
    static const std::regex literal(R"re("([^"\\]+)")re");
    for (auto& e : fs::recursive_directory_iterator(game)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (e.path().filename().string().rfind("MgrAudio", 0) == 0) continue;  // the manager's own texts
        // Comments show calls as examples; only code counts.
        static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
        // A space replaces each comment, so the code on either side does not run together. The
        // text needs a name of its own because the regex iterators below point into it.
        std::string text = std::regex_replace(Read(e.path()), comments, " ");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            // The arguments run up to the next semicolon. For RandomPlay({"a", "b"}, go) they are
            // cut at the closing brace to {"a", "b", and both names are taken; for Play(go, "x",
            // "y") the loop stops after x.
            std::string op = (*it)[1], args = (*it)[2];
            bool list = op.rfind("Random", 0) == 0;
            // The clip is the first literal of the call (for the lists, every literal in the braces).
            std::string scope = list ? args.substr(0, args.find('}')) : args;
            for (auto l = std::sregex_iterator(scope.begin(), scope.end(), literal); l != std::sregex_iterator(); ++l) {
                out.emplace((*l)[1], e.path().lexically_relative(game.parent_path()).string());
                if (!list) break;
            }
        }
    }
    return out;
}

// A string value equal to one of these marks its JSON object as an animation event, whatever key
// holds it. An operation that takes clip names and is absent here has its arguments left
// unchecked.
const std::set<std::string> kAnimationOps = {"AE_DefaultPlayAudio", "AE_DefaultMultPlayAudio", "AE_PlayAudio",
                                             "AE_MultPlayAudio", "AE_PlayLoopAudio", "AE_PlayRandomAudio"};

// Clip names in content files: music of BackgroundMusic, and the arguments of animation events
// that call AE_Audio.
void ClipNamesInContent(const nlohmann::json& v, const std::string& file, std::map<std::string, std::string>& out) {
    // Walks the document depth first, so an event nested at any depth is found. Plain values, and
    // the discarded value of a failed parse, are neither object nor array and add nothing.
    if (v.is_object()) {
        if (v.value("type", std::string()) == "BackgroundMusic" && v.contains("audioName") && v["audioName"].is_string())
            out.emplace(v["audioName"].get<std::string>(), file);
        for (auto& [k, x] : v.items())
            if (x.is_string() && kAnimationOps.count(x.get<std::string>()))
                for (const char* arg : {"string", "argument", "arg", "text"})
                    if (v.contains(arg) && v[arg].is_string()) {
                        // One argument can carry several clip names separated by spaces: "hit1
                        // hit2" adds hit1 and hit2.
                        std::istringstream words(v[arg].get<std::string>());
                        for (std::string w; std::getline(words, w, ' ');) out.emplace(w, file);
                    }
        for (auto& [k, x] : v.items()) ClipNamesInContent(x, file, out);
    } else if (v.is_array()) {
        for (auto& x : v) ClipNamesInContent(x, file, out);
    }
}

// Names are file stems, so x.wav and x.ogg count as the one clip x. The listing does not descend,
// so a clip found only in a language subfolder is not counted.
std::set<std::string> BuiltClips() {
    std::set<std::string> clips;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(Assets() / "resources" / "Audios", ec))
        if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") clips.insert(e.path().stem().string());
    return clips;
}

std::vector<std::string> Scenes() {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(Assets() / "scenes", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting makes the tests visit the scenes in the same order
    // on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Checks the assets before each test body. Without them the test is skipped, not failed; a folder
// that was named but has no scenes is a failure.
class ContentComplete : public ::testing::Test {
protected:
    void SetUp() override {
        if (Assets().empty()) GTEST_SKIP() << "no built assets (set TI_ASSETS)";
        ASSERT_TRUE(fs::is_directory(Assets() / "scenes")) << Assets();
    }
};

TEST_F(ContentComplete, EveryClipNameOfTheCodeAndTheScenesIsAClip) {
    ASSERT_TRUE(fs::is_directory(SourceRoot() / "game")) << SourceRoot();
    auto used = ClipNamesInCode(SourceRoot() / "game");
    for (const char* folder : {"scenes", "resources"})
        for (auto& e : fs::recursive_directory_iterator(Assets() / folder))
            if (e.path().extension() == ".json") {
                // The last argument turns exceptions off: a malformed file yields a discarded
                // value.
                auto doc = nlohmann::json::parse(Read(e.path()), nullptr, false);
                ClipNamesInContent(doc, e.path().lexically_relative(Assets()).string(), used);
            }
    auto clips = BuiltClips();
    // Stops here when there are no clips at all, which would otherwise be reported once for each
    // name in use.
    ASSERT_FALSE(clips.empty()) << "no clips were built into " << Assets() / "resources" / "Audios";
    for (auto& [name, where] : used) EXPECT_TRUE(clips.count(name)) << "\"" << name << "\" (" << where << ") is not in Audios/";
}

TEST_F(ContentComplete, EverySpokenLineIsBuiltInAllFiveLanguages) {
    const auto recipes = nlohmann::json::parse(Read(SourceRoot() / "content" / "audio" / "clips.json"), nullptr, false);
    ASSERT_TRUE(recipes.is_object());
    int voices = 0;
    for (auto& [name, recipe] : recipes["clips"].items()) {
        if (recipe.value("kind", "") != "voice") continue;
        ++voices;
        // The clip itself is spoken in one language, its variants in the others.
        std::set<std::string> spoken;
        // Kept in a variable because items() refers to the object it is called on, and a temporary
        // would be gone while the loop runs.
        const nlohmann::json languages = recipe.value("languages", nlohmann::json::object());
        for (auto& [lang, fields] : languages.items()) {
            spoken.insert(lang);
            EXPECT_TRUE(fs::is_regular_file(Assets() / "resources" / "Audios" / lang / (name + ".wav"))) << name << " in " << lang;
        }
        // Four variants and the clip itself make five. With three variants the message says 4
        // languages.
        EXPECT_EQ(spoken.size(), 4u) << name << " is spoken in " << spoken.size() + 1 << " languages, not five";
        EXPECT_TRUE(fs::is_regular_file(Assets() / "resources" / "Audios" / (name + ".wav"))) << name;
    }
    // A lower bound, so the test cannot pass by finding no voice recipes to check.
    EXPECT_GE(voices, 13);
}

TEST_F(ContentComplete, NoScenePlaysAMissingClip) {
    bundle_test::TempDir data("content-run");
    // Warnings are recognised by this prefix alone, so the manager's message has to begin with it.
    const std::string prefix = game::MgrAudio::kMissingClip;
    for (const std::string& scene : Scenes()) {
        std::vector<std::string> missing;
        engine::RunOptions opt;
        opt.headless = true;
        opt.assets = Assets();
        opt.dataDir = data.path();
        opt.scene = scene;
        engine::Runner runner(opt);
        // Subscribed before the scene opens, so warnings logged during opening count too. The
        // callback writes to the list above, which is declared first and so outlives the
        // subscription.
        auto sub = engine::Log::Messages().SubscribeGlobal([&](engine::LogLevel level, const std::string& text, const std::string&) {
            if (level == engine::LogLevel::Warning && text.rfind(prefix, 0) == 0) missing.push_back(text);
        });
        // Only sounds asked for within these four simulated seconds are covered.
        if (runner.Open(scene)) runner.StepSeconds(4);
        sub.Reset();
        for (auto& m : missing) ADD_FAILURE() << scene << ": " << m;
    }
}

TEST_F(ContentComplete, EverySceneAndTemplateHasItsBundle) {
    // Gives null when the bundle file cannot be read, so the caller can name the scene or template
    // that lacks it.
    auto open = [](const std::string& asset) -> std::shared_ptr<engine::Bundle> {
        fs::path file = Assets() / "StreamingAssets" / (game::MgrPrefab::BundleName(asset) + ".bundle");
        auto bytes = engine::Resources::ReadFile(file);
        if (!bytes) return nullptr;
        return engine::Bundle::Open(asset, std::make_shared<const std::string>(std::move(*bytes)), file.string());
    };
    auto scenes = Scenes();
    ASSERT_FALSE(scenes.empty());
    for (auto& scene : scenes) {
        auto b = open(scene);
        ASSERT_TRUE(b) << "no bundle for the scene " << scene;
        auto names = b->SceneNames();
        EXPECT_NE(std::find(names.begin(), names.end(), scene), names.end()) << scene;
        b->Unload(false);
    }
    auto prefabs = Assets() / "resources" / "Prefabs";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(prefabs, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().extension() != ".json") continue;
        // The template's name is its path below Prefabs without the extension, with forward
        // slashes on every platform: Prefabs/ui/panel.json becomes ui/panel.
        std::string name = it->path().lexically_relative(prefabs).replace_extension().generic_string();
        auto b = open(name);
        ASSERT_TRUE(b) << "no bundle for the template Prefabs/" << name;
        EXPECT_TRUE(b->Load<const engine::Template>(name)) << name;
        b->Unload(false);
    }
}

// The object tree of the active scene, one path per object, for comparing two builds.
void Tree(const engine::GameObject& go, const std::string& prefix, std::vector<std::string>& out) {
    // A parent is written before its children, for example "/Car" and then "/Car/Body
    // SpriteRenderer". Sibling and component order therefore count in the comparison, while
    // component values do not.
    std::string path = prefix + "/" + go.name();
    std::string line = path;
    for (auto& c : go.components()) line += " " + std::string(c->TypeName());
    out.push_back(line);
    for (auto& ch : go.children()) Tree(*ch, path, out);
}

TEST_F(ContentComplete, EverySceneBuildsTheSameFromItsBundle) {
    bundle_test::TempDir data("content-bundle");
    int compared = 0;
    for (const std::string& scene : Scenes()) {
        // Index 0 holds the tree built without the bundle, index 1 the one built with it open.
        std::vector<std::string> trees[2];
        for (int fromBundle = 0; fromBundle < 2; ++fromBundle) {
            engine::RunOptions opt;
            opt.headless = true;
            opt.assets = Assets();
            opt.dataDir = data.path();
            opt.scene = "boot";  // an empty start; the scene itself is opened below
            engine::Runner runner(opt);
            ASSERT_TRUE(runner.Open("boot")) << scene;
            runner.Step(1);
            // Declared outside the branch so that the bundle stays open while the scene loads.
            std::shared_ptr<engine::Bundle> bundle;
            if (fromBundle) {
                fs::path file = Assets() / "StreamingAssets" / (game::MgrPrefab::BundleName(scene) + ".bundle");
                auto bytes = engine::Resources::ReadFile(file);
                ASSERT_TRUE(bytes) << file;
                bundle = engine::Bundle::Open(scene, std::make_shared<const std::string>(std::move(*bytes)), file.string());
                ASSERT_TRUE(bundle) << file;
                engine::Resources::ReleaseUnused();  // templates from the bundle, not the cache
            }
            if (!engine::Runtime::Get().LoadScene(scene)) continue;  // reported by the runtime
            // The frame lets the loaded scene become the active one before its roots are read.
            runner.Step(1);
            if (bundle) bundle->Unload(false);
            for (auto& r : engine::Runtime::Get().activeScene().roots()) Tree(*r, "", trees[fromBundle]);
        }
        // A scene that fails to load both ways leaves two empty lists, which are equal and are not
        // counted as compared. If only one way fails, an empty list meets a filled one and the
        // test fails.
        EXPECT_EQ(trees[0], trees[1]) << scene;
        if (!trees[0].empty()) ++compared;
    }
    EXPECT_GT(compared, 0) << "no scene could be built at all";
}

}  // namespace
