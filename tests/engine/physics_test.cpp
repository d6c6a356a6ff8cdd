// 2D physics: bodies under the scene's gravity, colliders that follow their objects, trigger
// and collision notifications between steps, and the collider at a point.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Writes every notification its object gets as "<object> <kind> <other object>".
std::vector<std::string> g_log;

class ContactRecorder : public Component, public ContactListener2D {
    ENGINE_COMPONENT(ContactRecorder)
public:
    std::function<void(ContactRecorder&, Collider2D&)> onTriggerEnter, onStay;
    Collision2D lastCollision;

    void OnTriggerEnter2D(Collider2D& other) override {
        Note("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay2D(Collider2D& other) override {
        Note("TriggerStay", other);
        if (onStay) onStay(*this, other);
    }
    void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        lastCollision = c;
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionStay2D(const Collision2D& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", *c.collider); }

private:
    void Note(const char* kind, Collider2D& other) {
        g_log.push_back(gameObject().name() + " " + kind + " " + other.gameObject().name());
    }
};

int Count(const std::string& line) {
    int n = 0;
    for (auto& l : g_log) n += l == line;
    return n;
}

class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Runtime::Get().AddSystem(&physics_);
        g_log.clear();
    }
    void TearDown() override {
        Runtime::Get().Reset();
        Runtime::Get().RemoveSystem(&physics_);
        Physics2D::SetDrawOrderSource(RendererDrawOrder);  // the engine's own, as at start-up
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
    static GameObject* Box(const char* name, Vec2 pos, Vec2 size, bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetLocalPosition(pos);
        auto* c = g->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return g;
    }
    PhysicsSystem physics_;
};

TEST_F(Physics, ABodyFallsWithTheScenesGravityAndRestsOnTheGround) {
    Runtime::Get().activeScene().gravityY = -20;
    GameObject* ground = Box("Ground", {0, -1}, {20, 2});
    GameObject* box = Box("Box", {0, 5}, {1, 1});
    auto* rb = box->AddComponent<RigidBody2D>();

    Frames(6);  // 0.1 s of free fall: v = g·t
    EXPECT_NEAR(rb->velocity().y, -2.0f, 0.15f);
    EXPECT_LT(box->transform().position().y, 5.0f) << "the body moves its object";

    Frames(240);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f) << "resting on the ground's top edge";
    EXPECT_NEAR(ground->transform().position().y, -1.0f, 1e-6f) << "a collider without a body never falls";
}

TEST_F(Physics, GravityScaleAndBodyTypes) {
    struct Case {
        BodyType type;
        float gravityScale;
        Vec2 velocity;
        Vec2 expectedAfterOneSecond;
    };
    const Case cases[] = {
        {BodyType::Dynamic, 0, {1, 0}, {1, 0}},      // no gravity: straight on
        {BodyType::Kinematic, 1, {0, 2}, {0, 2}},    // kinematic: its own velocity, no gravity
        {BodyType::Static, 1, {0, 0}, {0, 0}},       // never moves
    };
    for (const auto& c : cases) {
        Runtime::Get().Reset();
        GameObject* g = Box("B", {0, 0}, {1, 1});
        auto* rb = g->AddComponent<RigidBody2D>();
        rb->SetBodyType(c.type);
        rb->SetGravityScale(c.gravityScale);
        rb->SetDrag(0);
        rb->SetVelocity(c.velocity);
        Frames(60);
        EXPECT_NEAR(g->transform().position().x, c.expectedAfterOneSecond.x, 0.02f) << int(c.type);
        EXPECT_NEAR(g->transform().position().y, c.expectedAfterOneSecond.y, 0.02f) << int(c.type);
    }
}

