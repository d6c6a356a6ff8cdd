// Geometry made at run time: the quad strip, the band through pairs of points, the rope on
// hinges and its line, the path terrain and the editing aid that grows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PathTerrain.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render_support.h"
#include "game/effects/ProceduralMeshes.h"
#include "support/LogCapture.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace game;

namespace {

// Builds strips, bands, ropes and terrain out of ordinary components, lets frames pass, then reads
// back what was made: vertices, triangle indices, line points, colliders. Each test starts with a
// fresh world, a registered physics system and a tagged camera, all owned by the fixture. Frames
// is the step between cause and check, because changes to points or segments reach the mesh, the
// line and the physics when a frame runs. The terrain is the exception, since its editing calls
// rebuild mesh and collider at once.
class Meshes : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<render_test::World>();
        physics = std::make_unique<engine::PhysicsSystem>();
        engine::Runtime::Get().AddSystem(physics.get());
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition({0, 0, -10});
    }
    void TearDown() override {
        // The runtime was given a plain pointer, so the system is taken out of it before the
        // fixture frees the physics object. The world goes next, while that object still exists.
        engine::Runtime::Get().RemoveSystem(physics.get());
        world.reset();
    }
    void Frames(int n) { world->Frame(n); }
    std::unique_ptr<render_test::World> world;
    std::unique_ptr<engine::PhysicsSystem> physics;
};

TEST_F(Meshes, TheStripHas42VerticesAnd20QuadsAndFollowsItsVertexList) {
    auto* go = GameObject::Create("Strip");
    auto* strip = go->AddComponent<MeshDraw>();
    Frames(1);
    // The reference is kept over the second Frames call below, so the test also relies on the
    // component refilling this mesh in place.
    const engine::Mesh& mesh = go->GetComponent<engine::MeshRenderer>()->mesh();
    ASSERT_EQ(mesh.vertices().size(), 42u);
    // The 42 vertices are 21 columns of two. Neighbouring columns share a quad, which gives 20
    // quads of two triangles, or 120 indices.
    EXPECT_EQ(mesh.triangles().size(), 6u * 20);
    EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->sortingOrder(), 90);
    // Quad 3 joins the vertex pairs 3 and 4.
    EXPECT_EQ(std::vector<int>(mesh.triangles().begin() + 18, mesh.triangles().begin() + 24),
              (std::vector<int>{6, 7, 9, 9, 8, 6}));
    // Column 3 holds vertices 6 and 7. Vertex 7 is the upper one, so it stands at x = 3, y = 1.
    EXPECT_EQ(mesh.vertices()[2 * 3 + 1], (Vec3{3, 1, 0}));
    EXPECT_FLOAT_EQ(mesh.uvs().front().x, 0);
    // The coordinates are divided by the number of columns and rows, not by the number of gaps:
    // the last column is 20 of 21 and the upper row 1 of 2, so neither reaches 1.
    EXPECT_FLOAT_EQ(mesh.uvs().back().x, 20.0f / 21);
    EXPECT_FLOAT_EQ(mesh.uvs().back().y, 1.0f / 2);
    EXPECT_EQ(mesh.Problem(), "");
    strip->vts[41].y = 3;  // another component bends the strip
    Frames(1);
    EXPECT_FLOAT_EQ(mesh.vertices()[41].y, 3);
}

TEST_F(Meshes, TheBandMakesAQuadOfEachTwoPairsAndFollowsItsPoints) {
    // An even and an odd count: 6 points are three full pairs, while the seventh has no partner.
    for (int count : {6, 7}) {
        auto* go = GameObject::Create("Band");
        auto* band = go->AddComponent<DrawLineMesh>();
        for (int i = 0; i < count; ++i) {
            auto* p = GameObject::Create("P" + std::to_string(i));
            // Integer division puts two points on each x: points 0 and 1 at (0, 0) and (0, 1),
            // points 2 and 3 at (2, 0) and (2, 1), and so on. A seventh point stands alone at (6,
            // 0).
            p->transform().SetPosition({float(i / 2) * 2, float(i % 2), 0});
            band->linePoints.emplace_back(p);
        }
        Frames(1);
        const engine::Mesh& mesh = go->GetComponent<engine::MeshRenderer>()->mesh();
        EXPECT_EQ(mesh.name, "LineMesh");
        EXPECT_EQ(mesh.triangles().size(), 12u) << count << " points make 2 quads";
        for (int t : mesh.triangles()) EXPECT_LT(t, 6) << "the odd last point is in no triangle";
        // The unpaired point still gets a vertex, so vertices follow the number of points and
        // triangles the number of full pairs.
        EXPECT_EQ(mesh.vertices().size(), size_t(count));
        band->linePoints[3]->transform().SetPosition({5, 5, 0});
        Frames(1);
        EXPECT_EQ(mesh.vertices()[3], (Vec3{5, 5, 0}));
        GameObject::DestroyImmediate(go);
    }
}

