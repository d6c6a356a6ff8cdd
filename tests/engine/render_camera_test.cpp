// Orthographic cameras: screen and world, the aspect ratio, the main camera.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "render_support.h"

using namespace engine;

namespace {

// Checks orthographic cameras against coordinates worked out by hand. MakeCamera builds a tagged
// object with a Camera on it inside the render_test::World that each test sets up first, since
// that world also fixes the screen size the camera's results depend on. Points go from screen to
// world and back, the view is measured before and after a resize, and the choice of main camera is
// followed as cameras are switched off and on.
Camera* MakeCamera(Vec3 pos, float size, const char* tag = "MainCamera") {
    GameObject* g = GameObject::Create("Camera");
    g->SetTag(tag);
    g->transform().SetLocalPosition(pos);
    auto* c = g->AddComponent<Camera>();
    c->SetSize(size);
    return c;
}

TEST(Camera, ScreenAndWorldPointsMeetAtTheRightPlaces) {
    struct Case {
        Vec3 camera;
        float size;
        int w, h;
        Vec2 screen, world;
    };
    const Case cases[] = {
        {{0, 0, -10}, 7.5f, 1024, 768, {512, 384}, {0, 0}},       // the centre
        {{0, 0, -10}, 7.5f, 1024, 768, {0, 0}, {-10, 7.5f}},      // top left: y goes down on screen
        {{0, 0, -10}, 7.5f, 1024, 768, {1024, 768}, {10, -7.5f}},  // bottom right
        {{2, 1, -10}, 5, 800, 600, {800, 300}, {2 + 20.0f / 3, 1}},
        {{0, 0, -10}, 7.5f, 1600, 768, {0, 384}, {-15.625f, 0}},  // a wide window reaches further
    };
    for (auto& c : cases) {
        render_test::World world(c.w, c.h);
        Camera* cam = MakeCamera(c.camera, c.size);
        // In the 800x600 case a size of 5 is half the height, so a unit is 600 / 10 = 60 pixels; x
        // = 800 lies 400 pixels right of centre, giving 2 + 400 / 60.
        Vec3 p = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
        EXPECT_NEAR(p.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.z, c.camera.z + 10, 1e-4) << "depth is the distance in front of the camera";
        Vec3 back = cam->WorldToScreenPoint(p);
        // Floats near 1024 are about 0.0001 apart, so pixels get a looser tolerance than world
        // units.
        EXPECT_NEAR(back.x, c.screen.x, 1e-3);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3);
        EXPECT_NEAR(back.z, 10, 1e-4);
    }
}

TEST(Camera, AWiderWindowShowsMoreWorldAtTheSameHeight) {
    render_test::World world(1024, 768);
    Camera* cam = MakeCamera({0, 0, -10}, 7.5f);
    Rect narrow = cam->ViewRect();
    EXPECT_FLOAT_EQ(narrow.width(), 20);
    EXPECT_FLOAT_EQ(narrow.height(), 15);
    // The same camera must follow the resize: the scale stays 768 / 15 = 51.2 pixels a unit, and
    // the width becomes 1600 / 51.2 = 31.25.
    Screen::SetSize(1600, 768);
    Rect wide = cam->ViewRect();
    EXPECT_FLOAT_EQ(wide.width(), 31.25f);
    EXPECT_FLOAT_EQ(wide.height(), 15);
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 51.2f);
}

TEST(Camera, MainIsTheFirstActiveCameraTaggedMainCamera) {
    render_test::World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = MakeCamera({0, 0, -10}, 5, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, -10}, 5);
    Camera* second = MakeCamera({0, 0, -10}, 5);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object must count just as disabling the component does.
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    // Drawing order is by depth, then creation.
    ui->SetDepth(5);
    // The untagged camera is listed too, while second is left out because its object is inactive.
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], ui);
}

}  // namespace
