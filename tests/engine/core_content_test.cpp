// Scene and template files: fields, references, template instances with overrides, and the
// error line each kind of broken file gets.
#include <gtest/gtest.h>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// The values are spelled out because files give a mood as a number: "mood": 2 has to read as Roar.
enum class Mood { Calm = 0, Happy = 1, Roar = 2 };

// A component with a field for each kind of value the tests put into scene files. Each field
// starts from a neutral value, so a test can tell whether the file's value arrived.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    Vec3 where;
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    engine::Ref<GameObject> target;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<GameObject>> list;
    std::string spawn;
    // Noted during Awake, because looking at `target` afterwards could not tell whether it was
    // bound before or after the object woke.
    bool awakeSawTarget = false;

    // The texts are the keys in the JSON and also appear in messages, as in "Probe.count", so
    // renaming one changes both. Ref fields name other objects and are resolved to pointers, while
    // Asset keeps the path as text but has it checked for existence.
    void Read(Fields& f) override {
        f.Read("count", count);
        f.Read("speed", speed);
        f.Read("flag", flag);
        f.Read("text", text);
        f.Read("where", where);
        f.Read("tint", tint);
        f.Read("mood", mood);
        f.Read("numbers", numbers);
        f.Ref("target", target);
        f.Ref("peer", peer);
        f.Ref("list", list);
        f.Asset("spawn", spawn);
    }
    void Awake() override { awakeSawTarget = bool(target); }
};
// Ties the name "Probe" in a file's "type" to this class. A name that is not registered is refused
// as an unknown component type.
ENGINE_REGISTER_COMPONENT(Probe);

// Gives each test a reset runtime and one template, Prefabs/Cart. Its two probes carry different
// counts, 3 on the root and 7 on Wheel, so a value read from the wrong one shows up.
class Content : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        assets.Resource("Prefabs/Cart", R"({
            "name": "Cart", "position": [1, 2, 0],
            "components": [{"type": "Probe", "count": 3, "text": "cart", "target": "Cart/Wheel"}],
            "children": [
                {"name": "Wheel", "id": "wheel", "components": [{"type": "Probe", "count": 7}]},
                {"name": "Box"}
            ]})");
        ASSERT_TRUE(assets.Mount());
    }
    void TearDown() override { Runtime::Get().Reset(); }
    // Writes the text as scene "s", asks for it and runs one frame so that the switch can take
    // place. A refused file gives false before any frame runs, and a later call overwrites the
    // same file.
    bool Load(const std::string& json) {
        assets.Scene("s", json);
        if (!Runtime::Get().LoadScene("s")) return false;
        Runtime::Get().Frame(1.0 / 60.0);
        return Runtime::Get().activeScene().name() == "s";
    }
    testing_support::TempAssets assets;
};

TEST_F(Content, FieldsOfEveryKindAreRead) {
    // A refers to B in two ways, "#b" by id and "B" by name, and B comes later in the file, so
    // references can't be resolved while A is being read.
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "A", "id": "a", "tag": "Player", "active": true, "position": [1, 2, 3], "rotation": 90, "scale": 2,
         "components": [{"type": "Probe", "count": -4, "speed": 1.5, "flag": true, "text": "你好",
                         "where": [1, 2], "tint": "#FF000080", "mood": 2, "numbers": [1, 2, 3],
                         "target": "#b", "peer": "B", "list": ["A", "#b", null], "spawn": "Prefabs/Cart"}]},
        {"name": "B", "id": "b", "components": [{"type": "Probe"}]}
    ]})"));
    Scene& s = Runtime::Get().activeScene();
    GameObject* a = s.Find("A");
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 3));
    // A single number for rotation turns about z, and a single number for scale applies to all
    // three axes.
    EXPECT_EQ(a->transform().localEulerAngles(), Vec3(0, 0, 90));
    EXPECT_EQ(a->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(p->count, -4);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->text, "你好");
    // A list of two numbers leaves z at 0.
    EXPECT_EQ(p->where, Vec3(1, 2, 0));
    // The last two hex digits of #FF000080 are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Roar);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->target.get(), s.Find("B"));
    EXPECT_EQ(p->peer.get(), s.Find("B")->GetComponent<Probe>());
    // A null in the list keeps its place as an empty reference, so the later entries of a list do
    // not move up.
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), a);
    EXPECT_FALSE(p->list[2]);
    EXPECT_EQ(p->spawn, "Prefabs/Cart");
    EXPECT_TRUE(p->awakeSawTarget) << "references are bound before anything wakes";
}

