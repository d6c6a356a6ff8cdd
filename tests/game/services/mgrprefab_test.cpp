// Templates into scene objects: from the resource folder before Create returns, from the
// template's bundle later; bundle names; placement; unloading now and after a delay.
#include "engine/assets/Resources.h"
#include <SDL2/SDL_image.h>

#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrPrefab.h"
#include "mgrresource_fixture.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;

namespace {

// Turns templates into scene objects and checks where the result lands, when the handler runs and
// what remains afterwards. The same calls are made against two sources: the resource folder
// answers before the call returns, while a bundle answers some frames later. For that reason the
// bundle tests step frames until the handler has run or the manager has no sequence left.
// SetAssetType picks the source for calls that do not name one, and a PrefabFrom argument
// overrides it.
class Prefab : public services_test::Run {
protected:
    MgrPrefab& prefab() { return App::MgrPrefab(); }
    // The bundle and the file in it share one name, because the manager opens the bundle named
    // after a template and looks for that same name inside.
    void AddCarBundle() { assets.AddBundle("machinecar_15", {{"machinecar_15.json", services_test::kCarTemplate}}); }
};

TEST_F(Prefab, ABundleNameIsTheEscapedNameWithoutPercentSigns) {
    // The rows follow percent-escaping with the signs dropped: "/" becomes %2F and a space %20, so
    // "UI/Big Box" gives UI2FBig20Box. A percent sign is itself escaped to %25, hence 10025, and a
    // character outside ASCII gives the hex of its UTF-8 bytes.
    struct Case {
        const char* name;
        const char* bundle;
    } cases[] = {
        {"machinecar_15", "machinecar_15"},
        {"Box2", "Box2"},
        {"UI/Big Box", "UI2FBig20Box"},
        {"100%", "10025"},
        {"箱", "E7AEB1"},
    };
    for (auto& c : cases) EXPECT_EQ(MgrPrefab::BundleName(c.name), c.bundle) << c.name;
}

TEST_F(Prefab, FromTheResourceFolderTheHandlerRunsBeforeCreateReturns) {
    SetAssetType(AssetType::Resource);
    GameObject* parent = GameObject::Create("Parent");
    // The parent stands away from the origin so that local and world places differ. A local place
    // of (0, -3, 0) must come out at (10, -3, 0) in the world.
    parent->transform().SetPosition({10, 0, 0});
    struct Case {
        const char* what;
        std::function<void(MgrPrefab::Handle)> create;
        GameObject* parent;
        Vec3 world;
    } cases[] = {
        {"no parent", [&](auto h) { prefab().Create("machinecar_15", Vec3{0, 0, 0}, h); }, nullptr, {0, 0, 0}},
        {"no parent, at a place", [&](auto h) { prefab().Create("machinecar_15", Vec3{1, 2, 0}, h); }, nullptr, {1, 2, 0}},
        {"parent", [&](auto h) { prefab().Create(parent, "machinecar_15", h); }, parent, {10, 0, 0}},
        {"parent, local place", [&](auto h) { prefab().Create(parent, "machinecar_15", Vec3{0, -3, 0}, h); }, parent, {10, -3, 0}},
        {"always the folder", [&](auto h) { prefab().Create("machinecar_15", Vec3{0, 0, 0}, h, PrefabFrom::Resources); },
         nullptr, {0, 0, 0}},
    };
    for (auto& c : cases) {
        GameObject* made = nullptr;
        // The handler only stores the object, and the assertion follows with no frame in between,
        // so it fails if the handler is put off.
        c.create([&](GameObject* go) { made = go; });
        ASSERT_TRUE(made) << c.what;
        EXPECT_EQ(made->name(), "machinecar_15");
        EXPECT_EQ(made->parent(), c.parent) << c.what;
        // Places are compared by distance with a small tolerance, as they pass through float
        // transforms.
        EXPECT_LT((made->transform().position() - c.world).Length(), 1e-5f) << c.what;
        ASSERT_TRUE(made->Find("Body")) << c.what;
    }
}

TEST_F(Prefab, FromABundleTheHandlerRunsOnlyAfterTheTemplateWasRead) {
    AddCarBundle();
    SetAssetType(AssetType::Bundle);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* made = nullptr;
    prefab().Create(parent, "machinecar_15", Vec3{0, 2, 0}, [&](GameObject* go) { made = go; });
    EXPECT_EQ(made, nullptr);
    // At least one frame must pass before the handler runs, so callers cannot count on the object
    // right after Create.
    EXPECT_GT(FramesUntil([&] { return made != nullptr; }), 0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent(), parent);
    // The place given along with a parent is local to it, also on the bundle path.
    EXPECT_LT((made->transform().localPosition() - Vec3{0, 2, 0}).Length(), 1e-5f);
    EXPECT_FALSE(App::MgrBundle().Contains("machinecar_15")) << "unloaded once the template was handed over";
}

TEST_F(Prefab, ATemplateThatNeverArrivesCreatesNothing) {
    // No car bundle is added in this test, so the first request fails at the file and the next two
    // at the missing template.
    SetAssetType(AssetType::Bundle);
    assets.AddBundle("empty_one", {{"other.json", services_test::kCarTemplate}});
    int calls = 0;
    prefab().Create("machinecar_15", Vec3{0, 0, 0}, [&](GameObject*) { ++calls; });  // no bundle file
    prefab().Create("empty_one", Vec3{0, 0, 0}, [&](GameObject*) { ++calls; });      // bundle without it
    prefab().PreLoad("empty_one", [&](engine::TemplatePtr) { ++calls; });
    // Until every request has ended (the manager runs no sequence any more).
    FramesUntil([&] { return prefab().RunningSequenceCount() == 0; });
    EXPECT_EQ(calls, 0);
    // A bundle opened in vain is closed again, as after a successful read.
    EXPECT_FALSE(App::MgrBundle().Contains("empty_one"));
    EXPECT_EQ(engine::Runtime::Get().activeScene().roots().size(), 1u);  // the camera only
    // The resource folder lacks it too: an error names the template.
    prefab().Create("nothing_here", Vec3{0, 0, 0}, [&](GameObject*) { ++calls; }, PrefabFrom::Resources);
    EXPECT_EQ(calls, 0);
    EXPECT_GE(Count(engine::LogLevel::Error, "Template 'Prefabs/nothing_here' is not in the resource folder"), 1);
}

TEST_F(Prefab, PreLoadHandsOverTheTemplateFromEitherSource) {
    AddCarBundle();
    engine::TemplatePtr fromFolder, fromBundle;
    prefab().PreLoad("machinecar_15", [&](engine::TemplatePtr t) { fromFolder = t; }, PrefabFrom::Resources);
    ASSERT_TRUE(fromFolder);
    prefab().PreLoad("machinecar_15", [&](engine::TemplatePtr t) { fromBundle = t; }, PrefabFrom::Bundle);
    // From a bundle the template is not there when PreLoad returns, unlike the folder case above.
    EXPECT_FALSE(fromBundle);
    FramesUntil([&] { return fromBundle != nullptr; });
    ASSERT_TRUE(fromBundle);
    // Both sources must yield the same data, so a caller can switch between them without noticing.
    EXPECT_EQ(fromBundle->data, fromFolder->data);
    EXPECT_EQ(engine::Runtime::Get().activeScene().roots().size(), 1u) << "nothing created";
}

TEST_F(Prefab, UnloadDestroysNowOrAfterTheDelay) {
    struct Case {
        double delay;
        bool immediate;
        // A value of -1 stands for an object that is gone before the call returns, and 0 for one
        // that goes in the next frame.
        int aliveFrames;  // frames after the call during which the object still exists
    } cases[] = {{0, false, 0}, {0.5, false, 30}, {0, true, -1}, {0.5, true, 30}};
    for (auto& c : cases) {
        GameObject* go = nullptr;
        prefab().Create("machinecar_15", Vec3{0, 0, 0}, [&](GameObject* g) { go = g; }, PrefabFrom::Resources);
        ASSERT_TRUE(go);
        // Taken before the unload, because the plain pointer must not be used once the object is
        // destroyed.
        engine::Ref<GameObject> ref(go);
        if (c.immediate) {
            prefab().UnloadImmediate(go, c.delay);
        } else {
            prefab().Unload(go, c.delay);
        }
        if (c.aliveFrames < 0) {
            EXPECT_FALSE(ref) << "immediately";
            continue;
        }
        if (c.aliveFrames > 0) {
            // For a delay of 0.5 s this runs 29 frames and finds the object alive; the single
            // frame below is the 30th and must remove it. This pins the delay to the frame.
            Frames(c.aliveFrames - 1);
            EXPECT_TRUE(ref) << c.delay;
        }
        Frames(1);
        EXPECT_FALSE(ref) << c.delay << (c.immediate ? " immediate" : "");
    }
}

TEST_F(Prefab, UnloadReleasesTemplatesNothingHolds) {
    GameObject* go = nullptr;
    prefab().Create("machinecar_15", Vec3{0, 0, 0}, [&](GameObject* g) { go = g; }, PrefabFrom::Resources);
    ASSERT_TRUE(go);
    ASSERT_GE(engine::Resources::cachedCount(), 1u);
    // Counted while the object is alive and its template is cached. The count must fall once the
    // object is gone, so frames are run before the second reading.
    size_t before = engine::Resources::cachedCount();
    prefab().Unload(go, 0);
    Frames(2);
    EXPECT_LT(engine::Resources::cachedCount(), before);
}

TEST_F(Prefab, CreateSpriteHandsOverTheSpriteOfTheTemplatesRenderer) {
    // A 4 x 4 picture, and templates with and without a sprite renderer showing it.
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    // The colour does not matter here; only the picture's name and its width are checked later.
    SDL_FillRect(dot, nullptr, 0xff00ffff);
    auto textures = assets.root() / "resources" / "Textures";
    std::filesystem::create_directories(textures);
    ASSERT_EQ(IMG_SavePNG(dot, (textures / "dot.png").string().c_str()), 0);
    // The surface belongs to this test and is no longer needed once the file is written.
    SDL_FreeSurface(dot);
    const std::string dotted = R"({"name": "Dotted", "components": [{"type": "SpriteRenderer", "sprite": "dot"}]})";
    bundle_test::WriteFile(assets.root() / "resources" / "Prefabs" / "dotted.json", dotted);
    // The bundle holds only the template, not the picture, so the sprite "dot" is found in the
    // resource folder for both sources.
    assets.AddBundle("dotted", {{"dotted.json", dotted}});
    AddCarBundle();

    for (PrefabFrom from : {PrefabFrom::Resources, PrefabFrom::Bundle}) {
        engine::SpritePtr got;
        int calls = 0;
        prefab().CreateSprite("dotted", [&](engine::SpritePtr s) { got = s; }, from);
        // A template without a sprite renderer has no sprite to hand over, so its handler must not
        // be called at all, not even with an empty pointer.
        prefab().CreateSprite("machinecar_15", [&](engine::SpritePtr) { ++calls; }, from);  // no renderer
        // With the folder as source there may be nothing to wait for; with the bundle this lets
        // both requests end, including the one that never calls back.
        FramesUntil([&] { return prefab().RunningSequenceCount() == 0; });
        ASSERT_TRUE(got) << int(from);
        EXPECT_EQ(got->name, "dot");
        EXPECT_EQ(got->w, 4);
        EXPECT_EQ(calls, 0) << int(from);
        // The single root is the camera, so an object built just to read its sprite must be gone
        // again by now.
        EXPECT_EQ(engine::Runtime::Get().activeScene().roots().size(), 1u) << "nothing left behind";
    }
}

}  // namespace
