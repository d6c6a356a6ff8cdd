// The water surface on a headless run: the simulated window follows the camera, idle waves,
// crossings and their splashes, floating bodies, the animation-only mode, and broken arrays
// refused at load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/Water.h"
#include "game/services/mgrresource_fixture.h"
#include "support/LogCapture.h"

using game::FloatingObject;
using game::Water;
using engine::GameObject;

namespace {

constexpr float kGravity = 9.81f;

class WaterRun : public services_test::Run {
protected:
    void SetUp() override {
        bundle_test::WriteFile(assets.root() / "resources/Prefabs/Splash.json",
                               R"({"name": "Splash", "components": [{"type": "ParticleSystem", "playOnAwake": false}]})");
        bundle_test::WriteFile(assets.root() / "resources/Audios/water_splash.wav", audio_test::Wav(0.5, 44100));
        Run::SetUp();
        auto* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition({0, 0, -10});
    }
    // A built water at the origin: `edges` edges over `width` x 4 units, no idle waves.
    Water* Make(int edges, float width = 20, Water::Type type = Water::Type::Interaction) {
        auto* go = GameObject::Create("Sea");
        go->AddComponent<engine::MeshRenderer>();
        auto* w = go->AddComponent<Water>();
        w->_Type = type;
        w->_EdgeCount = edges;
        w->_Size = {width, 4};
        w->CreateWater();
        Frames(1);  // it starts
        return w;
    }
    void MoveCamera(float x) { camera->transform().SetPosition({x, 0, -10}); }
    bool AtRest(const Water& w) const {
        for (size_t i = 0; i < w._NodeYs.size(); ++i)
            if (std::fabs(w._NodeYs[i] - w._Tops[i]) > 1e-6f || std::fabs(w._Velocities[i]) > 1e-6f) return false;
        return true;
    }
    int ChildrenNamed(const Water& w, const std::string& name) const {
        int n = 0;
        for (auto& c : w.gameObject().children())
            if (c->name() == name && !c->destroyPending()) ++n;
        return n;
    }
    engine::Camera* camera = nullptr;
};

TEST_F(WaterRun, TheSurfaceFreezesFarFromTheCameraAndResumesWhenItComesBack) {
    // 400 edges over 200 units: half a window (100 nodes) is 50 units.
    Water* w = Make(400, 200);
    w->_IdleWaveNum = 4;
    w->_IdleWaveForce = 0.05f;
    w->_IdleWavesSpeed = 20;
    Frames(30);
    EXPECT_EQ(w->simulatedNodes(), 200) << "only the nodes near the camera move";
    EXPECT_EQ(w->m_NodeFrom, 100);

    MoveCamera(100 + 50.5f);  // beyond the right end by more than half the window
    Frames(1);
    const std::vector<float> frozen = w->_NodeYs;
    Frames(30);
    EXPECT_EQ(w->simulatedNodes(), 0);
    EXPECT_EQ(w->_NodeYs, frozen) << "nothing moves, not even the buffered ends";
    EXPECT_EQ(w->IdleSeconds(), engine::kIdleForever) << "a frozen sea lets the screen sleep";

    MoveCamera(60);
    Frames(30);
    EXPECT_GT(w->simulatedNodes(), 0);
    EXPECT_NE(w->_NodeYs, frozen) << "coming back resumes the waves";

    // A body narrower than the window is simulated whole, until the camera is more than half
    // a window (here 50 units) beyond one of its ends.
    GameObject::DestroyImmediate(&w->gameObject());
    Water* pond = Make(40, 20);
    pond->_IdleWaveNum = 2;
    pond->_IdleWaveForce = 0.05f;
    pond->_IdleWavesSpeed = 20;
    for (const float x : {-10 - 49.0f, 10 + 49.0f, -10 - 50.5f, 10 + 50.5f}) {
        MoveCamera(x);
        Frames(2);  // at least one physics step
        EXPECT_EQ(pond->simulatedNodes(), std::fabs(x) < 60 ? 41 : 0) << "camera at " << x;
    }
}

TEST_F(WaterRun, IdleWavesNeedACountAndAForce) {
    struct Case {
        int num;
        float force;
        bool moves;
    };
    for (const Case c : {Case{0, 0.05f, false}, Case{3, 0, false}, Case{3, 0.05f, true}}) {
        Water* w = Make(60);
        w->_IdleWaveNum = c.num;
        w->_IdleWaveForce = c.force;
        w->_IdleWavesSpeed = 30;
        Frames(40);
        EXPECT_EQ(!AtRest(*w), c.moves) << c.num << " crests of force " << c.force;
        GameObject::DestroyImmediate(&w->gameObject());
    }
}

TEST_F(WaterRun, ACrossingAtEitherEndNodeKicksItAndBeyondThemNothing) {
    Water* w = Make(40);
    const float x0 = w->_NodeXs.front(), x1 = w->_NodeXs.back();
    struct Case {
        float x;
        int node;  // -1: no node
    };
    for (const Case c : {Case{x0, 0}, Case{x1, 40}, Case{x0 - 0.001f, -1}, Case{x1 + 0.001f, -1}}) {
        std::fill(w->_Velocities.begin(), w->_Velocities.end(), 0.0f);
        w->Splash(c.x, 0, -40);
        for (int i = 0; i <= 40; ++i)
            EXPECT_EQ(w->_Velocities[size_t(i)] != 0, i == c.node) << "crossing at " << c.x << ", node " << i;
    }
    // Falling at 40 units/s: 0.1 x 40 is capped at 0.05 x 30, and 0.8 of it pushes down.
    std::fill(w->_Velocities.begin(), w->_Velocities.end(), 0.0f);
    w->Splash(x0, 0, -40);
    EXPECT_FLOAT_EQ(w->_Velocities[0], -0.8f * 1.5f);
}

TEST_F(WaterRun, ASplashShowsParticlesAndSoundOnlyAsOftenAsItsRate) {
    for (float rate : {0.0f, 1.0f}) {
        Water* w = Make(40);
        w->_Splash = "Prefabs/Splash";
        w->_SplashAudios = {"water_splash"};
        w->_SplashRate = rate;
        Frames(2);  // the renderer has been seen
        const size_t soundsBefore = Sounds().size();
        w->Splash(0, 3, -20);
        Frames(1);
        EXPECT_NE(w->_Velocities[20], 0) << "the surface is kicked whatever the rate";
        const int splashes = ChildrenNamed(*w, "Splash");
        const size_t sounds = Sounds().size() - soundsBefore;
        if (rate == 0) {
            EXPECT_EQ(splashes, 0);
            EXPECT_EQ(sounds, 0u);
        } else {
            EXPECT_EQ(splashes, 1);
            ASSERT_EQ(sounds, 1u);
            EXPECT_EQ(Sounds().back()["clip"], "water_splash");
            EXPECT_EQ(ChildrenNamed(*w, "Audio:water_splash"), 1);
            Frames(120);  // c = 2 x 0.3 + 0.5 + 4 x 1.5 = 7.1 s for the particles, 0.5 s for the sound
            EXPECT_EQ(ChildrenNamed(*w, "Audio:water_splash"), 0) << "the sound's object goes with its clip";
            Frames(360);
            EXPECT_EQ(ChildrenNamed(*w, "Splash"), 0) << "the particles go after their lifetime";
        }
        GameObject::DestroyImmediate(&w->gameObject());
    }
}

// A 1 x 1 box of mass 1 with a floating description, at rest at height y.
engine::RigidBody2D* Floater(float y, float density) {
    auto* go = GameObject::Create("Crate");
    go->transform().SetPosition({0, y, 0});
    auto* rb = go->AddComponent<engine::RigidBody2D>();
    rb->SetMass(1);
    go->AddComponent<engine::BoxCollider2D>();
    auto* f = go->AddComponent<FloatingObject>();
    f->_Density = density;
    return rb;
}

TEST_F(WaterRun, BuoyancyFollowsTheSubmergedShareAndTheDensity) {
    // The surface is at y = 2 (a 20 x 4 body at the origin).
    struct Case {
        float y, density, netAcceleration;
    } cases[] = {
        {0, 1, 0},                // fully under: full buoyancy holds it
        {0, 2, -kGravity / 2},    // twice as dense: half of it
        {2, 1, -kGravity / 2},    // half under
        {1.2f, 1, 0},             // depth 1.3 of a height of 1: still all of it
        {6, 1, -kGravity},        // above the surface: none
    };
    for (const Case& c : cases) {
        Water* w = Make(40);
        w->_Drag = 0;
        w->_UseFloatingPhysics = false;  // the test applies the forces of one step itself
        auto* rb = Floater(0, c.density);
        Frames(2);  // it enters the water's trigger
        ASSERT_EQ(w->m_Rigidbodies.size(), 1u);
        rb->SetPosition({0, c.y});
        rb->SetVelocity({0, 0});
        w->WaterFloatingPhysics();
        engine::Physics2D::Step(0.02);
        EXPECT_NEAR(rb->velocity().y, c.netAcceleration * 0.02f, 1e-3f) << "at " << c.y << ", density " << c.density;
        GameObject::DestroyImmediate(&rb->gameObject());
        GameObject::DestroyImmediate(&w->gameObject());
    }
}

TEST_F(WaterRun, AnimationWaterOnlyRipples) {
    struct Case {
        Water::Type type;
        bool interacts;
    };
    for (const Case c : {Case{Water::Type::Interaction, true}, Case{Water::Type::Animation, false}}) {
        Water* w = Make(40, 20, c.type);
        EXPECT_EQ(ChildrenNamed(*w, Water::kTriggerName), c.interacts ? 40 : 0);
        w->Splash(0, 0, -20);
        EXPECT_EQ(w->_Velocities[20] != 0, c.interacts);
        auto* rb = Floater(0, 1);
        Frames(60);
        EXPECT_EQ(rb->transform().position().y > -1, c.interacts) << "a crate in the water floats only when it interacts";
        GameObject::DestroyImmediate(&rb->gameObject());
        GameObject::DestroyImmediate(&w->gameObject());
    }
}

TEST_F(WaterRun, ACrateDroppedInSplashesThroughTheEdgeTriggers) {
    Water* w = Make(40);
    auto* rb = Floater(5, 1);
    rb->SetVelocity({0, -10});
    Frames(30);
    float kicked = 0;
    for (float v : w->_Velocities) kicked += std::fabs(v);
    for (float y : w->_NodeYs) kicked += std::fabs(y - 2);
    EXPECT_GT(kicked, 0.01f) << "the crate's fall moves the surface";
}

// A body that ends in the open fades in from clear over its _EdgeFade units at each end, the
// rest as its colours say; without a fade its ends are as strong as its middle.
TEST_F(WaterRun, TheEndsFadeInOverTheEdgeFade) {
    for (float fade : {0.0f, 2.0f}) {
        SCOPED_TRACE(fade);
        auto* go = GameObject::Create("Sea");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        auto* w = go->AddComponent<Water>();
        w->_EdgeCount = 20;
        w->_Size = {20, 4};  // a node a unit
        w->_EdgeFade = fade;
        w->surfaceColor = {1, 1, 1, 0.8f};
        w->deepColor = {0, 0, 1, 0.8f};
        w->CreateWater();
        Frames(1);
        const auto& c = r->mesh().colors();
        // The depths' 42 vertices, then the surface band's 42: two a column, 21 columns.
        ASSERT_EQ(c.size(), 84u);
        const float ends = fade > 0 ? 0 : 0.8f, oneIn = fade > 0 ? 0.4f : 0.8f;
        for (size_t v = 0; v < c.size(); ++v) {
            const size_t column = (v % 42) / 2;
            const float want = column == 0 || column == 20 ? ends : column == 1 || column == 19 ? oneIn : 0.8f;
            EXPECT_NEAR(c[v].a, want, 1e-5f) << v;
        }
        GameObject::DestroyImmediate(go);
    }
}

TEST_F(WaterRun, BrokenArraysAreRefusedAtLoadNamingTheField) {
    // A good 2-edge body, then one fault at a time.
    const std::string good =
        R"("_EdgeCount": 2, "_Size": [2, 2], "_NodeXs": [-1, 0, 1], "_NodeYs": [1, 1, 1], "_Tops": [1, 1, 1],
           "_Bottoms": [-1, -1, -1], "_Velocities": [0, 0, 0], "_Accelerations": [0, 0, 0],
           "_Vertices": [[-1, -1], [-1, 1], [0, -1], [0, 1], [1, -1], [1, 1]])";
    struct Case {
        std::string extra, field;
    } cases[] = {
        {R"("_EdgeCount": 1)", "_EdgeCount"},
        {R"("_EdgeCount": 0)", "_EdgeCount"},
        {R"("_Size": [-2, 2])", "_Size"},
        {R"("_NodeYs": [1, 1])", "_NodeYs"},
        {R"("_Vertices": [[0, 0]])", "_Vertices"},
        {R"("_Tops": [1, "NaN", 1])", "_Tops[1]"},
        {R"("_EdgeFade": -1)", "_EdgeFade"},
    };
    auto scene = [](const std::string& fields) {
        return R"({"objects": [{"name": "Sea", "components": [{"type": "Water", )" + fields + "}]}]}";
    };
    {
        testing_support::LogCapture log;
        EXPECT_TRUE(engine::ContentLoader::BuildScene(scene(good), "harbour.json", engine::Runtime::Get().activeScene()))
            << log.Errors();
    }
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        // A later duplicate key wins in the reader, so the fault replaces the good value.
        EXPECT_FALSE(engine::ContentLoader::BuildScene(scene(good + ", " + c.extra), "harbour.json",
                                                       engine::Runtime::Get().activeScene()))
            << c.extra;
        EXPECT_TRUE(log.Contains("harbour.json: Sea: Water." + c.field + ": ")) << c.extra << "\n" << log.Errors();
    }
    // Arrays set by code are checked when the water starts: a NaN stops it, named.
    testing_support::LogCapture log;
    Water* w = Make(10);
    w->_NodeYs[3] = std::nanf("");
    w->Init();
    Frames(2);
    EXPECT_TRUE(log.Contains("Water 'Sea': _NodeYs: every entry must be a finite number")) << log.Errors();
    EXPECT_TRUE(std::isnan(w->_NodeYs[3])) << "and nothing is stepped";
}

}  // namespace