TEST_F(Content, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
    // The key "Probe" overrides the component on the instance's root, and "Wheel:Probe" the one on
    // its child. References in an override may reach the scene, as "#ground" does.
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "Ground", "id": "ground"},
        {"name": "MyCart", "template": "Prefabs/Cart", "position": [5, 0, 0],
         "override": {"Probe": {"count": 10, "peer": "MyCart/Wheel"},
                      "Wheel:Probe": {"target": "#ground"}},
         "children": [{"name": "Flag"}]},
        {"name": "Second", "template": "Prefabs/Cart"}
    ]})"));
    Scene& s = Runtime::Get().activeScene();
    GameObject* cart = s.Find("MyCart");
    ASSERT_NE(cart, nullptr);
    auto* probe = cart->GetComponent<Probe>();
    EXPECT_EQ(probe->count, 10) << "overridden";
    EXPECT_EQ(probe->text, "cart") << "kept from the template";
    EXPECT_EQ(cart->transform().localPosition(), Vec3(5, 0, 0));
    // The template's own reference resolves inside that instance, not in the scene.
    EXPECT_EQ(probe->target.get(), cart->Find("Wheel"));
    // The override's path starts with the instance's name, MyCart, although the template calls its
    // root Cart.
    EXPECT_EQ(probe->peer.get(), cart->Find("Wheel")->GetComponent<Probe>());
    EXPECT_EQ(cart->Find("Wheel")->GetComponent<Probe>()->target.get(), s.Find("Ground"));
    EXPECT_NE(cart->Find("Flag"), nullptr) << "extra children are added to the instance";
    GameObject* second = s.Find("Second");
    EXPECT_EQ(second->transform().localPosition(), Vec3(1, 2, 0)) << "the template's own position";
    // The second cart still has 3 after the first was overridden to 10, so overrides must not be
    // written into the shared template.
    EXPECT_EQ(second->GetComponent<Probe>()->count, 3);
    // The template says "Cart/Wheel" while this object is called Second. The reference still has
    // to find this instance's own wheel and not the first cart's.
    EXPECT_EQ(second->GetComponent<Probe>()->target.get(), second->Find("Wheel"));
}

TEST_F(Content, InstantiatingATemplateAtRunTimeWakesItBeforeReturning) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Holder"}]})"));
    GameObject* holder = Runtime::Get().activeScene().Find("Holder");
    GameObject* cart = ContentLoader::Instantiate("Prefabs/Cart", holder);
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(cart->parent(), holder);
    // No frame runs between Instantiate and this check, so Awake has already been called, with
    // references bound, when the pointer comes back.
    EXPECT_TRUE(cart->GetComponent<Probe>()->awakeSawTarget);
    EXPECT_EQ(ContentLoader::Instantiate("Prefabs/Nothing"), nullptr);
}

// `what` also becomes part of the test's name. Every text in mustSay has to occur in the captured
// log.
struct BrokenCase {
    const char* what;
    const char* scene;
    std::vector<const char*> mustSay;  // the file, the object path, the field
};

// Takes the scene helpers from Content and its case from gtest's parameter interface, so each
// broken file runs as a test of its own with a new set-up.
class BrokenContent : public Content, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContent, FailsCleanlyWithOneLineNamingFileObjectAndField) {
    const BrokenCase& c = GetParam();
    // Starts before the good scene is loaded, so the count of one error below also demands that
    // the good load logs none.
    testing_support::LogCapture log;
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Before"}]})"));
    assets.Scene("broken", c.scene);
    EXPECT_FALSE(Runtime::Get().LoadScene("broken"));
    // The refusal is already known, and this frame shows that no switch was left waiting to happen
    // later.
    Runtime::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(Runtime::Get().activeScene().name(), "s") << "the old scene stays";
    // Exactly one: a single fault must not set off a chain of follow-up errors that hides the
    // first.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Errors();
    for (const char* part : c.mustSay) EXPECT_TRUE(log.Contains(part)) << "missing '" << part << "' in: " << log.Errors();
}

