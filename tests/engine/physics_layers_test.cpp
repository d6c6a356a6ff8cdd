// Collision layers: which colliders meet, queries and casts by layer mask, UI picking apart
// from the gameplay bodies, and colliders that change their size while they live.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventListener.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// The game's layers, as a project would name them.
constexpr const char* kProject = R"({
  "collisionLayers": ["Default", "UI", "Boxes", "Shells", "Machines", "Scenery"],
  "collisionMatrix": {
    "Default": ["Default", "Boxes", "Shells", "Machines", "Scenery"],
    "Boxes": ["Boxes", "Scenery"],
    "Shells": ["Machines", "Scenery"],
    "Machines": ["Scenery"]
  }})";

// Checks the layer rules from both sides: which bodies touch as frames run, and what queries,
// casts and UI picking find under a mask. The fixture loads the six-layer project and registers
// its own physics system, then each test builds boxes or a scene and steps the runtime or queries
// directly. Contacts land in this global list through Heard components, and clicks in a counter.
// Both outlive a test, so they are cleared before use.
std::vector<std::string> g_heard;

// Enter and stay write the same text and exits are not recorded, so the list answers whether a
// pair was heard at all, not which phase it was in.
class Heard : public Component, public ContactListener2D {
    ENGINE_COMPONENT(Heard)
public:
    void OnTriggerEnter2D(Collider2D& o) override { Note("trigger", o); }
    void OnTriggerStay2D(Collider2D& o) override { Note("trigger", o); }
    void OnCollisionEnter2D(const Collision2D& c) override { Note("collision", *c.collider); }
    void OnCollisionStay2D(const Collision2D& c) override { Note("collision", *c.collider); }

private:
    void Note(const char* kind, Collider2D& o) {
        g_heard.push_back(gameObject().name() + " " + kind + " " + o.gameObject().name());
    }
};

int g_clicks = 0;

class Clicks : public Component, public UIHandler {
    ENGINE_COMPONENT(Clicks)
public:
    void OnClick() override { ++g_clicks; }
};

class Layers : public ::testing::Test {
protected:
    // The project file must be written and mounted before the layers are loaded, because the boxes
    // and masks below look layers up by name.
    void SetUp() override {
        Runtime::Get().Reset();
        Runtime::Get().AddSystem(&physics_);
        assets_.Write("project.json", kProject);
        ASSERT_TRUE(assets_.Mount());
        CollisionLayers::LoadFromProject();
        ASSERT_EQ(CollisionLayers::Names().size(), 6u);
        g_heard.clear();
    }
    // Objects go first, while the physics system is still registered. The system is then taken out
    // because it is a member of the fixture and dies with it.
    void TearDown() override {
        Runtime::Get().Reset();
        Runtime::Get().RemoveSystem(&physics_);
        CollisionLayers::ResetToDefault();
        Input::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
    // Without dynamic the box gets no rigid body and stays fixed. An unknown layer name fails the
    // test here instead of leaving the box on some other layer.
    static GameObject* Box(const char* name, Vec2 pos, Vec2 size, const char* layer, bool dynamic = false) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetLocalPosition(pos);
        auto* c = g->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        EXPECT_TRUE(c->SetLayer(layer)) << layer;
        if (dynamic) g->AddComponent<RigidBody2D>();
        return g;
    }
    testing_support::TempAssets assets_;
    PhysicsSystem physics_;
};

TEST_F(Layers, OnlyLayersThatMeetTouch) {
    // A pair meets if either layer lists the other. Shells lists Machines but Machines does not
    // list Shells, and both orders must rest. UI appears in no list, so it meets nothing.
    struct Case {
        const char* falling;
        const char* below;
        bool rests;
    } cases[] = {
        {"Boxes", "Scenery", true},   {"Boxes", "Boxes", true},     {"Boxes", "UI", false},
        {"Shells", "Machines", true}, {"Machines", "Shells", true}, {"Shells", "Boxes", false},
        {"Default", "Default", true}, {"Default", "UI", false},     {"UI", "Scenery", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.falling) + " onto " + c.below);
        // The physics system stays registered through this reset, while the boxes of the previous
        // case go away.
        Runtime::Get().Reset();
        g_heard.clear();
        // The ground spans y from -2 to 0, so a box of height 1 rests with its centre at 0.5.
        GameObject* ground = Box("Ground", {0, -1}, {10, 2}, c.below);
        GameObject* box = Box("Box", {0, 2}, {1, 1}, c.falling, true);
        box->AddComponent<Heard>();
        ground->AddComponent<Heard>();
        Frames(90);
        const float y = box->transform().position().y;
        if (c.rests) {
            EXPECT_NEAR(y, 0.5f, 0.05f);
            EXPECT_FALSE(g_heard.empty());
        } else {
            EXPECT_LT(y, -3.0f) << "falls through";
            // The message is built only on failure, when the list has an entry, so front() is
            // valid.
            EXPECT_TRUE(g_heard.empty()) << g_heard.front();
        }
    }
}