TEST_F(Physics, ImpulsesDependOnMassAndTorqueTurnsTheObject) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* light = Box("Light", {0, 0}, {1, 1});
    GameObject* heavy = Box("Heavy", {5, 0}, {1, 1});
    auto* a = light->AddComponent<RigidBody2D>();
    auto* b = heavy->AddComponent<RigidBody2D>();
    b->SetMass(4);
    // Before the first step: the shapes are made on demand.
    a->AddForce({2, 0}, ForceMode::Impulse);
    b->AddForce({2, 0}, ForceMode::Impulse);
    EXPECT_NEAR(a->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b->velocity().x, 0.5f, 1e-4f);

    a->SetAngularDrag(0);
    a->AddTorque(1, ForceMode::Impulse);
    EXPECT_GT(a->angularVelocity(), 0);
    Frames(10);
    EXPECT_GT(light->transform().localEulerAngles().z, 0) << "the body's turn reaches the transform";
    EXPECT_NEAR(a->rotation(), light->transform().eulerAngles().z, 0.01f);
}

TEST_F(Physics, CodeThatMovesABodysObjectMovesTheBody) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* g = Box("B", {0, 0}, {1, 1});
    auto* rb = g->AddComponent<RigidBody2D>();
    Frames(1);
    g->transform().SetLocalPosition({3, 4, 0});
    Frames(1);
    EXPECT_NEAR(rb->position().x, 3, 1e-4f);
    EXPECT_NEAR(rb->position().y, 4, 1e-4f);
}

// A body spinning for a long time: the transform holds its turn as Euler degrees, whose
// rounding drifts away from the body's own angle. The body must not be turned back to its
// object's rounded angle (nor woken by it): only code that moves the object moves the body.
TEST_F(Physics, ASpinningBodyIsNotTurnedByTheRoundingOfItsObjectsAngle) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* g = Box("Spinner", {0, 0}, {1, 1});
    auto* rb = g->AddComponent<RigidBody2D>();
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(180);
    const float step = 0.02f;
    Physics2D::Step(step);
    float last = rb->rotation();
    float worst = 0;
    for (int i = 0; i < 4000; ++i) {
        Physics2D::Step(step);
        const float now = rb->rotation();
        worst = std::max(worst, std::fabs(now - last - 180 * step));
        last = now;
    }
    EXPECT_GT(last, 14000.0f) << "it spun on";
    // The float rounding of an angle near 14,000 degrees is about 0.001 degrees; a turn back to
    // the object's angle is at least 0.0057 degrees (1e-4 rad).
    EXPECT_LT(worst, 0.003f) << "the body was turned by its own object";
    // Moving the object by code still moves the body.
    g->transform().SetLocalEulerAngles({0, 0, 30});
    Physics2D::Step(step);
    EXPECT_NEAR(std::remainder(rb->rotation() - 30 - 180 * step, 360.0f), 0, 0.01f);
}

TEST_F(Physics, TriggerNotificationsWhenABodyEntersStaysAndLeaves) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
    zone->AddComponent<ContactRecorder>();
    GameObject* ball = Box("Ball", {-3, 0}, {0.5f, 0.5f});
    ball->AddComponent<ContactRecorder>();
    auto* rb = ball->AddComponent<RigidBody2D>();
    rb->SetVelocity({6, 0});  // crosses the 2.5 units of overlap in about 0.4 s

    Frames(60);
    EXPECT_EQ(Count("Zone TriggerEnter Ball"), 1);
    EXPECT_EQ(Count("Ball TriggerEnter Zone"), 1);
    EXPECT_EQ(Count("Zone TriggerExit Ball"), 1);
    EXPECT_EQ(Count("Ball TriggerExit Zone"), 1);
    EXPECT_GE(Count("Zone TriggerStay Ball"), 10);
    EXPECT_EQ(Count("Zone CollisionEnter Ball"), 0) << "a trigger does not collide";
    EXPECT_GT(ball->transform().position().x, 2.5f) << "a trigger does not stop the body";

    // Enter comes before every stay, exit after.
    auto first = std::find(g_log.begin(), g_log.end(), "Zone TriggerEnter Ball");
    auto stay = std::find(g_log.begin(), g_log.end(), "Zone TriggerStay Ball");
    auto exit = std::find(g_log.begin(), g_log.end(), "Zone TriggerExit Ball");
    EXPECT_LT(first, stay);
    EXPECT_LT(stay, exit);
}