// The texts cover the parts of the error line in turn. ": A:" with both colons asks for the
// object's path as a section of its own between file and field, and "components[0]" stands in
// where the type is unknown and can't name the component.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"bad json", R"({"objects": [ {"name": "A",, } ]})", {"broken.json", "not valid JSON", "line 1"}},
        BrokenCase{"unknown type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                   {"broken.json", "A/B", "components[0]", "unknown component type 'Nope'"}},
        BrokenCase{"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
                   {"broken.json", ": A:", "Probe.count", "expected a whole number"}},
        BrokenCase{"float for an int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
                   {"Probe.count", "whole number"}},
        BrokenCase{"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tint": "red"}]}]})",
                   {"Probe.tint", "colour"}},
        BrokenCase{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "#ghost"}]}]})",
                   {"broken.json", "A", "Probe.target", "'#ghost' resolves to nothing"}},
        BrokenCase{"reference without the component", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "B"}]}, {"name": "B"}]})",
                   {"Probe.peer", "no component"}},
        BrokenCase{"missing template", R"({"objects": [{"name": "A", "template": "Prefabs/Ghost"}]})",
                   {"broken.json", "A", "template", "'Prefabs/Ghost' does not exist"}},
        BrokenCase{"missing asset field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Prefabs/Ghost"}]}]})",
                   {"Probe.spawn", "'Prefabs/Ghost' does not exist"}},
        BrokenCase{"override of a missing child", R"({"objects": [{"name": "A", "template": "Prefabs/Cart", "override": {"Door:Probe": {}}}]})",
                   {"override.Door:Probe", "no child 'Door'"}},
        BrokenCase{"bad position", R"({"objects": [{"name": "A", "position": "left"}]})", {"A", "position"}},
        BrokenCase{"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", {"B", "id", "used twice"}},
        BrokenCase{"not a scene", R"([1, 2, 3])", {"broken.json", "objects"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // gtest accepts only letters, digits and underscores in names, so "bad json" becomes
        // "bad_json". Two cases must still differ after that. The cast is there because isalnum is
        // undefined for negative values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(Content, ABrokenTemplateFileNamesItself) {
    // The number 1 is not taken for true, so this field is an error and not a quiet conversion.
    assets.Resource("Prefabs/Bad", R"({"name": "Bad", "components": [{"type": "Probe", "flag": 1}]})");
    testing_support::LogCapture log;
    EXPECT_EQ(ContentLoader::Instantiate("Prefabs/Bad"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Bad.json")) << log.Errors();
    EXPECT_TRUE(log.Contains("Probe.flag")) << log.Errors();
    // No scene is loaded in this test, so after the reset the count starts at zero, and a root
    // left over from the failed build would be seen.
    EXPECT_EQ(Runtime::Get().activeScene().rootCount(), 0u) << "nothing half-built is left behind";
}

TEST_F(Content, ATemplateThatContainsItselfIsRefused) {
    // Building this would need another Loop inside each Loop without end, so it has to be refused
    // by recognising the repeated path.
    assets.Resource("Prefabs/Loop", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
    testing_support::LogCapture log;
    EXPECT_EQ(ContentLoader::Instantiate("Prefabs/Loop"), nullptr);
    EXPECT_TRUE(log.Contains("contain itself")) << log.Errors();
}

TEST_F(Content, PathsThatClimbOutOfTheResourceFolderAreRefused) {
    // Works on the text of the path. "Prefabs/../../x" goes down one folder and up two, so it is
    // refused although it starts inside.
    EXPECT_FALSE(Resources::SafeRelative("../etc/passwd"));
    EXPECT_FALSE(Resources::SafeRelative("/etc/passwd"));
    EXPECT_FALSE(Resources::SafeRelative("Prefabs/../../x"));
    EXPECT_TRUE(Resources::SafeRelative("Prefabs/machinecar_15"));
    EXPECT_FALSE(Resources::LoadText("../scenes/s").has_value());
    EXPECT_FALSE(Runtime::Get().LoadScene("../resources/Prefabs/Cart"));
}

}  // namespace

namespace {
// An unknown key is likely a slip and not a broken file, so it costs one warning while the field
// after it, `text`, is still read.
TEST_F(Content, AMisspeltFieldIsNamedInAWarningAndTheRestLoads) {
    testing_support::LogCapture log;
    ASSERT_TRUE(Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 3, "text": "ok"}]}]})"));
    auto* p = Runtime::Get().activeScene().Find("A")->GetComponent<Probe>();
    EXPECT_EQ(p->text, "ok");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("A: Probe.cuont: no such field")) << log.lines.size();
}
}  // namespace

