// Lines, meshes and particles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Runner.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "render_support.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Hands the runner back through the reference because the scene lives only as long as it does, and
// tests inspect objects after loading. Callers declare the assets before the runner so that the
// runner goes first. No camera is added: these tests read component state, not pixels.
bool LoadScene(testing_support::TempAssets& assets, std::unique_ptr<Runner>& runner, const std::string& objects) {
    assets.Scene("s", "{\"objects\": [" + objects + "]}");
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    runner = std::make_unique<Runner>(o);
    return runner->Open("s");
}

// The strip has two vertices per point, one on either side of the line, so point i owns entries 2i
// and 2i + 1 of all three lists.
TEST(Line, AStraightLineIsABandOfItsWidthColouredAlongItsLength) {
    render_test::World world;
    auto* line = GameObject::Create("l")->AddComponent<LineRenderer>();
    // The middle point is deliberately off centre: at 1 of 3 units its fraction is 1/3, whereas
    // counting points would give 1/2. Red therefore falls from 1 to 2/3 there.
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    line->SetWidth(0.2f, 0.6f);
    line->SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
    std::vector<Vec3> v;
    std::vector<Color> c;
    std::vector<float> t;
    line->BuildStrip(v, c, t);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0].y - v[1].y, 0.2f, 1e-5);
    EXPECT_NEAR(v[4].y - v[5].y, 0.6f, 1e-5);
    EXPECT_NEAR(t[2], 1.0f / 3, 1e-5) << "a third of the way along";
    EXPECT_NEAR(c[2].r, 2.0f / 3, 1e-5);
    EXPECT_NEAR(c[5].a, 0, 1e-5);
    Rect b;
    ASSERT_TRUE(line->WorldBounds(b));
    // Bounds grow by half the greatest width, 0.3, in x as well as y, which is why xMax is 3.3
    // though the last point is at 3.
    EXPECT_NEAR(b.yMax, 0.3f, 1e-5);
    EXPECT_NEAR(b.xMax, 3.3f, 1e-5);
}

