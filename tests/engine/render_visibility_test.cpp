// Draw order and visibility: what each camera draws, in which order, and the became-visible /
// became-invisible reports.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "render_support.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// A renderer of another module: a square of fixed size, recording its visibility reports.
class RenderProbe : public Renderer {
    ENGINE_COMPONENT(RenderProbe)
public:
    // Used for both the bounds and the drawn quad, so the square that is tested for visibility is
    // the square that is drawn.
    float half = 0.5f;
    int shown = 0, hidden = 0;
    bool WorldBounds(Rect& out) const override {
        out = Rect::FromCenter(transform().position().xy(), {half, half});
        return true;
    }
    void Draw(DrawContext& ctx) override {
        // The corners run anticlockwise from the lower left, so the first vertex of a recorded
        // batch is the lower left corner. With a null texture, only the colour is drawn.
        const Vec3 p = transform().position();
        const Vec3 c[4] = {p + Vec3{-half, -half, 0}, p + Vec3{half, -half, 0}, p + Vec3{half, half, 0}, p + Vec3{-half, half, 0}};
        ctx.DrawQuad(nullptr, c, 0, 0, 1, 1, Color::White());
    }
    void Read(Fields& f) override { ReadRendererFields(f); }

protected:
    // These hooks count separately from the becameVisible and becameInvisible signals, so a test
    // can check that both agree.
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
};
// Registration lets a scene file create the probe by its type name, as the headless test at the
// end does.
ENGINE_REGISTER_COMPONENT(RenderProbe);

RenderProbe* MakeProbe(const std::string& name, Vec3 pos) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetLocalPosition(pos);
    return g->AddComponent<RenderProbe>();
}

// The callers place it at z = -10, in front of probes near z = 0. At 1024x768 a camera with
// default settings shows x from -10 to 10.
Camera* MakeCamera(Vec3 pos) {
    GameObject* g = GameObject::Create("Camera");
    g->SetTag("MainCamera");
    g->transform().SetLocalPosition(pos);
    return g->AddComponent<Camera>();
}

// Gives the object names in the order this camera draws them, first drawn first, so an expected
// order can be written as a plain list.
std::vector<std::string> Order(const Camera& cam) {
    std::vector<Renderer*> rs;
    RenderWorld::DrawOrder(cam, rs);
    std::vector<std::string> names;
    for (auto* r : rs) names.push_back(r->gameObject().name());
    return names;
}

// Each rule decides only what the one before leaves equal. "back" has order 99 and "ui" has -100,
// yet their layers put them first and last. Inside Default, -5 comes first and 5 last. The four
// with order 0 go from far to near: z = 3, 0, 0, -1 lie 13, 10, 10 and 9 units from the camera.
// "older" and "newer" tie there too, and creation order settles it.
TEST(DrawOrder, SortingLayerThenOrderThenDepthThenCreation) {
    render_test::World world;
    Camera* cam = MakeCamera({0, 0, -10});
    struct Spec {
        const char* name;
        const char* layer;
        int order;
        float z;
    };
    // Created in this order.
    const Spec specs[] = {
        {"ui", "UI", -100, 0},           {"front", "Foreground", 0, 0},    {"default-high", "Default", 5, 0},
        {"default-low", "Default", -5, 0}, {"near", "Default", 0, -1},     {"far", "Default", 0, 3},
        {"older", "Default", 0, 0},      {"newer", "Default", 0, 0},       {"back", "Background", 99, 0},
    };
    for (auto& s : specs) {
        RenderProbe* p = MakeProbe(s.name, {0, 0, s.z});
        ASSERT_TRUE(p->SetSortingLayer(s.layer));
        p->SetSortingOrder(s.order);
    }
    world.Frame();
    std::vector<std::string> expected = {"back", "default-low", "far", "older", "newer", "near", "default-high", "front", "ui"};
    EXPECT_EQ(Order(*cam), expected);
}

