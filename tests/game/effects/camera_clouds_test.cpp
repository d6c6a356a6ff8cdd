// Camera followers and drifting scenery: the target box, borders and shake of the physics
// follower, the per-frame follower's limits on wide screens, clouds coming back round from
// either side (also after their pause), wrapping clouds, and the visibility switch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render_support.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/CameraFollowers.h"
#include "game/effects/Clouds.h"

using engine::GameObject;
using engine::Vec3;
using namespace game;

namespace {

// The tests share this stage: a fresh world with one camera at z -10. Time passes only when a test
// calls Frames or Step, so positions set between two calls are what the next frame starts from.
class Scenery : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<render_test::World>();  // with the visibility pass
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<engine::Camera>();
        go->transform().SetPosition({0, 0, -10});
    }
    void TearDown() override { world.reset(); }
    // Frames runs at 60 per second, for behaviour counted in seconds; Step below is for checks
    // that need a known number of physics steps.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.0 / 60.0);
    }
    // One frame of 0.02 s: exactly one physics step.
    static void Step() { engine::Runtime::Get().Frame(0.02); }
    static GameObject* At(const char* name, Vec3 p) {
        auto* g = GameObject::Create(name);
        g->transform().SetPosition(p);
        return g;
    }
    std::unique_ptr<render_test::World> world;
    engine::Camera* camera = nullptr;
};

TEST_F(Scenery, ThePhysicsFollowerKeepsItsTargetInsideTheBoxInTheSameStep) {
    struct Case {
        Vec3 target;
        bool smooth;
        Vec3 camera;
    } cases[] = {
        {{6, 0, 0}, true, {0.5f, 0, -10}},    // 6 right, box 5.5: pulled to target - 5.5
        {{-6, 0, 0}, true, {-0.5f, 0, -10}},  // and to the left
        {{0, 5, 0}, true, {0, 1.5f, -10}},    // 5 up, box 3.5
        {{6, 0, 0}, false, {6, 0, -10}},      // rigid: on the target at once
    };
    for (const Case& c : cases) {
        // The cases share one camera, so it goes back to the start before each of them; otherwise
        // the distance to the target would depend on the case before.
        camera->transform().SetPosition({0, 0, -10});
        auto* target = At("Car", c.target);
        auto* f = camera->gameObject().AddComponent<MyCameraFollow>();
        f->isSmooth = c.smooth;
        f->SetTrackingTarget(target);
        Step();
        const Vec3 p = camera->transform().position();
        EXPECT_NEAR(p.x, c.camera.x, 1e-4f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(p.y, c.camera.y, 1e-4f) << c.target.x << "," << c.target.y;
        EXPECT_FLOAT_EQ(p.z, -10);
        // The follower is removed at once, so that the next case does not have two of them moving
        // the same camera.
        GameObject::DestroyImmediate(f);
        GameObject::DestroyImmediate(target);
    }
}

TEST_F(Scenery, ThePhysicsFollowerStopsAtItsBordersAndShakesForItsDuration) {
    // The target lies far outside both borders, even with the box taken off: 40 - 5.5 = 34.5 is
    // past 10, and -20 + 3.5 = -16.5 is past -3. The camera must stop in the corner (10,-3).
    auto* target = At("Car", {40, -20, 0});
    auto* f = camera->gameObject().AddComponent<MyCameraFollow>();
    f->borderLimit = true;
    f->minRange = {-10, -3};
    f->maxRange = {10, 3};
    f->SetTrackingTarget(target);
    Step();
    EXPECT_EQ(camera->transform().position().xy(), (engine::Vec2{10, -3}));

    f->borderLimit = false;
    target->transform().SetPosition({0, 0, 0});
    // 0.1 s is five steps of 0.02 s. The loop covers those five, the sixth step must end the
    // shake, and the seventh must bring the camera back exactly to its place over the target.
    f->shakeDuration = 0.1f;
    f->dampDuration = 0.1f;
    f->isShake = true;
    bool moved = false;
    for (int i = 0; i < 5; ++i) {
        Step();
        const Vec3 p = camera->transform().position();
        // The distance is measured from the resting place (0,0,-10), with z included, so the bound
        // holds for the whole offset and not for each axis alone.
        EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y + (p.z + 10) * (p.z + 10)), 0.5f + 1e-5f) << "within shakeAmount";
        moved = moved || p.x != 0 || p.y != 0;
    }
    EXPECT_TRUE(moved);
    Step();
    EXPECT_FALSE(f->isShake) << "a shake ends when its time has run out";
    EXPECT_FLOAT_EQ(f->dampDuration, 0.1f) << "and is ready for the next one";
    Step();
    EXPECT_EQ(camera->transform().position(), (Vec3{0, 0, -10}));
}