// The object stands at (5, 5) and the points are local, so the corner (1, 0) must come out of
// BuildStrip at (6, 5).
TEST(Line, KeepsItsWidthRoundACornerAndFollowsItsObjectInLocalSpace) {
    render_test::World world;
    GameObject* g = GameObject::Create("l");
    g->transform().SetLocalPosition({5, 5, 0});
    auto* line = g->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    line->SetWidth(0.2f, 0.2f);
    line->SetUseWorldSpace(false);
    std::vector<Vec3> v;
    std::vector<Color> c;
    std::vector<float> t;
    line->BuildStrip(v, c, t);
    ASSERT_EQ(v.size(), 6u);
    // At the right-angle corner (6, 5) both band edges sit 0.1 from the legs: 0.1·√2 from the corner.
    EXPECT_NEAR((v[2] - Vec3{6, 5, 0}).Length(), 0.1f * std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR((v[3] - Vec3{6, 5, 0}).Length(), 0.1f * std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(v[0].x, 5, 1e-5);
    // A line needs two points to have a direction, so with one left WorldBounds returns false and
    // b holds nothing to rely on.
    line->SetPositionCount(1);
    Rect b;
    EXPECT_FALSE(line->WorldBounds(b)) << "one point draws nothing";
}

// One good mesh and five bad ones go through the same loading path. A bad field must make the
// whole scene fail to open, with a message naming the field and, where it applies, the element.
TEST(Mesh, ContentMeshesAreCheckedFieldByField) {
    struct Case {
        const char* fields;
        const char* says;  // nullptr: loads
    };
    const Case cases[] = {
        {R"("vertices": [[0,0],[1,0],[1,1]], "triangles": [0,1,2], "colors": ["#ff0000", "#00ff00", "#0000ff"])", nullptr},
        {R"("vertices": [[0,0],[1,0],[1,1]], "triangles": [0,1,3])", "triangles: index 3 is not one of the 3 vertices (triangles[2])"},
        {R"("vertices": [[0,0],[1,0],[1,1]], "triangles": [0,1])", "triangles: 2 indices is not a whole number of triangles"},
        {R"("vertices": [[0,0],[1,0],[1,1]], "triangles": [0,1,2], "uvs": [[0,0]])", "uvs: 1 texture coordinates for 3 vertices"},
        {R"("vertices": [[0,0],[1,0],[1,1]], "triangles": [0,1,2], "colors": ["#fff"])", "colors[0]: expected a colour"},
        {R"("vertices": "many", "triangles": [])", "vertices: expected a list"},
    };
    for (auto& c : cases) {
        testing_support::TempAssets assets;
        std::unique_ptr<Runner> runner;
        LogCapture log;
        // The case's fields are spliced into the component's JSON, so each must be a
        // comma-separated run of members without outer braces.
        bool ok = LoadScene(assets, runner, std::string(R"({"name": "M", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", )") +
                                                c.fields + "}]}");
        if (!c.says) {
            ASSERT_TRUE(ok) << log.Errors();
            runner->Step();
            auto* m = Runtime::Get().activeScene().Find("M")->GetComponent<MeshRenderer>();
            Rect b;
            ASSERT_TRUE(m->WorldBounds(b));
            // Vertices span x 0 to 1 and the object stands at x = 2, so world bounds of 2 to 3
            // show that the position is applied.
            EXPECT_FLOAT_EQ(b.xMin, 2);
            EXPECT_FLOAT_EQ(b.xMax, 3);
            EXPECT_EQ(m->mesh().colors().size(), 3u);
        } else {
            EXPECT_FALSE(ok) << c.fields;
            EXPECT_TRUE(log.Contains(c.says)) << c.fields << "\n" << log.Errors();
        }
    }
}

// The unnamed World parameter only makes callers have a world before creating an object. The
// system comes back stopped, empty and with no steady emission, so the counts in a test come from
// its own bursts, rate or Emit calls.
ParticleSystem* MakeParticles(render_test::World&) {
    GameObject* g = GameObject::Create("p");
    auto* p = g->AddComponent<ParticleSystem>();
    p->Stop(true);  // it played on creation with the defaults
    p->rate = 0;
    return p;
}

TEST(Particles, ABurstEmitsItsCountAndNonLoopingSystemsEnd) {
    render_test::World world;
    ParticleSystem* p = MakeParticles(world);
    p->looping = false;
    p->duration = 1;
    // A range built from one number has no spread, so all particles of a burst die together and
    // the counts below are exact.
    p->startLifetime = FloatRange(0.5f);
    // Each burst is a time, a minimum and a maximum; equal bounds take chance out of the count.
    p->bursts = {{0, 20, 20}, {0.5f, 5, 5}};
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 20);
    p->Simulate(0.5f);  // 0.6 s: the first burst has lived its 0.5 s, the second is out
    EXPECT_EQ(p->particleCount(), 5);
    // Goes on to 1.6 s, past both the 1 s duration and the end of the second burst's particles at
    // about 1 s. Both must be over before a system that doesn't loop stops playing.
    for (int i = 0; i < 10; ++i) p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying()) << "its one cycle is over and every particle gone";
}

TEST(Particles, RateEmitsOverTimeAndStopLetsTheLivingFadeOut) {
    render_test::World world;
    ParticleSystem* p = MakeParticles(world);
    p->rate = 20;
    p->startLifetime = FloatRange(5);
    p->Play();
    // Sixty steps of 1/60 s at 20 per second make 20 particles, and none dies because they live 5
    // s. The margin of 1 allows for the fractions that build up between steps.
    for (int i = 0; i < 60; ++i) p->Simulate(1.0f / 60);
    EXPECT_NEAR(p->particleCount(), 20, 1);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    const int alive = p->particleCount();
    p->Simulate(0.5f);
    EXPECT_EQ(p->particleCount(), alive) << "stopping ends emission, not the particles";
    // With true the living particles are removed too, unlike the plain Stop above.
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
    p->maxParticles = 7;
    // Emit works on a stopped system and ignores the rate, but the limit still holds: 50 are asked
    // for and 7 appear.
    p->Emit(50);
    EXPECT_EQ(p->particleCount(), 7);
}

TEST(Particles, GravitySpeedAndSpreadShapeTheFlight) {
    render_test::World world;
    ParticleSystem* p = MakeParticles(world);
    p->startSpeed = FloatRange(4);
    p->angle = 0;  // straight up
    p->gravity = 1;
    p->worldSpace = true;
    p->startLifetime = FloatRange(10);
    // The system is never played here: Emit puts the particles in directly, and Simulate still
    // moves them.
    p->Emit(3);
    for (auto& q : p->particles()) EXPECT_NEAR(q.velocity.y, 4, 1e-4);
    // Ten steps of 0.1 s make one second, so the upward speed goes from 4 to 4 - 9.81 = -5.81 with
    // a gravity factor of 1.
    for (int i = 0; i < 10; ++i) p->Simulate(0.1f);
    for (auto& q : p->particles()) {
        EXPECT_NEAR(q.velocity.x, 0, 1e-4);
        EXPECT_NEAR(q.velocity.y, 4 - 9.81f, 1e-3) << "one second of the scene's gravity";
    }
    // The first three particles would otherwise remain in the list and be counted with the new
    // ones.
    p->Clear();
    p->angle = 360;
    p->gravity = 0;
    p->Emit(200);
    int left = 0, down = 0;
    for (auto& q : p->particles()) {
        left += q.velocity.x < 0;
        down += q.velocity.y < 0;
    }
    // A full circle should send about 100 of the 200 each way. Directions are random, so the bound
    // is only half of that, yet a narrow upward cone would still fail the downward check.
    EXPECT_GT(left, 50);
    EXPECT_GT(down, 50);
}

TEST(Particles, ContentFieldsAreReadAndBadOnesNamed) {
    {
        testing_support::TempAssets assets;
        std::unique_ptr<Runner> runner;
        ASSERT_TRUE(LoadScene(assets, runner, R"({"name": "P", "components": [{"type": "ParticleSystem", "looping": false,
            "rate": 0, "bursts": [{"time": 0, "min": 3, "max": 6}], "startSpeed": [1, 2], "startColor": "#ff0000",
            "endColor": "#ff000000", "simulationSpace": "world", "playOnAwake": false, "sortingOrder": 9}]})"));
        // The burst is due at time 0, so three frames without a particle show that playback really
        // waits for Play.
        runner->Step(3);
        auto* p = Runtime::Get().activeScene().Find("P")->GetComponent<ParticleSystem>();
        EXPECT_EQ(p->particleCount(), 0) << "not played on awake";
        p->Play();
        runner->Step(2);
        // The burst's size is drawn between 3 and 6. Two frames are run, and staying within 6 also
        // shows that it fires once, not on each frame.
        EXPECT_GE(p->particleCount(), 3);
        EXPECT_LE(p->particleCount(), 6);
        EXPECT_TRUE(p->worldSpace);
        EXPECT_EQ(p->sortingOrder(), 9);
        EXPECT_FLOAT_EQ(p->startSpeed.max, 2);
    }
    // Each bad field is checked for its own message, which names the field and, for a list, the
    // element's index.
    const std::pair<const char*, const char*> bad[] = {
        {R"("bursts": [{"time": 0}])", "bursts[0]: expected {\"time\": s, \"count\": n}"},
        {R"("startLifetime": 0)", "startLifetime: particles must live more than 0 seconds"},
        {R"("startSpeed": "fast")", "startSpeed: expected a number or [min, max]"},
        {R"("simulationSpace": "galaxy")", "simulationSpace: expected \"local\" or \"world\""},
    };
    for (auto& [fields, says] : bad) {
        testing_support::TempAssets assets;
        std::unique_ptr<Runner> runner;
        LogCapture log;
        EXPECT_FALSE(LoadScene(assets, runner, std::string(R"({"name": "P", "components": [{"type": "ParticleSystem", )") + fields + "}]}"));
        EXPECT_TRUE(log.Contains(says)) << fields << "\n" << log.Errors();
    }
}

}  // namespace