// --- Scenes built over several frames ------------------------------------------------------------

namespace {

// Every object of a scene, depth first, with what its probe holds.
std::string Tree(const GameObject& g, int depth = 0) {
    // Two spaces for each level make the nesting part of the text, so an object under the wrong
    // parent changes the result.
    std::string out = std::string(size_t(depth) * 2, ' ') + g.name();
    if (const Probe* p = g.GetComponent<Probe>()) {
        out += " count=" + std::to_string(p->count) + " awake-saw-target=" + (p->awakeSawTarget ? "yes" : "no");
        // References are printed as paths and not as addresses, so two separate builds of one
        // scene give equal texts.
        if (p->target) out += " target=" + p->target->Path();
        if (p->peer) out += " peer=" + p->peer->gameObject().Path();
    }
    out += "\n";
    for (auto& c : g.children()) out += Tree(*c, depth + 1);
    return out;
}
std::string Tree(const Scene& s) {
    std::string out;
    for (auto& r : s.roots()) out += Tree(*r);
    return out;
}

// Twelve piles of three crates (48 objects) whose probes point forwards and backwards across
// the file, and two cart instances.
std::string BigScene() {
    std::string objects;
    for (int i = 0; i < 12; ++i) {
        // Pile i points at pile 11 - i: 0 at 11 and 11 at 0. The first six therefore refer to
        // piles further down the file, the last six to earlier ones.
        const int other = 11 - i;
        objects += R"({"name": "Pile)" + std::to_string(i) + R"(", "id": "p)" + std::to_string(i) +
                   R"(", "components": [{"type": "Probe", "count": )" + std::to_string(i) + R"(, "target": "#p)" +
                   std::to_string(other) + R"(", "peer": "Pile)" + std::to_string(other) + R"(/Crate0"}],
            "children": [{"name": "Crate0", "components": [{"type": "Probe"}]}, {"name": "Crate1"}, {"name": "Crate2"}]},)";
    }
    // The comma after the last pile is valid because the carts follow. CartB's override comes last
    // in the file, and the test of a late fault relies on that.
    return R"({"objects": [)" + objects + R"(
        {"name": "CartA", "template": "Prefabs/Cart"},
        {"name": "CartB", "template": "Prefabs/Cart", "override": {"Probe": {"count": 9}}}]})";
}

}  // namespace

// A plain load of the same file supplies the expected tree, so the test compares two ways of
// building and holds no list of its own.
TEST_F(Content, AnAsyncLoadBuildsABigSceneOverSeveralFramesIntoTheSameTree) {
    assets.Scene("big", BigScene());
    ASSERT_TRUE(Runtime::Get().LoadScene("big"));
    Runtime::Get().Frame(1.0 / 60.0);
    const std::string whole = Tree(Runtime::Get().activeScene());
    // Makes sure that the expected tree reaches the last object. Two trees cut short alike would
    // otherwise compare as equal.
    ASSERT_NE(whole.find("CartB"), std::string::npos);
    // Goes back to scene "s", so that the loop below can tell by name whether the big scene has
    // been shown too early.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Before"}]})"));

    // The limit is shared by all of the runtime's loads, so it is put back afterwards. No fatal
    // check stands between the change and the restoring, as one would leave the test early with
    // the limit still at 10.
    const int saved = Runtime::sceneObjectsPerFrame;
    Runtime::sceneObjectsPerFrame = 10;
    auto load = Runtime::Get().LoadSceneAsync("big");
    std::vector<float> bar;
    int frames = 0;
    // The cap of 100 frames turns a load that never finishes into a failed check instead of a test
    // that hangs.
    while (!load->isDone && frames < 100) {
        Runtime::Get().Frame(1.0 / 60.0);
        bar.push_back(load->progress);
        ++frames;
        if (!load->isDone) {
            EXPECT_EQ(Runtime::Get().activeScene().name(), "s") << "nothing shows before it is whole";
        }
    }
    Runtime::sceneObjectsPerFrame = saved;
    ASSERT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    // 48 objects and two carts at about ten a frame: five frames or more of building, with
    // the bar moving each time.
    EXPECT_GE(frames, 6);
    // Strictly greater, so a frame in which the bar stands still fails as well as one in which it
    // goes back.
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GT(bar[i], bar[i - 1]) << "frame " << i;
    EXPECT_EQ(Runtime::Get().activeScene().name(), "big");
    EXPECT_EQ(Tree(Runtime::Get().activeScene()), whole);
}