// Keeps the state of every pair it hears of and counts notifications that do not fit it (an
// enter for a pair already touching, a stay or an exit for one that is not).
class PairStates : public Component, public ContactListener2D {
    ENGINE_COMPONENT(PairStates)
public:
    static inline int misfits = 0;
    static inline int enters = 0, exits = 0, stays = 0, collisions = 0;
    void OnTriggerEnter2D(Collider2D& other) override { Enter(other, 1); }
    void OnTriggerStay2D(Collider2D& other) override { Stay(other, 1); }
    void OnTriggerExit2D(Collider2D& other) override { Exit(other, 1); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++collisions;
        Enter(*c.collider, 2);
    }
    void OnCollisionStay2D(const Collision2D& c) override { Stay(*c.collider, 2); }
    void OnCollisionExit2D(const Collision2D& c) override { Exit(*c.collider, 2); }

private:
    void Enter(Collider2D& o, int kind) {
        ++enters;
        int& s = state_[o.serial()];
        if (s != 0) ++misfits;
        s = kind;
    }
    void Stay(Collider2D& o, int kind) {
        ++stays;
        if (state_[o.serial()] != kind) ++misfits;
    }
    void Exit(Collider2D& o, int kind) {
        ++exits;
        int& s = state_[o.serial()];
        if (s != kind) ++misfits;
        s = 0;
    }
    std::map<std::uint64_t, int> state_;
};

// Hundreds of pairs a step, among more than 256 colliders (their handles differ in more than
// one byte), and concave triggers made of several pieces: every pair enters once, stays while
// it touches and leaves once.
TEST_F(Physics, ManyPairsEnterStayAndLeaveInTurn) {
    Runtime::Get().activeScene().gravityY = 0;
    PairStates::misfits = PairStates::enters = PairStates::exits = PairStates::stays = PairStates::collisions = 0;
    for (const Vec2 wall : {Vec2{0, -9}, Vec2{0, 9}})
        Box("Wall", wall, {20, 1})->GetComponent<BoxCollider2D>()->SetBounciness(1);
    for (const Vec2 wall : {Vec2{-9, 0}, Vec2{9, 0}})
        Box("Wall", wall, {1, 20})->GetComponent<BoxCollider2D>()->SetBounciness(1);
    for (int i = 0; i < 300; ++i)  // fixed trigger tiles
        Box("Tile", {-7.5f + float(i % 20) * 0.8f, -7.0f + float(i / 20)}, {0.5f, 0.5f}, true)
            ->AddComponent<PairStates>();
    for (const Vec2 at : {Vec2{-4, 5}, Vec2{3, -1}}) {  // triggers of several pieces touch as one
        GameObject* l = GameObject::Create("L");
        l->transform().SetLocalPosition(at);
        auto* poly = l->AddComponent<PolygonCollider2D>();
        poly->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
        poly->SetTrigger(true);
        l->AddComponent<PairStates>();
    }
    for (int i = 0; i < 40; ++i) {
        GameObject* g = Box("Ball", {-7.0f + float(i % 8) * 2.0f, -6.0f + float(i / 8) * 3.0f}, {0.6f, 0.6f});
        g->GetComponent<BoxCollider2D>()->SetBounciness(1);
        g->AddComponent<PairStates>();
        auto* rb = g->AddComponent<RigidBody2D>();
        rb->SetDrag(0);
        rb->SetVelocity({3.0f + float(i % 5), -2.0f + float(i % 7)});
    }
    Frames(600);
    EXPECT_EQ(PairStates::misfits, 0);
    EXPECT_GT(PairStates::enters, 2000) << "many pairs met";
    EXPECT_GT(PairStates::stays, 4 * PairStates::enters) << "and touched for a while";
    EXPECT_GT(PairStates::collisions, 20) << "solid pairs as well";
    EXPECT_LE(PairStates::exits, PairStates::enters);
}