TEST_F(Scenery, TheFrameFollowerPullsItsLimitsInOnWideScreens) {
    struct Case {
        int width, height;
        float in;
    } cases[] = {{1024, 768, 0}, {1280, 720, (16.0f / 9 - 4.0f / 3) * 5}, {1600, 1200, 0}};
    // 1024x768 and 1600x1200 are both 4:3 and leave the limits alone. 1280x720 is 16:9, so with
    // camera size 5 each side moves in by (1.778 - 1.333) * 5 = 2.22, and the limits of 10 and -10
    // become 7.78 and -7.78.
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        camera->SetSize(5);
        camera->transform().SetPosition({0, 0, -10});
        auto* target = At("Car", {30, 0, 0});
        auto* f = camera->gameObject().AddComponent<CameraFollow>();
        f->_Target = target;
        f->_MaxXAndY = {10, 4};
        f->_MinXAndY = {-10, -4};
        Frames(1);
        EXPECT_NEAR(f->_MaxXAndY.x, 10 - c.in, 1e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR(f->_MinXAndY.x, -10 + c.in, 1e-4f);
        // 70 frames are about 1.17 s. The target at 30 lies beyond the limit, so the camera must
        // end on the limit itself. This also shows that the limit is pulled in once and not again
        // with each frame.
        Frames(70);  // past the first second: on the target, held by the limit
        EXPECT_NEAR(camera->transform().position().x, 10 - c.in, 1e-4f);
        GameObject::DestroyImmediate(f);
        GameObject::DestroyImmediate(target);
    }
    EXPECT_NEAR((16.0f / 9 - 4.0f / 3) * 5, 2.22f, 0.005f);
}

TEST_F(Scenery, CloudsComeBackFromTheOtherSideAlsoAfterTheirPause) {
    // Many clouds, each from its own draw: some come back at once, some after 3 s hidden.
    int shownAtOnce = 0, paused = 0;
    // Twelve seeds with two sides give 24 clouds. The draw decides whether a cloud pauses, so the
    // test follows whichever way it went and checks at the end that both ways occurred.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::Seed(seed);
        for (float side : {-1.0f, 1.0f}) {
            camera->transform().SetPosition({0, 0, -10});
            auto* cloud = At("Cloud", {0, 0, 2});
            cloud->AddComponent<engine::MeshRenderer>();
            auto* c = cloud->AddComponent<CloudSmartMove>();
            Frames(1);
            // Read after the first frame, because the width is worked out from the screen and not
            // set by the test.
            const float half = c->_MoveWidth / 2;
            // Off the right edge by drifting, or left behind on the left by a camera that ran.
            if (side < 0)
                cloud->transform().SetPosition({half, 0, 2});
            else
                camera->transform().SetPosition({half + 1, 0, -10});
            // For side 1 the camera has run to half + 1, so the cloud at 0 is out on the left and
            // must return at camX + half. For side -1 the camera is still at 0 and the cloud
            // returns at -half.
            const float camX = camera->transform().position().x;
            Step();
            const float want = camX + side * half;  // drifted off the right: back at the left
            EXPECT_NEAR(cloud->transform().position().x, want, 1e-3f) << "seed " << seed << " side " << side;
            EXPECT_NEAR(cloud->transform().position().y, c->m_Y, 1e-4f);
            const float s = cloud->transform().localScale().x;
            EXPECT_TRUE(s >= 0.8f && s <= 1.2f) << s;
            if (c->m_HideFlag) {
                ++paused;
                EXPECT_FALSE(cloud->GetComponent<engine::MeshRenderer>()->enabled());
                camera->transform().SetPosition({camX + 7, 0, -10});  // the camera goes on meanwhile
                // This stops 10 frames before the pause is over: for 3 s that is 170 of 180
                // frames. The cloud must still be hidden then.
                Frames(int(CloudSmartMove::kHideSeconds * 60) - 10);
                EXPECT_TRUE(c->m_HideFlag) << "it stays away for its pause";
                // The limit of 60 frames keeps a cloud that does not come back from holding the
                // test for ever; the next line then reports it.
                for (int n = 0; c->m_HideFlag && n < 60; ++n) Frames(1);
                EXPECT_FALSE(c->m_HideFlag);
                EXPECT_TRUE(cloud->GetComponent<engine::MeshRenderer>()->enabled());
                EXPECT_NEAR(cloud->transform().position().x, camX + 7 + side * half, 0.1f)
                    << "it shows again on the same side of where the camera is now";
            } else {
                ++shownAtOnce;
            }
            GameObject::DestroyImmediate(cloud);
        }
    }
    EXPECT_GT(shownAtOnce, 0);
    EXPECT_GT(paused, 0);
}

