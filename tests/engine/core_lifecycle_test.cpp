// Scene objects and components: lifecycle order, activation, destruction, handles, transforms.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Shared log that the recorders and some handlers append to. Tests clear it between phases so that
// each comparison sees only the newest events.
std::vector<std::string> g_events;

class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    // Stays "?" until a scene file or a test sets it, which shows in the log whether a hook ran
    // before the label was known.
    std::string label = "?";
    void Read(Fields& f) override;
    void Awake() override { g_events.push_back("Awake " + label); }
    void OnEnable() override { g_events.push_back("OnEnable " + label); }
    void Start() override { g_events.push_back("Start " + label); }
    void FixedUpdate() override { g_events.push_back("FixedUpdate " + label); }
    void Update() override { g_events.push_back("Update " + label); }
    void LateUpdate() override { g_events.push_back("LateUpdate " + label); }
    void OnGUI() override { g_events.push_back("OnGUI " + label); }
    void OnDisable() override { g_events.push_back("OnDisable " + label); }
    void OnDestroy() override { g_events.push_back("OnDestroy " + label); }
};

}  // namespace

#include "engine/core/Fields.h"
// Defined here because Fields is complete only after the include above. For a scene object the
// label is read before Awake, so the log says "Awake A" and not "Awake ?".
void Recorder::Read(Fields& f) { f.Read("label", label); }
ENGINE_REGISTER_COMPONENT(Recorder);

namespace {

class Core : public ::testing::Test {
protected:
    void SetUp() override {
        // Runtime is one object for the whole process. It is reset before the log is cleared, so
        // that hooks run by leftover recorders during the reset do not end up in this test's log.
        Runtime::Get().Reset();
        g_events.clear();
    }
    // Runs while assets still exists, since members are destroyed only after TearDown.
    void TearDown() override { Runtime::Get().Reset(); }
    void Frame() { Runtime::Get().Frame(1.0 / 60.0); }
    testing_support::TempAssets assets;
};

TEST_F(Core, LifecycleRunsInItsDocumentedOrder) {
    assets.Scene("life", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A"}],
         "children": [{"name": "B", "components": [{"type": "Recorder", "label": "B"}]}]}]})");
    ASSERT_TRUE(assets.Mount());
    // The token must be kept in a variable: a discarded one would end the subscription at once and
    // "loaded life" would never be logged.
    auto keep1 = Runtime::Get().sceneLoaded().SubscribeGlobal([](Scene& s) { g_events.push_back("loaded " + s.name()); });
    ASSERT_TRUE(Runtime::Get().LoadScene("life"));
    EXPECT_TRUE(g_events.empty()) << "nothing wakes before the scene activates";
    Frame();  // activation at the end of the frame
    // Activation finishes one object before the next, parent first: Awake and OnEnable of A, then
    // both of B. The loaded event comes after the last of them.
    std::vector<std::string> expected = {"Awake A", "OnEnable A", "Awake B", "OnEnable B", "loaded life"};
    EXPECT_EQ(g_events, expected);

    g_events.clear();
    Frame();  // 2/60 s of game time have passed: one fixed step of 0.02 s is due
    // Within a frame the order goes by phase instead: Start runs for both objects before the first
    // FixedUpdate, and so on, with the parent ahead of its child in each phase.
    expected = {"Start A",      "Start B",      "FixedUpdate A", "FixedUpdate B", "Update A", "Update B",
                "LateUpdate A", "LateUpdate B", "OnGUI A",       "OnGUI B"};
    EXPECT_EQ(g_events, expected);

    g_events.clear();
    GameObject* a = Runtime::Get().activeScene().Find("A");
    // Takes effect inside the call, without waiting for a frame, and reaches the child through its
    // parent.
    a->SetActive(false);
    expected = {"OnDisable A", "OnDisable B"};
    EXPECT_EQ(g_events, expected);
    // B is off only because A is: activeInHierarchy looks at the ancestors too, while activeSelf
    // is B's own flag and stays true.
    EXPECT_FALSE(a->Find("B")->activeInHierarchy());
    EXPECT_TRUE(a->Find("B")->activeSelf());

    g_events.clear();
    // Only marks the object; its child goes with it at the end of the next frame. After that frame
    // the pointer a is dead.
    GameObject::Destroy(a);
    EXPECT_TRUE(g_events.empty());
    Frame();
    expected = {"OnDestroy A", "OnDestroy B"};  // already disabled: no second OnDisable
    EXPECT_EQ(g_events, expected);
}