TEST(DrawOrder, ADrawContextBatchesBySharedTextureAndBlend) {
    render_test::World world;
    Camera* cam = MakeCamera({0, 0, -10});
    MakeProbe("a", {0, 0, 0});
    MakeProbe("b", {1, 0, 0});
    world.Frame();
    render_test::RecordingSink sink;
    {
        // The context lives in its own block because it gathers quads before sending them: the
        // sink is read only after the context has been destroyed.
        DrawContext ctx(sink, *cam, 1024, 768);
        std::vector<Renderer*> rs;
        RenderWorld::DrawOrder(*cam, rs);
        for (auto* r : rs) r->Draw(ctx);
        const Vec3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // Same null texture as the probes but another blend mode, which alone is enough to start a
        // new batch.
        ctx.DrawQuad(nullptr, c, 0, 0, 1, 1, Color::White(), BlendMode::Additive);
    }
    ASSERT_EQ(sink.batches.size(), 2u) << "two probes in one batch, the additive quad in another";
    // Two quads of 4 corners make 8 vertices; each is drawn as two triangles, so 2 * 6 = 12
    // indices.
    EXPECT_EQ(sink.batches[0].vertices.size(), 8u);
    EXPECT_EQ(sink.batches[0].indices.size(), 12u);
    EXPECT_EQ(sink.batches[1].blend, BlendMode::Additive);
    // RenderProbe "a" (a unit square at the origin) on a 1024x768 screen at 51.2 px per unit.
    EXPECT_FLOAT_EQ(sink.batches[0].vertices[0].x, 512 - 25.6f);
    // World y points up and screen y down, so the lower left corner lies below the centre at 384 +
    // 0.5 * 51.2 = 409.6.
    EXPECT_FLOAT_EQ(sink.batches[0].vertices[0].y, 384 + 25.6f);
}

TEST(Visibility, ReportsComingIntoAndGoingOutOfEveryCamerasView) {
    render_test::World world;
    MakeCamera({0, 0, -10});
    RenderProbe* p = MakeProbe("p", {0, 0, 0});
    int raised = 0, lowered = 0;
    // The returned handles are kept in locals so that the subscriptions last until the end of the
    // test.
    auto keep1 = p->becameVisible().SubscribeGlobal([&] { ++raised; });
    auto keep2 = p->becameInvisible().SubscribeGlobal([&] { ++lowered; });
    // Visibility is worked out during a frame, so a new probe is not visible before the first one
    // and a move shows only after the next.
    EXPECT_FALSE(p->isVisible());
    world.Frame();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(raised, 1);
    world.Frame(3);
    EXPECT_EQ(raised, 1) << "reported once, not every frame";

    // The 1024x768 view is x in [-10, 10]: a square of half-size 0.5 at 10.5 just touches it.
    p->transform().SetLocalPosition({10.5f, 0, 0});
    world.Frame();
    EXPECT_TRUE(p->isVisible()) << "touching the edge is in view";
    // The left edge is now at 10.6 - 0.5 = 10.1, just past the view edge at 10.
    p->transform().SetLocalPosition({10.6f, 0, 0});
    world.Frame();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(lowered, 1);

    // A second camera over there: in view of one camera is visible.
    Camera* other = MakeCamera({40, 0, -10});
    // x = 40 is far outside the first camera's view but in the middle of the second's, which spans
    // 30 to 50.
    p->transform().SetLocalPosition({40, 0, 0});
    world.Frame();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(raised, 2);
    // A disabled camera no longer counts as seeing anything. The probe has not moved, but it goes
    // invisible because the remaining camera does not reach it.
    other->SetEnabled(false);
    world.Frame();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(lowered, 2);
    EXPECT_EQ(p->shown, raised);
    EXPECT_EQ(p->hidden, lowered);
}