TEST_F(Scenery, CloudWidthsFollowTheScreenAndWrappingCloudsWrap) {
    engine::Screen::SetSize(1280, 720);
    auto* smart = At("Cloud", {0, 0, 0})->AddComponent<CloudSmartMove>();
    auto* parent = At("Sky", {100, 0, 0});
    auto* wrapping = GameObject::Create("Puff", parent)->AddComponent<CloudMove>();
    wrapping->_MoveWidth = 20;
    // Equal limits leave the speed no room to vary, so the drift in one frame is known.
    wrapping->_MinSpeed = wrapping->_MaxSpeed = 6;
    Frames(1);
    // The edges are at 10 and -10, half of the width 20. One frame at speed 6 adds 0.1, and 9.95 +
    // 0.1 = 10.05 is past the edge. The cloud restarts exactly at -10, without the extra 0.05; y
    // stays and z becomes 0. With the parent at x 100, world places would give another result.
    wrapping->transform().SetLocalPosition({9.95f, 3, 5});
    // 80 is the width for a 4:3 screen; at 16:9 it grows to 80 / 1.333 * 1.778 = 106.67.
    EXPECT_NEAR(smart->_MoveWidth, 80 / (4.0f / 3) * (16.0f / 9), 1e-3f);
    Frames(1);
    EXPECT_EQ(wrapping->transform().localPosition(), (Vec3{-10, 3, 0})) << "wraps in its parent's space";
}

TEST_F(Scenery, AVisibleRangeKeepsItsTargetOffUntilTheCameraComesNear) {
    auto* island = At("Far Isle", {100, 0, 0});
    auto* marker = GameObject::Create("Marker", island);
    auto* mesh = marker->AddComponent<engine::MeshRenderer>();
    // The marker needs a mesh with some extent, here a square of 4 by 4, because its being in view
    // is what switches the island. The clear colour keeps it from showing.
    mesh->mesh().SetVertices({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
    mesh->mesh().SetTriangles({0, 1, 2, 2, 3, 0});
    mesh->SetColor(engine::Color::Clear());
    auto* range = marker->AddComponent<VisibleRange>();
    range->_Target = island;
    Frames(2);
    EXPECT_FALSE(island->activeSelf()) << "off while its marker is out of view";
    // The marker began as a child of the island. Had it stayed there, switching the island off
    // would have switched off the marker too, and nothing could bring the island back.
    EXPECT_TRUE(marker->activeInHierarchy()) << "the marker lives under the shared root";
    ASSERT_TRUE(VisibleRange::VisibleRoot);
    EXPECT_EQ(marker->parent(), VisibleRange::VisibleRoot.get());
    EXPECT_EQ(marker->name(), "( -  - )   Marker");
    // The camera is now 5 away from the marker at x 100. Going there and back checks that the
    // switch works in both directions, and the marker's name changes along with it.
    camera->transform().SetPosition({95, 0, -10});
    Frames(2);
    EXPECT_TRUE(island->activeSelf());
    EXPECT_EQ(marker->name(), "( 0 0 )   Marker");
    camera->transform().SetPosition({0, 0, -10});
    Frames(2);
    EXPECT_FALSE(island->activeSelf());
}

}  // namespace