TEST_F(Content, AFaultLateInAnAsyncLoadFailsItAndKeepsTheSceneThatWas) {
    std::string scene = BigScene();
    // rfind is needed because Pile9 also has "count": 9, and the last match is CartB's override.
    // The 10 is the length of that text. With the fault in the last object, everything before it
    // has been read by the time it is met.
    scene.replace(scene.rfind("\"count\": 9"), 10, "\"count\": \"nine\"");
    assets.Scene("broken", scene);
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Before"}]})"));
    const int saved = Runtime::sceneObjectsPerFrame;
    Runtime::sceneObjectsPerFrame = 10;
    testing_support::LogCapture log;
    auto load = Runtime::Get().LoadSceneAsync("broken");
    // A failed load also has to end. Twenty frames at ten objects each are ample for the 54
    // objects: 48 in the piles and three in each cart.
    for (int i = 0; i < 20 && !load->isDone; ++i) Runtime::Get().Frame(1.0 / 60.0);
    Runtime::sceneObjectsPerFrame = saved;
    EXPECT_TRUE(load->failed);
    EXPECT_TRUE(log.Contains("broken.json: CartB: Probe.count")) << log.Errors();
    EXPECT_EQ(Runtime::Get().activeScene().name(), "s");
    // Finding the object, and not just the scene's name, shows that the old scene kept its
    // contents.
    EXPECT_NE(Runtime::Get().activeScene().Find("Before"), nullptr);
}

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Hostile or careless scene files: each is refused with one error line naming the file, the
// object and the field, and the game goes on.
TEST_F(Content, HostileSceneFilesAreRefusedWithAnErrorNamingFileObjectAndField) {
    struct Case {
        const char* what;
        std::string scene;
        std::vector<std::string> expected;  // parts of the error line
    };
    // The numbers fail at different stages. 1e999 does not fit a double, so the JSON parser stops
    // and can name only the line. 1e39 parses but is above a float's largest value, about 3.4e38,
    // and 4294967296 is 2^32, too large for the int field, so these two name object and field.
    // Nesting is alike: 5,000 levels are refused with only the file named, 70 levels at the limit
    // of 64 with the object's path. An object whose name can't be read appears as "GameObject".
    const std::vector<Case> cases = {
        {"a number beyond a double", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e999}]}]})",
         {"s.json", "not valid JSON", "line 1", "number overflow"}},
        {"a number beyond a float", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
         {"s.json: A: Probe.speed: the number 1e+39 is too large"}},
        {"a whole number beyond its type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 4294967296}]}]})",
         {"s.json: A: Probe.count: the number 4294967296 is out of range"}},
        {"a position beyond a float", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})", {"s.json: A: position: expected"}},
        {"gravity beyond a float", R"({"objects": [], "gravity": [0, -1e300]})", {"s.json: gravity: expected [x, y]"}},
        {"a name that is a number", R"({"objects": [{"name": 5}]})", {"s.json: GameObject: name: expected a text, found 5"}},
        {"a child's name that is a number", R"({"objects": [{"name": "A", "children": [{"name": [1, 2]}]}]})",
         {"s.json: A/GameObject: name: expected a text, found a list of 2 values"}},
        {"objects nested 5,000 deep",
         R"({"objects": [)" + Repeat(R"({"name": "a", "children": [)", 5000) + Repeat("]}", 5000) + "]}",
         {"s.json", "nest deeper than"}},
        {"objects nested 70 deep",
         R"({"objects": [)" + Repeat(R"({"name": "a", "children": [)", 70) + Repeat("]}", 70) + "]}",
         {"s.json: a/a/a", "children: objects nest deeper than 64 levels"}},
        {"a list nested 100,000 deep in a field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": )" + Repeat("[", 100000) + Repeat("]", 100000) +
             "}]}]}",
         {"s.json", "nest deeper than"}},
        {"a list nested 20 deep in a field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": )" + Repeat("[", 20) + Repeat("]", 20) + "}]}]}",
         {"s.json: A: Probe.numbers: the value nests deeper than 16 levels"}},
        {"a long text where a number belongs",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": ")" + std::string(100000, 'x') + R"("}]}]})",
         {"s.json: A: Probe.count: expected a whole number, found \"xxxx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::LogCapture log;
        EXPECT_FALSE(Load(c.scene));
        // The log is cut to 2,000 characters when printed, so a failing case does not flood the
        // test's output.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Errors().substr(0, 2000);
        for (auto& part : c.expected) EXPECT_TRUE(log.Contains(part)) << part << "\n" << log.Errors().substr(0, 2000);
        // The case with 100,000 letters in a number field is the one that needs this: its message
        // may quote only the start of the value.
        EXPECT_LT(log.Errors().size(), 400u) << "a message never holds a whole value";
    }
    // The game goes on: a good scene still loads.
    EXPECT_TRUE(Load(R"({"objects": [{"name": "Fine"}]})"));
}