// A probe can be switched off through its component or through its whole object. Both count as
// going out of view, reported by the next frame. Destruction must stay silent, so no listener
// hears from an object that is going away.
TEST(Visibility, SwitchingOffReportsInvisibleAndDestroyingReportsNothing) {
    render_test::World world;
    MakeCamera({0, 0, -10});
    RenderProbe* a = MakeProbe("a", {0, 0, 0});
    RenderProbe* b = MakeProbe("b", {1, 0, 0});
    world.Frame();
    ASSERT_TRUE(a->isVisible() && b->isVisible());
    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    world.Frame();
    EXPECT_EQ(a->hidden, 1);
    EXPECT_EQ(b->hidden, 1);
    a->SetEnabled(true);
    world.Frame();
    EXPECT_EQ(a->shown, 2);

    int lowered = 0;
    // Subscribed only now, after the earlier switch-off, so lowered counts just what destruction
    // might raise.
    auto keep3 = a->becameInvisible().SubscribeGlobal([&] { ++lowered; });
    GameObject::Destroy(&a->gameObject());
    world.Frame(2);
    EXPECT_EQ(lowered, 0);
    // Only b is left. Its object is inactive, yet its renderer still counts as registered.
    EXPECT_EQ(RenderWorld::rendererCount(), 1u);
}

TEST(Visibility, ACameraOnlySeesTheLayersOfItsCullingMask) {
    render_test::World world;
    Camera* cam = MakeCamera({0, 0, -10});
    RenderProbe* world0 = MakeProbe("world", {0, 0, 0});
    RenderProbe* ui = MakeProbe("ui", {0, 0, 0});
    ui->SetLayer(5);
    // Bit n of the mask stands for layer n, so this clears layer 5 and keeps the rest.
    cam->SetCullingMask(~(1u << 5));
    world.Frame();
    EXPECT_TRUE(world0->isVisible());
    EXPECT_FALSE(ui->isVisible());
    GameObject* g = GameObject::Create("UI Camera");
    auto* uiCam = g->AddComponent<Camera>();
    uiCam->SetCullingMask(1u << 5);
    uiCam->SetDepth(1);
    // The new camera's mask holds only layer 5. The "ui" probe has not changed, but one camera
    // that accepts its layer is enough to make it visible.
    world.Frame();
    EXPECT_TRUE(ui->isVisible());
    // The mask filters the draw list as well as visibility: each camera lists only the probe on a
    // layer it accepts.
    EXPECT_EQ(Order(*uiCam), std::vector<std::string>{"ui"});
    EXPECT_EQ(Order(*cam), std::vector<std::string>{"world"});
}

// Both objects stand at the origin, in the middle of the view, so only the lack of content can
// keep them invisible.
TEST(Visibility, ARendererWithNothingToDrawIsNeverVisible) {
    render_test::World world;
    MakeCamera({0, 0, -10});
    auto* sprite = GameObject::Create("no sprite")->AddComponent<SpriteRenderer>();
    auto* text = GameObject::Create("no text")->AddComponent<TextRenderer>();
    world.Frame();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(text->isVisible());
}

TEST(Visibility, HeadlessRunsWithoutARendererStillReportIt) {
    // The visibility pass is part of every run: game logic (sounds only while on screen,
    // switching scenery on near the camera) must work in tests too.
    testing_support::TempAssets assets;
    assets.Scene("v", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Near", "position": [3, 0, 0], "components": [{"type": "RenderProbe"}]},
        {"name": "Far", "position": [300, 0, 0], "components": [{"type": "RenderProbe"}]}]})");
    // wantScreenshots is not set, unlike in the picture tests, so this run has no renderer behind
    // it.
    RunOptions o;
    o.headless = true;
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("v"));
    runner.Step(2);
    auto& scene = Runtime::Get().activeScene();
    // Near spans x from 2.5 to 3.5, inside the view; Far at 300 is well outside it.
    EXPECT_TRUE(scene.Find("Near")->GetComponent<RenderProbe>()->isVisible());
    EXPECT_FALSE(scene.Find("Far")->GetComponent<RenderProbe>()->isVisible());
    EXPECT_FALSE(Runner::screenshotHook()) << "nothing renders, so no screenshots";
}

}  // namespace