TEST_F(Layers, AUIColliderTakesPartInNoContactEvenAsATrigger) {
    GameObject* zone = Box("Zone", {0, 0}, {4, 4}, "UI");
    zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
    zone->AddComponent<Heard>();
    // A kinematic trigger meets fixed colliders too, but never one on "UI".
    GameObject* sweeper = Box("Sweeper", {0, 0}, {1, 1}, "Shells");
    sweeper->GetComponent<BoxCollider2D>()->SetTrigger(true);
    sweeper->AddComponent<RigidBody2D>()->SetBodyType(BodyType::Kinematic);
    sweeper->AddComponent<Heard>();
    GameObject* crate = Box("Crate", {0, 1}, {1, 1}, "Boxes", true);
    crate->AddComponent<Heard>();
    // All three boxes overlap during these frames. Zone is on UI, and Shells and Boxes do not list
    // each other, so silence is expected from every pair.
    Frames(10);
    EXPECT_TRUE(g_heard.empty()) << g_heard.front();
    // Moved to a layer that meets, the same trigger is heard at once.
    zone->GetComponent<BoxCollider2D>()->SetLayer("Default");
    Frames(2);
    EXPECT_FALSE(g_heard.empty());
}

TEST_F(Layers, UIPickingAsksOnlyTheCamerasLayersAndABoxFallsThroughTheButton) {
    // The pixel positions below depend on this size: 768 pixels cover 15 world units, twice the
    // camera size of 7.5, giving 51.2 pixels per unit.
    Screen::SetSize(1024, 768);
    assets_.Scene("menu", R"({"gravity": [0, -9.81], "objects": [
        {"name": "Camera", "components": [{"type": "Camera", "size": 7.5},
                                          {"type": "UICamera", "eventReceiverMask": ["UI"]}]},
        {"name": "Button", "position": [0, 0],
         "components": [{"type": "BoxCollider2D", "layer": "UI", "size": [3, 3]}]},
        {"name": "Crate", "position": [0, 3],
         "components": [{"type": "RigidBody2D"}, {"type": "BoxCollider2D", "layer": "Boxes", "size": [1, 1]}]},
        {"name": "Pile", "position": [6, 0],
         "components": [{"type": "BoxCollider2D", "layer": "Boxes", "size": [2, 2]}]}]})");
    ASSERT_TRUE(Runtime::Get().LoadScene("menu"));
    // A loaded scene becomes active at the end of a frame, so looking up its objects before this
    // would search the old scene.
    Frames(1);
    Scene& scene = Runtime::Get().activeScene();
    GameObject* button = scene.Find("Button");
    GameObject* crate = scene.Find("Crate");
    ASSERT_TRUE(button && crate);
    button->AddComponent<Clicks>();
    g_clicks = 0;

    // Two seconds at 9.81 is a drop of about 19.6 units, from 3 to well below -5, unless the
    // button catches the crate.
    Frames(120);
    EXPECT_LT(crate->transform().position().y, -5.0f) << "the crate fell through the button";

    const Vec2 centre{512, 384};  // world (0, 0)
    Runtime::Get().Frame(1.0 / 60.0);
    crate->transform().SetPosition({0, 0, 0});  // over the button now: still only the button answers
    // The long fall left the crate at roughly 20 units per second, so its gravity and velocity are
    // cleared to keep it over the button.
    crate->GetComponent<RigidBody2D>()->SetGravityScale(0);
    crate->GetComponent<RigidBody2D>()->SetVelocity({0, 0});
    EXPECT_EQ(UICamera::Raycast(centre), button);
    // Press and release at one point count as a click at once, with no frame in between.
    Input::FingerDown(0, centre);
    Input::FingerUp(0, centre);
    EXPECT_EQ(g_clicks, 1);
    // Six units right of the centre is pixel 819.2, the middle of the pile.
    EXPECT_EQ(UICamera::Raycast({512 + 6 * 51.2f, 384}), nullptr) << "a pile is no touch target of the UI camera";
    // The same world point asked with the Boxes mask finds the pile, which shows that the miss
    // above came from the mask and not from the position.
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}, Physics2D::LayerMask({"Boxes"})), scene.Find("Pile")->GetComponent<Collider2D>());
}