// Templates: a name of the wrong type inside one, and templates that multiply each other.
TEST_F(Content, HostileTemplatesAreRefusedNamingTheTemplate) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // Prefabs/<name> -> text
        std::vector<std::string> expected;
    };
    // Writes F0 to F9, where each of the first nine holds six copies of the next. Built in full
    // that is 1 + 6 + 36 and so on up to 6^9, or 12,093,235 objects from ten small files. None
    // contains itself and ten levels are not deep, so it takes a limit on the number of objects to
    // stop it.
    auto fanOut = [] {
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < 10; ++i) {
            std::string kids;
            for (int k = 0; k < 6; ++k) kids += std::string(k ? ", " : "") + R"({"template": "Prefabs/F)" + std::to_string(i + 1) + "\"}";
            // F9 gets no children, since its list would name an F10 that is never written.
            files.push_back({"F" + std::to_string(i), R"({"name": "F", "children": [)" + (i < 9 ? kids : "") + "]}"});
        }
        return files;
    };
    const std::vector<Case> cases = {
        {"a child's name that is a number", {{"F0", R"({"name": "T", "children": [{"name": 5}]})"}},
         {"Prefabs/F0.json: T/GameObject: name: expected a text, found 5"}},
        {"a root name that is a number", {{"F0", R"({"name": {"a": 1}})"}}, {"Prefabs/F0.json: GameObject: name: expected a text, found an object"}},
        {"a number beyond a double", {{"F0", R"({"name": "T", "position": [1e999, 0]})"}}, {"Prefabs/F0.json: not valid JSON"}},
        {"six copies of the next, ten deep", fanOut(), {"Prefabs/F", ".json", "building 'Prefabs/F0' makes more than 20000 objects"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes F0 anew, so a template remembered from the case before would hide the
        // new text.
        for (auto& [name, text] : c.files) assets.Resource("Prefabs/" + name, text);
        ASSERT_TRUE(assets.Mount());  // forgets the templates read before
        testing_support::LogCapture log;
        EXPECT_EQ(ContentLoader::Instantiate("Prefabs/F0"), nullptr);
        // At least one, where the scene cases ask for exactly one, so a fault inside nested
        // templates may be reported more than once.
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        for (auto& part : c.expected) EXPECT_TRUE(log.Contains(part)) << part << "\n" << log.Errors().substr(0, 2000);
        EXPECT_EQ(Runtime::Get().activeScene().rootCount(), 0u) << "nothing half-built is left behind";
    }
}

}  // namespace
