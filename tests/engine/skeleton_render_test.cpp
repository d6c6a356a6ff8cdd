// Skeletons on screen: parts drawn in slot order through the render world, sorting offsets that
// let a driver sit between a machine's seat and its cannon, tint in the vertex colours, a
// mirrored object, visibility, and objects that follow bones.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/BoneFollower.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonCache.h"
#include "skeleton_fixture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Enough of a PNG for the renderer to know its size; no pixels are decoded without a device.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    s += std::string(4, '\0');
    return s;
}

struct Batch {
    std::string texture;
    std::vector<DrawVertex> vertices;
};

class Recorder : public DrawSink, public RenderWorld::Clear {
public:
    void Submit(const Texture* texture, BlendMode, const DrawVertex* v, int n, const int*, int) override {
        batches.push_back({texture ? texture->name() : "", std::vector<DrawVertex>(v, v + n)});
    }
    void Fill(const Color&) override {}
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (auto& b : batches)
            for (size_t q = 0; q < b.vertices.size() / 4; ++q) out.push_back(b.texture);
        return out;
    }
    std::vector<Batch> batches;
};

class SkeletonRender : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        skeleton::SkeletonCache::Clear();
        Sprites::Clear();
        Textures::Clear();
        skeleton_test::WriteSprites(assets);
        for (const char* n : {"body", "arm", "arm_up"}) assets.Write(std::string("resources/Textures/test/") + n + ".png", PngHeader(100, 100));
        assets.Write("resources/Textures/test/driver.png", PngHeader(50, 50));
        // The toy with its arm drawn two orders above the rest, like a machine's cannon.
        std::string front = skeleton_test::kToy;
        front.replace(front.find(R"({"name": "arm", "bone": "arm", "attachment": "arm"})"), 51,
                      R"({"name": "arm", "bone": "arm", "attachment": "arm", "sortingOffset": 2})");
        assets.Resource("Animations/toy", front);
        ASSERT_TRUE(assets.Mount());
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>()->SetSize(5);
        go = GameObject::Create("Toy");
        anim = go->AddComponent<SkeletonAnimation>();
        ASSERT_TRUE(anim->SetSkeleton("toy"));
        anim->SetSortingOrder(10);
    }
    void TearDown() override {
        Runtime::Get().Reset();
        skeleton::SkeletonCache::Clear();
        Sprites::Clear();
        Textures::Clear();
    }
    Recorder Render() {
        Runtime::Get().Frame(1.0 / 60.0);
        RenderWorld::UpdateVisibility();
        Recorder r;
        RenderWorld::Draw(r, r, 800, 600);
        return r;
    }
    testing_support::TempAssets assets;
    GameObject* go = nullptr;
    SkeletonAnimation* anim = nullptr;
};

TEST_F(SkeletonRender, ADriverSitsBetweenTheBackPartsAndTheFrontParts) {
    GameObject* driver = GameObject::Create("Driver");
    auto* sprite = driver->AddComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite->SetSprite("test/driver"));
    sprite->SetSortingOrder(11);
    EXPECT_EQ(Render().Order(), (std::vector<std::string>{"test/body", "test/driver", "test/arm"}));

    anim->SetSortingOrder(20);  // the front part follows its skeleton's order
    EXPECT_EQ(Render().Order(), (std::vector<std::string>{"test/driver", "test/body", "test/arm"}));
}

// Every picture of the skin is read when the skeleton is set (while a scene or template is built),
// also the ones an animation shows later, so no frame reads pictures while it draws.
TEST_F(SkeletonRender, ReadsItsPicturesWhenItsSkeletonIsSetNotWhenItDraws) {
    EXPECT_EQ(Textures::cachedCount(), 3u);  // body, arm, arm_up
    EXPECT_EQ(Sprites::cachedCount(), 3u);
    Render();
    EXPECT_EQ(Textures::cachedCount(), 3u);
}

TEST_F(SkeletonRender, VerticesCarryTheTintAndFollowAMirroredObject) {
    anim->SetColor({1, 1, 1, 0.5f});
    Recorder r = Render();
    ASSERT_EQ(r.batches.size(), 2u);
    const DrawVertex& body = r.batches[0].vertices[0];
    EXPECT_EQ(body.a, 128);  // half the tint's alpha
    EXPECT_EQ(body.r, 255);
    EXPECT_NEAR(body.g, 128, 1);  // the slot's own colour #ff8080
    // Mirrored: the arm that reached right of the body now reaches left.
    auto armRight = [&] { return r.batches[1].vertices[1].x; };
    const float before = armRight();
    go->transform().SetLocalScale({-1, 1, 1});
    r = Render();
    EXPECT_NEAR(armRight() - 400, -(before - 400), 0.5f);
}

TEST_F(SkeletonRender, IsVisibleWhileAnyPartIsInView) {
    Render();
    EXPECT_TRUE(anim->isVisible());
    go->transform().SetLocalPosition({40, 0, 0});
    Render();
    EXPECT_FALSE(anim->isVisible());
    Rect bounds;
    ASSERT_TRUE(anim->WorldBounds(bounds));
    EXPECT_NEAR(bounds.xMin, 40 - 0.5f, 1e-4);  // the body's left edge
    EXPECT_NEAR(bounds.yMax, 3.0f, 1e-4);       // the body's top
}

TEST_F(SkeletonRender, AHiddenSkeletonHidesItsFrontPartsToo) {
    anim->SetEnabled(false);
    EXPECT_TRUE(Render().Order().empty());
}

TEST_F(SkeletonRender, FollowersRideTheirBones) {
    GameObject* point = GameObject::Create("DriverPoint", go);
    auto* follower = point->AddComponent<BoneFollower>();
    follower->SetTarget(anim, "arm");
    follower->followRotation = true;
    GameObject* rider = GameObject::Create("Rider", point);
    go->transform().SetLocalPosition({3, 0, 0});
    anim->SetAnimation("wave", false);
    for (int i = 0; i < 30; ++i) Runtime::Get().Frame(1.0 / 60.0);  // arm straight up
    EXPECT_NEAR(point->transform().localPosition().x, 0.5f, 1e-4);
    EXPECT_NEAR(point->transform().localPosition().y, 2.5f, 1e-4);
    EXPECT_NEAR(point->transform().localEulerAngles().z, 90.0f, 1e-3);
    EXPECT_NEAR(rider->transform().position().x, 3.5f, 1e-4);

    // A follower elsewhere in the scene takes the bone's world position.
    GameObject* far = GameObject::Create("Far");
    far->AddComponent<BoneFollower>()->SetTarget(anim, "body");
    Runtime::Get().Frame(1.0 / 60.0);
    EXPECT_NEAR(far->transform().position().x, 3.0f, 1e-4);
    EXPECT_NEAR(far->transform().position().y, 1.0f, 1e-4);
}

TEST_F(SkeletonRender, AFollowerOfAnUnknownBoneStaysPut) {
    GameObject* point = GameObject::Create("Point", go);
    point->transform().SetLocalPosition({7, 7, 0});
    point->AddComponent<BoneFollower>()->SetTarget(anim, "tail");
    Runtime::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(point->transform().localPosition(), Vec3(7, 7, 0));
}

}  // namespace