TEST_F(Core, DestroyWaitsForTheEndOfTheFrameAndImmediateDoesNot) {
    GameObject* go = GameObject::Create("Box");
    auto* rec = go->AddComponent<Recorder>();
    rec->label = "box";
    // A Ref turns false when its target dies, so it can be tested after the frame, when the raw
    // pointers go and rec no longer can.
    Ref<GameObject> ref(go);
    Ref<Recorder> comp(rec);

    GameObject::Destroy(go);
    EXPECT_TRUE(ref) << "still there during the frame";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp) << "components go with their object";
    // Only the last entry is compared, because AddComponent has already logged Awake and OnEnable.
    EXPECT_EQ(g_events.back(), "OnDestroy box");

    GameObject* other = GameObject::Create("Other");
    Ref<GameObject> otherRef(other);
    GameObject::DestroyImmediate(other);
    EXPECT_FALSE(otherRef);
}

TEST_F(Core, AComponentAddedAtRunTimeStartsBeforeItsFirstUpdate) {
    GameObject* go = GameObject::Create("Late");
    go->AddComponent<Recorder>()->label = "L";
    // Awake and OnEnable run during AddComponent; the label is set after them.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake ?", "OnEnable ?"}));
    g_events.clear();
    Frame();
    ASSERT_GE(g_events.size(), 2u);
    // Update follows Start directly because the frame lasts 1/60 s, about 0.0167 s, which is less
    // than the 0.02 s a fixed step needs.
    EXPECT_EQ(g_events[0], "Start L");
    EXPECT_EQ(g_events[1], "Update L");
}

TEST_F(Core, InactiveObjectsWakeWhenFirstActivated) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", parent);
    // Under an inactive parent AddComponent runs no hooks. Awake is put off until SetActive(true),
    // which then runs Awake and OnEnable before it returns.
    child->AddComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake ?", "OnEnable ?"}));
}

TEST_F(Core, PersistentObjectsSurviveASceneChange) {
    assets.Scene("one", R"({"objects": [{"name": "Local"}]})");
    assets.Scene("two", R"({"objects": [{"name": "Next"}]})");
    ASSERT_TRUE(assets.Mount());
    ASSERT_TRUE(Runtime::Get().LoadScene("one"));
    Frame();
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->MarkPersistent();
    // Taken while scene "one" is still active; the check that local is set makes its later loss
    // meaningful.
    Ref<GameObject> keep(keeper), local(Runtime::Get().activeScene().Find("Local"));
    ASSERT_TRUE(local);
    // Only requests the change. The old scene stays until the end of the next frame, when its
    // objects go and the persistent one is kept.
    ASSERT_TRUE(Runtime::Get().LoadScene("two"));
    Frame();
    EXPECT_EQ(Runtime::Get().activeScene().name(), "two");
    EXPECT_TRUE(keep);
    EXPECT_TRUE(keeper->persistent());
    EXPECT_FALSE(local);
}

TEST_F(Core, AsyncLoadHoldsActivationUntilAllowed) {
    assets.Scene("first", R"({"objects": [{"name": "Old"}]})");
    assets.Scene("held", R"({"objects": [{"name": "New"}]})");
    ASSERT_TRUE(assets.Mount());
    ASSERT_TRUE(Runtime::Get().LoadScene("first"));
    Frame();
    auto load = Runtime::Get().LoadSceneAsync("held");
    // Must be cleared before the next frame, which could otherwise activate the scene.
    load->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(load->isDone);
    // While held, the load stops short of 1: ten frames bring it to at least 0.85, and only
    // activation completes it.
    EXPECT_GE(load->progress, 0.85f);
    EXPECT_LT(load->progress, 1.0f);
    EXPECT_EQ(Runtime::Get().activeScene().name(), "first");
    load->allowSceneActivation = true;
    // One frame is enough once activation is allowed, because the loading itself is already
    // finished.
    Frame();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_EQ(Runtime::Get().activeScene().name(), "held");
    EXPECT_NE(Runtime::Get().activeScene().Find("New"), nullptr);
}