TEST_F(Layers, CastsAndOverlapsLookOnlyAtTheirMask) {
    // Along the x axis Ui covers 1 to 2, Near 2.5 to 3.5 and Far 5.5 to 6.5. No frame runs in this
    // test, so the queries must see colliders that were never stepped.
    Box("Near", {3, 0}, {1, 1}, "Boxes");
    Box("Far", {6, 0}, {1, 1}, "Machines");
    Box("Ui", {1.5f, 0}, {1, 1}, "UI");
    const auto machines = Physics2D::LayerMask({"Machines"});
    const auto solid = Physics2D::LayerMask({"Boxes", "Machines"});

    // The direction has length 2, yet the distance comes back as 2.5 world units: the length of
    // the direction does not scale the result. The fraction is 2.5 / 20 = 0.125.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 20, solid);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    EXPECT_NEAR(hit.fraction, 2.5f / 20, 1e-4f);
    hit = Physics2D::Raycast({0, 0}, {1, 0}, 20, machines);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    // Far begins at 5.5, just beyond a reach of 5.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5, machines)) << "too short";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 20));

    std::vector<RaycastHit2D> all;
    // With no mask given UI is included, and the hits come nearest first: Ui at 1, Near at 2.5,
    // Far at 5.5.
    Physics2D::RaycastAll({0, 0}, {1, 0}, 20, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Ui");
    EXPECT_EQ(all[2].collider->gameObject().name(), "Far");
    // Starting inside one: met at once.
    hit = Physics2D::Raycast({3, 0}, {1, 0}, 20, solid);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_EQ(hit.distance, 0);

    hit = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20, machines);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    // The distance is how far the circle's centre travels: 5.5 less the radius 0.5. The hit point
    // is on the surface, at 5.5.
    EXPECT_NEAR(hit.distance, 5.0f, 0.02f);
    EXPECT_NEAR(hit.point.x, 5.5f, 0.02f);
    EXPECT_LT(hit.normal.x, -0.9f) << "facing the caster";
    // At height 0.9 the box covers y from 0.4 to 1.4 and dips 0.1 below the targets' top at 0.5.
    // Its front edge starts at x 0.5, so it travels 2.0 to reach Near.
    hit = Physics2D::BoxCast({0, 0.9f}, {1, 1}, 0, {1, 0}, 20, solid);
    ASSERT_TRUE(hit) << "the box's lower half sweeps over the boxes";
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 2.0f, 0.02f);
    // Raised to 1.2, its lower edge is at 0.7 and clears them by 0.2.
    EXPECT_FALSE(Physics2D::BoxCast({0, 1.2f}, {1, 1}, 0, {1, 0}, 20, solid)) << "passes above them";

    std::vector<Collider2D*> found;
    // The area runs from x 2.5 to 6.5, exactly over both solid boxes.
    Physics2D::OverlapBox({4.5f, 0}, {4, 1}, 0, found, solid);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject().name(), "Near");
    // The vector still holds two colliders from the last query, so an empty result also shows that
    // a query replaces the old contents.
    Physics2D::OverlapCircle({1.5f, 0}, 0.2f, found, solid);
    EXPECT_TRUE(found.empty());
    Physics2D::OverlapCircle({1.5f, 0}, 0.2f, found, Physics2D::LayerMask({"UI"}));
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}, solid), nullptr);

    testing_support::LogCapture log;
    // An unknown name is logged and left out of the mask, while the known names still count.
    EXPECT_EQ(Physics2D::LayerMask({"Boxes", "Crates"}), Physics2D::LayerMask({"Boxes"}));
    EXPECT_TRUE(log.Contains("Crates")) << log.Errors();
}