// Bodies that have come to rest keep the overlaps they had: a box asleep in a fixed zone, and
// a box asleep beside another inside that one's own trigger, hear a stay every step and no
// exit, until something moves.
TEST_F(Physics, BodiesAtRestStayInTheirTriggers) {
    Box("Ground", {0, -1}, {20, 1});
    Box("Zone", {0, 0}, {6, 2}, true)->AddComponent<ContactRecorder>();
    GameObject* left = Box("Left", {-1, 0.5f}, {1, 1});
    left->AddComponent<RigidBody2D>();
    GameObject* sense = GameObject::Create("Sense", left);  // reaches over the gap to Right
    auto* reach = sense->AddComponent<BoxCollider2D>();
    reach->SetSize({4, 1.2f});
    reach->SetTrigger(true);
    sense->AddComponent<ContactRecorder>();
    GameObject* right = Box("Right", {1, 0.5f}, {1, 1});
    right->AddComponent<RigidBody2D>();
    Frames(150);
    ASSERT_TRUE(left->GetComponent<RigidBody2D>()->IsSleeping());
    ASSERT_TRUE(right->GetComponent<RigidBody2D>()->IsSleeping());
    ASSERT_EQ(Count("Zone TriggerEnter Left"), 1);
    ASSERT_EQ(Count("Sense TriggerEnter Right"), 1);

    g_log.clear();
    Frames(60);
    for (const char* pair : {"Zone Left", "Zone Right", "Sense Right", "Zone Sense"}) {
        const std::string self = std::string(pair).substr(0, std::string(pair).find(' '));
        const std::string other = std::string(pair).substr(self.size() + 1);
        EXPECT_GE(Count(self + " TriggerStay " + other), 50) << pair;
        EXPECT_EQ(Count(self + " TriggerExit " + other), 0) << pair;
    }

    // Woken and carried off: the pair ends.
    right->GetComponent<RigidBody2D>()->SetPosition({6, 0.5f});
    Frames(3);
    EXPECT_EQ(Count("Sense TriggerExit Right"), 1);
    EXPECT_EQ(Count("Zone TriggerExit Right"), 1);

    // The zone shrinks away from the box resting in it: the box wakes and leaves it (its
    // own trigger still reaches the zone).
    ASSERT_TRUE(left->GetComponent<RigidBody2D>()->IsSleeping());
    GameObject* zone = Runtime::Get().activeScene().Find("Zone");
    ASSERT_NE(zone, nullptr);
    zone->GetComponent<BoxCollider2D>()->SetSize({0.5f, 2});
    Frames(3);
    EXPECT_EQ(Count("Zone TriggerExit Left"), 1);
    EXPECT_EQ(Count("Zone TriggerExit Sense"), 0);
}