TEST_F(Core, FindsObjectsByPathTagAndComponent) {
    GameObject* root = GameObject::Create("Root");
    GameObject* arm = GameObject::Create("Arm", root);
    GameObject* hand = GameObject::Create("Hand", arm);
    hand->SetTag("Player");
    auto* rec = hand->AddComponent<Recorder>();
    Scene& scene = Runtime::Get().activeScene();
    // A scene path starts with the name of a root object, whereas a path given to an object starts
    // below it, with ".." for its parent. A missing part gives null.
    EXPECT_EQ(scene.Find("Root/Arm/Hand"), hand);
    EXPECT_EQ(root->Find("Arm/Hand"), hand);
    EXPECT_EQ(hand->Find(".."), arm);
    EXPECT_EQ(scene.Find("Root/Leg"), nullptr);
    EXPECT_EQ(scene.FindWithTag("Player"), hand);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rec);
    // The search upwards begins at the object itself, so the hand finds its own component.
    EXPECT_EQ(hand->GetComponentInParent<Recorder>(), rec);
    EXPECT_EQ(hand->Path(), "Root/Arm/Hand");
    // Turning off the arm also makes the hand below it inactive, though the hand's own flag is
    // untouched. Passing true brings inactive objects back into the component search.
    arm->SetActive(false);
    EXPECT_EQ(scene.FindWithTag("Player"), nullptr) << "inactive objects are not found by tag";
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), rec);
}

TEST_F(Core, TransformsComposeThroughParents) {
    GameObject* parent = GameObject::Create("P");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("C", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // The local point is scaled, then turned, then moved: (1, 0) becomes (2, 0), then (0, 2) after
    // 90 degrees, then (10, 2).
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);

    // Re-parenting keeps the world place by default, or the local values when asked.
    GameObject* other = GameObject::Create("O");
    other->transform().SetLocalPosition({-5, 0, 0});
    // With true the world place (10, 2) is kept, so the local x becomes 10 - (-5) = 15 and the
    // local y stays 2.
    child->SetParent(other, true);
    EXPECT_NEAR(child->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-4);
    EXPECT_NEAR(child->transform().localPosition().x, 15, 1e-4);
    // With false the local (15, 2) is kept and the object jumps: scaled to (30, 4), turned to (-4,
    // 30), moved by 10 to (6, 30).
    child->SetParent(parent, false);
    EXPECT_NEAR(child->transform().localPosition().x, 15, 1e-4);
    EXPECT_NEAR(child->transform().position().y, 30, 1e-3);

    // Moving a parent moves the cached world position of its children.
    EXPECT_NEAR(child->transform().position().x, 6, 1e-3);
    // Taking the parent's offset of 10 away leaves x at 6 - 10 = -4. A world position cached by
    // the reads above and not refreshed would still say 6.
    parent->transform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(child->transform().position().x, -4, 1e-3);
}

TEST_F(Core, EventHandlersMayUnsubscribeWhileRaised) {
    Event<int> ev;
    std::vector<int> calls;
    // Declared ahead of the first handler, which captures both by reference and assigns them while
    // the event is being raised.
    Subscription second, added;
    Subscription first = ev.SubscribeGlobal([&](int v) {
        calls.push_back(v);
        second.Reset();  // remove a later handler
        added = ev.SubscribeGlobal([&](int w) { calls.push_back(100 + w); });  // added: runs from the next raise
    });
    second = ev.SubscribeGlobal([&](int v) { calls.push_back(-v); });
    // Only the first handler logs, giving 1: the second is removed before its turn, so -1 is
    // missing, and the added one has to wait.
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    // Without this the first handler would log 2 and subscribe once more. With it only the added
    // handler is left, which logs 100 + 2.
    first.Reset();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 102}));
}