// A rope of `n` segments hanging from the world at (0, 0), each 0.5 below the one before.
GameObject* HangRope(int n, bool hinged = true) {
    auto* rope = GameObject::Create("Rope");
    engine::RigidBody2D* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* seg = GameObject::Create("Segment" + std::to_string(i), rope);
        seg->transform().SetPosition({0, -0.5f * float(i), 0});
        seg->AddComponent<engine::SpriteRenderer>();
        auto* rb = seg->AddComponent<engine::RigidBody2D>();
        // The box is as high as the spacing, so neighbours meet end to end: segment 0 spans 0.25
        // to -0.25, segment 1 spans -0.25 to -0.75.
        seg->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.5f});
        if (hinged) {
            auto* j = seg->AddComponent<engine::HingeJoint2D>();
            // This is the top of the segment's own box, the place where it meets the one above.
            j->anchor = {0, 0.25f};
            j->autoConnectedAnchor = true;
            // The first segment has no previous body, so its hinge is left without one and holds
            // to the world.
            if (previous) j->connectedBody = previous;
        }
        previous = rb;
    }
    auto* r = rope->AddComponent<Rope>();
    r->UseLineRenderer = true;
    // A width of 0 asks for the default, which the line test below expects to be half a unit.
    r->Width = 0;
    return rope;
}

TEST_F(Meshes, ARopeHangsOnItsHingesAsOneLine) {
    auto* rope = HangRope(4);
    Frames(120);
    auto* line = rope->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.5f) << "no width: half a unit";
    EXPECT_FALSE(rope->child(0)->GetComponent<engine::SpriteRenderer>()->enabled()) << "the line replaces the sprites";
    // Segment 3 was placed at -0.5 x 3 = -1.5 and should still be there after 120 frames of
    // gravity.
    const Vec3 last = rope->child(3)->transform().position();
    EXPECT_NEAR(last.y, -1.5f, 0.1f) << "held by the hinges, not fallen";
    // The comparison is exact, so the line's points must match where the segments stand when the
    // frame ends.
    EXPECT_EQ(line->GetPosition(3), last);
}

TEST_F(Meshes, AHingePulledPastItsBreakForceLetsGo) {
    auto* rope = HangRope(3);
    auto* joint = rope->child(1)->GetComponent<engine::HingeJoint2D>();
    // The hinge of segment 1 carries segments 1 and 2, 2 x 9.81 = 19.6, well past 5. The hinge
    // above keeps its default limit, so only this one gives way.
    joint->breakForce = 5;  // two segments of mass 1 hang on it: about 19.6
    Frames(60);
    // The joint is looked up again because breaking removes the component, after which the pointer
    // taken above must not be used.
    EXPECT_EQ(rope->child(1)->GetComponent<engine::HingeJoint2D>(), nullptr);
    EXPECT_LT(rope->child(2)->transform().position().y, -3) << "the lower part fell";
    EXPECT_NEAR(rope->child(0)->transform().position().y, 0, 0.1f) << "the top segment still hangs";
}

TEST_F(Meshes, ARopeWithoutItsLastSegmentRemovesItselfTheNextFrame) {
    auto* rope = HangRope(2);
    // The rope is going to destroy itself, so the later checks go through this reference, which
    // turns false once the object is gone.
    engine::Ref<GameObject> alive = rope;
    Frames(2);
    GameObject::Destroy(rope->child(0));
    Frames(2);
    EXPECT_TRUE(alive) << "one segment is left";
    // The first segment has left the list by now, so child 0 is the one that was created second.
    GameObject::Destroy(alive->child(0));
    Frames(1);  // the segment goes at the end of this frame
    EXPECT_TRUE(alive);
    Frames(1);
    EXPECT_FALSE(alive) << "nothing left to draw: the rope goes";
}