// A collider that turns from solid to trigger, or back, while a body touches it: the body
// leaves the one kind of pair and enters the other, awake or asleep.
TEST_F(Physics, SwitchingAColliderBetweenSolidAndTriggerSwitchesItsPairs) {
    struct Case {
        const char* name;
        bool asleep;      // the box has come to rest before the switch
        bool toTrigger;   // the block turns into a trigger (else from a trigger into a solid)
    } cases[] = {{"awake, to trigger", false, true},
                 {"asleep, to trigger", true, true},
                 {"awake, to solid", false, false},
                 {"asleep, to solid", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Get().Reset();
        g_log.clear();
        GameObject* block = Box("Block", {0, 0}, {4, 1}, !c.toTrigger);
        block->AddComponent<ContactRecorder>();
        Box("Ground", {0, -1}, {20, 1});
        // On the block (or, for a trigger block, sunk into it on the ground below): just
        // landed, or long at rest.
        GameObject* box = Box("Box", {-1, c.toTrigger ? 0.99f : 0.0f}, {1, 1});
        auto* rb = box->AddComponent<RigidBody2D>();
        Frames(c.asleep ? 150 : 10);
        ASSERT_EQ(rb->IsSleeping(), c.asleep);
        const std::string from = c.toTrigger ? "Collision" : "Trigger", to = c.toTrigger ? "Trigger" : "Collision";
        ASSERT_EQ(Count("Block " + from + "Enter Box"), 1);
        ASSERT_EQ(Count("Block " + to + "Enter Box"), 0);

        block->GetComponent<BoxCollider2D>()->SetTrigger(c.toTrigger);
        Frames(5);
        EXPECT_EQ(Count("Block " + from + "Exit Box"), 1);
        EXPECT_EQ(Count("Block " + to + "Enter Box"), 1);
    }
}

// Which pieces overlap is Box2D's own b2TestOverlap to the last hair: pairs of turned boxes,
// a trigger and a body, from a hair apart to a hair over, in four directions; each pair is
// told of an overlap exactly when b2TestOverlap finds one for the same shapes and poses.
TEST_F(Physics, TriggerOverlapsAgreeWithBox2DToTheLastHair) {
    Runtime::Get().activeScene().gravityY = 0;
    struct Probe {
        std::string name;
        bool overlaps;
    };
    std::vector<Probe> probes;
    const Vec2 zoneSize{1, 1}, probeSize{0.5f, 0.8f};
    int k = 0;
    for (const float zoneTurn : {0.0f, 30.0f})
        for (const float probeTurn : {0.0f, 55.0f})
            for (const float heading : {0.0f, 100.0f, 200.0f, 300.0f}) {
                const b2Vec2 dir(std::cos(heading * kDeg2Rad), std::sin(heading * kDeg2Rad));
                b2PolygonShape zoneShape, probeShape;
                zoneShape.SetAsBox(zoneSize.x / 2, zoneSize.y / 2);
                probeShape.SetAsBox(probeSize.x / 2, probeSize.y / 2);
                const auto overlapAt = [&](b2Vec2 centre, float t) {
                    return b2TestOverlap(&zoneShape, 0, &probeShape, 0, b2Transform(centre, b2Rot(zoneTurn * kDeg2Rad)),
                                         b2Transform(centre + t * dir, b2Rot(probeTurn * kDeg2Rad)));
                };
                // Where the two start to touch along the heading, to a millionth.
                float in = 0, out = 2;
                for (int i = 0; i < 40; ++i) (overlapAt({0, 0}, 0.5f * (in + out)) ? in : out) = 0.5f * (in + out);
                for (const float hair : {-0.02f, -0.006f, -0.003f, -0.001f, -0.0003f, 0.0003f, 0.001f, 0.003f, 0.006f, 0.02f}) {
                    const b2Vec2 centre(6.0f * float(k), 0);
                    const std::string id = std::to_string(k++);
                    GameObject* zone = Box(("Zone" + id).c_str(), {centre.x, centre.y}, zoneSize, true);
                    zone->transform().SetLocalEulerAngles({0, 0, zoneTurn});
                    const b2Vec2 at = centre + (in + hair) * dir;
                    GameObject* probe = Box(("Probe" + id).c_str(), {at.x, at.y}, probeSize);
                    probe->transform().SetLocalEulerAngles({0, 0, probeTurn});
                    probe->AddComponent<RigidBody2D>();
                    probe->AddComponent<ContactRecorder>();
                    probes.push_back({"Probe" + id + " TriggerEnter Zone" + id, overlapAt(centre, in + hair)});
                }
            }
    Physics2D::Step(0.02);
    int overlapping = 0;
    for (const Probe& p : probes) {
        EXPECT_EQ(Count(p.name), p.overlaps ? 1 : 0) << p.name;
        overlapping += p.overlaps;
    }
    EXPECT_EQ(overlapping, int(probes.size()) / 2) << "half of them overlap";
}

TEST_F(Physics, TriggersMeetKinematicBodiesButNotBareColliders) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
    zone->AddComponent<ContactRecorder>();
    GameObject* bare = Box("Bare", {0.5f, 0}, {1, 1});  // no body: fixed against fixed
    GameObject* kin = Box("Kin", {-0.5f, 0}, {1, 1});
    kin->AddComponent<RigidBody2D>()->SetBodyType(BodyType::Kinematic);
    Frames(3);
    EXPECT_EQ(Count("Zone TriggerEnter Kin"), 1);
    EXPECT_EQ(Count("Zone TriggerEnter Bare"), 0);
    (void)bare;
}