TEST_F(Layers, AColliderThatChangesSizeCollidesAtItsNewSize) {
    // A shelf that grows under code, then a crate dropped beside its old edge.
    GameObject* shelf = Box("Shelf", {0, 0}, {1, 1}, "Scenery");
    Frames(2);
    // The scale changes every frame, so the collider has to keep up with repeated changes, not
    // just one.
    for (int i = 1; i <= 30; ++i) {
        shelf->transform().SetLocalScale({1 + 0.2f * float(i), 1, 1});  // to 7 wide
        Frames(1);
    }
    GameObject* crate = Box("Crate", {3, 2}, {0.5f, 0.5f}, "Boxes", true);
    Frames(90);
    // The shelf now reaches to x 3.5, under the crate at 3. Its top at 0.5 plus the crate's half
    // height of 0.25 gives 0.75.
    EXPECT_NEAR(crate->transform().position().y, 0.75f, 0.05f) << "rests on the grown shelf";

    // Shrunk again, the shelf lets the crate go.
    shelf->transform().SetLocalScale({2, 1, 1});
    // At scale 2 the shelf ends at x 1. A crate that has come to rest may be asleep, so the change
    // must also wake it or it would hang in the air.
    Frames(60);
    EXPECT_LT(crate->transform().position().y, -2.0f);

    // Mirrored (its outline turned over) and grown again, it holds the next crate.
    shelf->transform().SetLocalScale({-7, 1, 1});
    GameObject* next = Box("Next", {-3, 2}, {0.5f, 0.5f}, "Boxes", true);
    Frames(90);
    EXPECT_NEAR(next->transform().position().y, 0.75f, 0.05f) << "rests on the mirrored shelf";

    // The same for the size and offset of a collider on a moving body's child.
    GameObject* cart = Box("Cart", {20, 0}, {1, 1}, "Scenery");
    cart->AddComponent<RigidBody2D>()->SetBodyType(BodyType::Kinematic);
    GameObject* bed = GameObject::Create("Bed", cart);
    auto* bedCollider = bed->AddComponent<BoxCollider2D>();
    bedCollider->SetLayer("Scenery");
    bedCollider->SetSize({1, 0.2f});
    // These frames let the bed exist at its first size, so that what follows is a change to a live
    // collider.
    Frames(2);
    bedCollider->SetSize({6, 0.2f});
    // Width 6 shifted by 1 puts the bed from x 18 to 24, under the load at 23. Before, it ended at
    // 20.5.
    bedCollider->SetOffset({1, 0});
    GameObject* load = Box("Load", {23, 1.5f}, {0.5f, 0.5f}, "Boxes", true);
    Frames(90);
    // The bed's top at 0.1 plus half the load's height, 0.25, gives 0.35.
    EXPECT_NEAR(load->transform().position().y, 0.35f, 0.05f) << "rests on the widened, shifted bed";
}

TEST_F(Layers, AListenerAddedLaterIsHeard) {
    Box("Zone", {0, 0}, {4, 4}, "Default")->GetComponent<BoxCollider2D>()->SetTrigger(true);
    GameObject* crate = Box("Crate", {0, 0}, {1, 1}, "Default", true);
    // Without gravity the crate stays inside the zone, so the overlap is old by the time the
    // listener arrives.
    crate->GetComponent<RigidBody2D>()->SetGravityScale(0);
    Frames(3);
    ASSERT_TRUE(g_heard.empty());
    Heard* ear = crate->AddComponent<Heard>();
    Frames(1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Crate trigger Zone"}));
    GameObject::DestroyImmediate(ear);
    Frames(2);
    EXPECT_EQ(g_heard.size(), 1u) << "and a removed one is not";
}

TEST_F(Layers, BadLayerSettingsAndNamesAreNamed) {
    // In order: UI missing, a name given twice, names not in a list, a partner that is no layer, a
    // row for UI, and a row that is not a list.
    struct Case {
        const char* project;
        const char* field;
    } cases[] = {
        {R"({"collisionLayers": ["Default", "Boxes"]})", "collisionLayers"},
        {R"({"collisionLayers": ["Default", "UI", "UI"]})", "collisionLayers"},
        {R"({"collisionLayers": "Default"})", "collisionLayers"},
        {R"({"collisionMatrix": {"Default": ["Crates"]}})", "collisionMatrix"},
        {R"({"collisionMatrix": {"UI": ["Default"]}})", "collisionMatrix"},
        {R"({"collisionMatrix": {"Default": "Default"}})", "collisionMatrix.Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        assets_.Write("project.json", c.project);
        // A new capture for each case keeps one case's message from satisfying the next.
        testing_support::LogCapture log;
        CollisionLayers::LoadFromProject();
        EXPECT_TRUE(log.Contains("project.json: " + std::string(c.field) + ":")) << log.Errors();
        // Six layers were loaded during setup, so a rejected file must bring back the two defaults
        // rather than keep the previous set.
        EXPECT_EQ(CollisionLayers::Names(), (std::vector<std::string>{"Default", "UI"})) << "the defaults stay";
        EXPECT_TRUE(CollisionLayers::Meets(0, 0));
        // Index 1 is UI, which does not meet even itself.
        EXPECT_FALSE(CollisionLayers::Meets(1, 1));
    }

    assets_.Write("project.json", kProject);
    // Loading the valid project again leaves the layer name in the scene as the cause of the
    // failure. Ui differs from UI only in case, so names must match exactly.
    CollisionLayers::LoadFromProject();
    assets_.Scene("bad", R"({"objects": [
        {"name": "Button", "components": [{"type": "BoxCollider2D", "layer": "Ui"}]}]})");
    testing_support::LogCapture log;
    EXPECT_FALSE(Runtime::Get().LoadScene("bad"));
    EXPECT_TRUE(log.Contains("bad.json: Button: BoxCollider2D.layer: no collision layer named 'Ui'")) << log.Errors();
}

}  // namespace