TEST_F(Meshes, ARopeThatCannotHangRemovesItselfWithOneWarning) {
    struct Case {
        const char* what;
        GameObject* (*make)();
        const char* says;
    } cases[] = {
        {"no segments", [] { return HangRope(0); }, "Rope 'Rope': it has no segments; the rope is removed"},
        {"no hinges", [] { return HangRope(3, false); },
         "Rope 'Rope': segment 1 'Segment1' has no hinge to the segment before it; the rope is removed"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the warning count from adding up over the cases.
        testing_support::LogCapture log;
        engine::Ref<GameObject> rope = c.make();
        Frames(3);
        EXPECT_FALSE(rope) << c.what;
        // Three frames pass but one warning is allowed, so a refused rope must not report again on
        // a later frame.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.what << "\n" << log.Errors();
        EXPECT_TRUE(log.Contains(c.says)) << log.Errors();
    }
}

TEST_F(Meshes, ThePathTerrainGrowsPointByPointWithItsMeshAndCollider) {
    auto* go = GameObject::Create("Ground");
    // The terrain stands off the origin so that mixing up world and local points would show.
    go->transform().SetPosition({2, 1, 0});
    go->AddComponent<engine::MeshRenderer>();
    auto* terrain = go->AddComponent<engine::PathTerrain>();
    auto* aid = GameObject::Create("Editor")->AddComponent<ProceduralInsert>();
    aid->terrain = terrain;
    Frames(1);
    EXPECT_EQ(go->GetComponent<engine::PolygonCollider2D>(), nullptr) << "no path, no collider";

    aid->Reset();  // what the second finger does
    EXPECT_EQ(terrain->points, (std::vector<Vec2>{{-16, 4}, {16, 4}, {16, -4}, {-16, -4}}));
    // No frame has run since Reset, so it must have built the mesh and the collider itself. Four
    // corners make two triangles, hence 6 indices.
    EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->mesh().triangles().size(), 6u);
    ASSERT_NE(go->GetComponent<engine::PolygonCollider2D>(), nullptr);

    // A point just above the top edge goes between its two corners, relative to the terrain.
    aid->Insert({2, 1 + 6});
    // World (2, 7) less the terrain's (2, 1) is (0, 6), placed between (-16, 4) and (16, 4). Five
    // corners make three triangles, hence 9 indices.
    EXPECT_EQ(terrain->points[1], (Vec2{0, 6}));
    EXPECT_EQ(terrain->points.size(), 5u);
    EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->mesh().triangles().size(), 9u);
    EXPECT_EQ(go->GetComponent<engine::PolygonCollider2D>()->points().size(), 5u);
    Frames(1);
    // World (2, 6) is local (0, 5), above the old top at 4 and below the new peak at 6, so only
    // the enlarged shape can be hit.
    EXPECT_NE(engine::Physics2D::OverlapPoint({2, 1 + 5}), nullptr) << "the collider has the new point";

    // A crossing path draws nothing and loses its collider.
    terrain->ClearPoints();
    // The sides (0, 0)-(4, 4) and (4, 0)-(0, 4) cross at (2, 2), so the path encloses no simple
    // area.
    for (Vec2 p : {Vec2{0, 0}, Vec2{4, 4}, Vec2{4, 0}, Vec2{0, 4}}) terrain->AddPoint(p);
    EXPECT_FALSE(terrain->RebuildMesh());
    EXPECT_FALSE(terrain->RecreateCollider());
    EXPECT_TRUE(go->GetComponent<engine::MeshRenderer>()->mesh().triangles().empty());
    EXPECT_EQ(go->GetComponent<engine::PolygonCollider2D>(), nullptr);
}

TEST_F(Meshes, TheEditingAidAnswersTheFirstAndSecondFinger) {
    auto* go = GameObject::Create("Ground");
    go->AddComponent<engine::MeshRenderer>();
    auto* terrain = go->AddComponent<engine::PathTerrain>();
    GameObject::Create("Editor")->AddComponent<ProceduralInsert>()->terrain = terrain;
    Frames(1);
    // Each step keeps the same order: open an input frame, post the finger events, then run the
    // world frame that reacts to them.
    engine::Input::BeginFrame();
    engine::Input::FingerDown(1, {100, 100});  // second finger: the slab
    Frames(1);
    EXPECT_EQ(terrain->points.size(), 4u);
    engine::Input::BeginFrame();
    engine::Input::FingerUp(1, {100, 100});
    // World (0, 0) is at pixel (512, 384), with 51.2 pixels to a unit and y running downwards, so
    // 384 - 307.2 = 76.8 is world y = 6.
    engine::Input::FingerDown(0, {512, 384 - 51.2f * 6});  // world (0, 6): above the slab's top
    Frames(1);
    engine::Input::BeginFrame();
    // The finger lifts at another height than it pressed, so a point added on release would show
    // up as a sixth.
    engine::Input::FingerUp(0, {512, 100});
    Frames(1);
    engine::Input::BeginFrame();
    ASSERT_EQ(terrain->points.size(), 5u) << "one press, one point";
    EXPECT_NEAR(terrain->points[1].y, 6, 1e-3f);
}

}  // namespace