TEST(Random, IntegerRangeExcludesTheTopAndFloatRangeIncludesBothEnds) {
    Random::Seed(7);
    // One slot more than the three possible results, so a draw of 3 would still index inside the
    // vector.
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[size_t(v)];
    }
    // With 2000 draws over three values, missing the lowest or the highest by chance is
    // practically impossible.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[2], 0);
    // Equal ends leave no integer below the top, so the range gives back the bottom instead of
    // failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // The same seed gives the same draws, for replays.
    Random::Seed(42);
    int a = Random::Range(0, 1000000);
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    // The generator is shared, so it is taken off the fixed seed before other tests draw from it.
    Random::Reseed();
}

}  // namespace

namespace {
// The raise has to keep its handlers alive apart from the event. The second one still runs after
// the delete and touches only calls. Both tokens also outlive the event, so their destruction must
// cope with it being gone.
TEST(EventLifetime, AHandlerMayDestroyTheEventsOwner) {
    struct Owner {
        Event<> ev;
    };
    auto* owner = new Owner;
    int calls = 0;
    auto first = owner->ev.SubscribeGlobal([&] {
        ++calls;
        delete owner;  // the raise must not touch the freed event afterwards
    });
    auto second = owner->ev.SubscribeGlobal([&] { ++calls; });
    owner->ev.Raise();
    EXPECT_EQ(calls, 2) << "handlers of the raise under way still run";
}
}  // namespace

namespace {
// A component that counts what it hears, subscribed through itself.
struct Hearer : Component {
    ENGINE_COMPONENT(Hearer)
    int heard = 0;
    // Held as a member, so the subscription ends together with the component.
    Subscription sub;
};

TEST(EventOwnership, AHandlerWhoseOwnerDiesDuringTheRaiseIsNotCalled) {
    Runtime::Get().Reset();
    Event<> ev;
    auto* a = GameObject::Create("A")->AddComponent<Hearer>();
    auto* b = GameObject::Create("B")->AddComponent<Hearer>();
    Ref<Hearer> refB(b);
    // A's handler destroys B's owner object in the middle of the raise; B's handler, which
    // uses B's `this`, must not run afterwards.
    a->sub = ev.Subscribe(*a, [a, refB] {
        ++a->heard;
        // The check matters on the second raise, when B is already dead and must not be destroyed
        // again.
        if (refB) GameObject::DestroyImmediate(&refB->gameObject());
    });
    auto held = ev.Subscribe(*b, [b] { ++b->heard; });  // a token that outlives its owner
    ev.Raise();
    // B's count cannot be compared here, because b points to a component that no longer exists.
    EXPECT_EQ(a->heard, 1);
    EXPECT_FALSE(refB);
    ev.Raise();
    EXPECT_EQ(a->heard, 2);
    held.Reset();  // resetting a token whose owner is gone is harmless
    // Destroys the Hearer and the token in its sub field, which leaves the event without live
    // handlers; the raise further down then has nobody to call.
    GameObject::DestroyImmediate(&a->gameObject());
    EXPECT_TRUE(ev.Empty()) << "a dead owner's handler counts for nothing";
    ev.Raise();
    Runtime::Get().Reset();
}

TEST(EventOwnership, TheTokenEndsTheSubscriptionAndMayOutliveTheEvent) {
    int calls = 0;
    Subscription outer;
    {
        Event<int> ev;
        {
            Subscription s = ev.SubscribeGlobal([&](int) { ++calls; });
            ev.Raise(1);
        }
        ev.Raise(2);
        EXPECT_EQ(calls, 1) << "a token that went away unsubscribed";
        outer = ev.SubscribeGlobal([&](int) { ++calls; });
        // The moved-from token no longer holds the subscription; one raise still adds exactly one
        // call, so the handler was neither lost nor doubled.
        Subscription moved = std::move(outer);
        ev.Raise(3);
        EXPECT_EQ(calls, 2) << "a moved token keeps the subscription";
        // Moved back out so that the token survives the inner block, at whose end the event is
        // destroyed while still subscribed.
        outer = std::move(moved);
    }
    EXPECT_FALSE(outer.active());
    outer.Reset();  // the event is gone: nothing to do
}
}  // namespace