TEST_F(Physics, CollisionNotificationsCarryTheContact) {
    Runtime::Get().activeScene().gravityY = -10;
    GameObject* ground = Box("Ground", {0, -1}, {20, 2});
    ground->AddComponent<ContactRecorder>();
    GameObject* box = Box("Box", {0, 1}, {1, 1});
    auto* rec = box->AddComponent<ContactRecorder>();
    box->AddComponent<RigidBody2D>();
    Frames(60);
    EXPECT_EQ(Count("Box CollisionEnter Ground"), 1);
    EXPECT_EQ(Count("Ground CollisionEnter Box"), 1);
    EXPECT_GE(Count("Box CollisionStay Ground"), 1);
    ASSERT_FALSE(rec->lastCollision.contacts.empty());
    EXPECT_EQ(rec->lastCollision.gameObject, ground);
    EXPECT_EQ(rec->lastCollision.rigidbody, nullptr) << "the ground has no body";
    EXPECT_NEAR(rec->lastCollision.contacts[0].normal.y, 1.0f, 1e-3f) << "from the ground towards the box";
    EXPECT_GT(rec->lastCollision.relativeVelocity.y, 0.5f) << "the ground comes up at the falling box";
}

TEST_F(Physics, DestroyingAnObjectInsideItsOwnTriggerNotificationIsSafe) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
    zone->AddComponent<ContactRecorder>();
    for (bool immediate : {false, true}) {
        g_log.clear();
        GameObject* ball = Box(immediate ? "Now" : "Later", {-3, 0}, {0.5f, 0.5f});
        auto* rec = ball->AddComponent<ContactRecorder>();
        rec->onTriggerEnter = [immediate](ContactRecorder& self, Collider2D&) {
            if (immediate)
                GameObject::DestroyImmediate(&self.gameObject());
            else
                GameObject::Destroy(&self.gameObject());
        };
        ball->AddComponent<RigidBody2D>()->SetVelocity({6, 0});
        Ref<GameObject> ref(ball);
        Frames(40);
        EXPECT_FALSE(ref) << "destroyed from its own notification";
        const std::string name = immediate ? "Now" : "Later";
        EXPECT_EQ(Count(name + " TriggerEnter Zone"), 1);
        EXPECT_EQ(Count("Zone TriggerExit " + name), 1) << "the zone hears that the ball has gone";
        EXPECT_EQ(Count("Zone TriggerStay " + name), 0);
    }
    Frames(5);  // the world goes on stepping
    EXPECT_EQ(Physics2D::bodyCount(), 1);
}

TEST_F(Physics, DisablingAColliderEndsItsPairs) {
    Runtime::Get().activeScene().gravityY = 0;
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
    zone->AddComponent<ContactRecorder>();
    GameObject* ball = Box("Ball", {0, 0}, {0.5f, 0.5f});
    ball->AddComponent<RigidBody2D>();
    Frames(2);
    ASSERT_EQ(Count("Zone TriggerEnter Ball"), 1);
    ball->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Count("Zone TriggerExit Ball"), 1);
    Frames(2);
    EXPECT_EQ(Count("Zone TriggerExit Ball"), 1) << "once";
    ball->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Count("Zone TriggerEnter Ball"), 2);

    // Switched off by a handler in the middle of a round: no stay after its exit.
    auto* rec = ball->AddComponent<ContactRecorder>();
    (void)rec;
    zone->GetComponent<ContactRecorder>()->onStay = [ball](ContactRecorder&, Collider2D&) {
        ball->GetComponent<BoxCollider2D>()->SetEnabled(false);
    };
    g_log.clear();
    Frames(2);
    EXPECT_EQ(Count("Zone TriggerExit Ball"), 1);
    auto exitAt = std::find(g_log.begin(), g_log.end(), "Ball TriggerExit Zone");
    EXPECT_EQ(std::find(exitAt, g_log.end(), "Ball TriggerStay Zone"), g_log.end()) << "no stay after its exit";
    EXPECT_EQ(Count("Ball TriggerExit Zone"), 1);
}

TEST_F(Physics, ColliderAtAPointIsTheTopmost) {
    GameObject* back = Box("Back", {0, 0}, {2, 2});
    GameObject* front = Box("Front", {0.5f, 0}, {2, 2});
    back->SetTag("Panel");
    front->SetTag("MathBox");

    Collider2D* hit = Physics2D::OverlapPoint({0.2f, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->gameObject(), front) << "made later, so on top";
    EXPECT_TRUE(hit->gameObject().CompareTag("MathBox"));
    EXPECT_EQ(&Physics2D::OverlapPoint({-0.8f, 0})->gameObject(), back);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);

    // A renderer's draw order wins over the order of creation.
    Physics2D::SetDrawOrderSource([back](const GameObject& g, double& order) {
        if (&g != back) return false;
        order = 10;
        return true;
    });
    EXPECT_EQ(&Physics2D::OverlapPoint({0.2f, 0})->gameObject(), back);

    std::vector<Collider2D*> all;
    Physics2D::OverlapPointAll({0.2f, 0}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[1]->gameObject(), front);
}

TEST_F(Physics, RenderersDecideWhichColliderIsOnTop) {
    GameObject* low = Box("Low", {0, 0}, {2, 2});
    GameObject* high = Box("High", {0, 0}, {2, 2});
    GameObject* bare = Box("Bare", {0, 0}, {2, 2});  // no renderer: layer "Default", order 0
    low->AddComponent<SpriteRenderer>()->SetSortingOrder(5);
    auto* r = high->AddComponent<SpriteRenderer>();
    r->SetSortingOrder(-3);
    ASSERT_TRUE(r->SetSortingLayer("UI"));
    std::vector<Collider2D*> all;
    Physics2D::OverlapPointAll({0, 0}, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(&all[0]->gameObject(), high) << "a later sorting layer wins over any order";
    EXPECT_EQ(&all[1]->gameObject(), low);
    EXPECT_EQ(&all[2]->gameObject(), bare);
}

TEST_F(Physics, CollidersWithoutBodiesFollowTheirTransform) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* button = Box("Button", {0, 0}, {1, 1});
    button->SetParent(parent, false);
    parent->transform().SetLocalPosition({10, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({10, 0}), nullptr);

    parent->transform().SetLocalScale({3, 3, 1});  // the shape scales with the object
    EXPECT_NE(Physics2D::OverlapPoint({11.2f, 0}), nullptr);
    parent->transform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_NE(Physics2D::OverlapPoint({10, 2.0f}), nullptr) << "a turned square reaches further along its diagonal";

    button->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr) << "an inactive object has no collider";
}

TEST_F(Physics, ConcavePolygonsKeepTheirNotch) {
    GameObject* g = GameObject::Create("L");
    auto* poly = g->AddComponent<PolygonCollider2D>();
    // An L: the square (1..2, 1..2) is cut out of (0..2, 0..2).
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_NE(Physics2D::OverlapPoint({0.5f, 1.5f}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({1.5f, 0.5f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
    // A degenerate outline makes no shape rather than a wrong one.
    poly->SetPoints({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
}

TEST_F(Physics, SceneFilesSetGravityAndBodies) {
    testing_support::TempAssets assets;
    assets.Scene("drop", R"({"gravity": [0, -5], "objects": [
        {"name": "Ground", "position": [0, -1], "components": [{"type": "BoxCollider2D", "size": [20, 2]}]},
        {"name": "Crate", "tag": "MathBox", "position": [0, 3],
         "components": [{"type": "RigidBody2D", "mass": 2, "gravityScale": 2},
                        {"type": "BoxCollider2D", "size": [1, 1], "offset": [0, 0]}]}]})");
    ASSERT_TRUE(assets.Mount());
    ASSERT_TRUE(Runtime::Get().LoadScene("drop"));
    Frames(1);
    EXPECT_FLOAT_EQ(Runtime::Get().activeScene().gravityY, -5);
    GameObject* crate = Runtime::Get().activeScene().Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->GetComponent<RigidBody2D>();
    EXPECT_FLOAT_EQ(rb->mass(), 2);
    Frames(6);
    EXPECT_NEAR(rb->velocity().y, -10.0f * float(Time::time() - 1.0 / 60.0), 0.3f) << "gravity -5 times scale 2";
}

TEST_F(Physics, BadColliderFieldsNameTheFileAndField) {
    testing_support::TempAssets assets;
    assets.Scene("bad", R"({"objects": [
        {"name": "Crate", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0]]}]}]})");
    ASSERT_TRUE(assets.Mount());
    testing_support::LogCapture log;
    EXPECT_FALSE(Runtime::Get().LoadScene("bad"));
    EXPECT_TRUE(log.Contains("points")) << log.Errors();
    EXPECT_TRUE(log.Contains("Crate")) << log.Errors();
}

}  // namespace


