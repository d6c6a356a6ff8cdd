// Loading by folder and name: kinds of asset, folder prefixes, out-of-range folders, level texts.
#include "engine/core/Template.h"
#include "game/services/MgrResource.h"
#include "mgrresource_fixture.h"

using namespace game;

namespace {

// Each test gets its own assets folder and an opened headless run from the base class, so files it
// writes cannot reach another test. `lines` is subscribed after the first frame, so it holds
// nothing from opening the scene, and a test can ask for it to be empty.
class Resource : public services_test::Run {
protected:
    MgrResource& res() { return App::MgrResource(); }
};

TEST_F(Resource, EachFolderGivesItsKindOfAsset) {
    struct Case {
        const char* name;
        ResourceRoot type;
        std::type_index kind;
    } cases[] = {
        {"machinecar_15", ResourceRoot::PrefabRoot, typeid(TemplateAsset)},
        {"button_click", ResourceRoot::AudioRoot, typeid(engine::AudioClip)},
        {"BoxLevelJson_1_1", ResourceRoot::JsonRoot, typeid(TextAsset)},
        {"App", ResourceRoot::Root, typeid(TemplateAsset)},
        {"dot", ResourceRoot::TextureRoot, typeid(engine::Texture)},
        {"stick", ResourceRoot::AnimationRoot, typeid(AnimationAsset)},
    };
    for (auto& c : cases) {
        // Without a type argument, Load returns an asset tagged with its `type_index`, which lets
        // one table cover all six folders. The ASSERT must come before `a->type` is read, since an
        // empty result has no type.
        auto a = res().Load(c.name, c.type);
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->type, c.kind) << c.name;
    }
    EXPECT_TRUE(res().Load<TemplateAsset>("machinecar_15", ResourceRoot::PrefabRoot));
    auto clip = res().Load<engine::AudioClip>("button_click", ResourceRoot::AudioRoot);
    ASSERT_TRUE(clip);
    // The fixture wrote this clip from the 0.5 s listed in `kClips`.
    EXPECT_NEAR(clip->length(), 0.5, 1e-6);
    auto text = res().Load<TextAsset>("BoxLevelJson_1_1", ResourceRoot::JsonRoot);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"island": 1})");
    auto tex = res().Load<engine::Texture>("dot", ResourceRoot::TextureRoot);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 1);
    auto skel = res().Load<AnimationAsset>("stick", ResourceRoot::AnimationRoot);
    ASSERT_TRUE(skel);
    EXPECT_EQ(skel->bones.size(), 2u);
}

// A picture is refused from its header, before its pixels are decoded: a file of a few bytes
// may claim a size that would take gigabytes.
TEST_F(Resource, APictureBeyond4096PixelsASideIsRefusedFromItsHeader) {
    // Each side is limited by itself: "wide" has just 30000 pixels, far below 4096 x 4096 =
    // 16777216, so a limit on area would let it in. "tall" is one pixel over.
    struct Case {
        const char* name;
        std::uint32_t w, h;
        bool loads;
    } cases[] = {{"wide", 30000, 1, false}, {"tall", 1, 4097, false}, {"huge", 30000, 30000, false}, {"small", 1, 1, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bundle_test::WriteFile(assets.root() / "resources" / "Textures" / (std::string(c.name) + ".png"), services_test::Png(c.w, c.h));
        // Messages from the previous case would otherwise be counted against this file.
        lines.clear();
        auto tex = res().Load<engine::Texture>(c.name, ResourceRoot::TextureRoot);
        EXPECT_EQ(bool(tex), c.loads);
        if (!c.loads) {
            int errors = 0;
            for (auto& [level, text] : lines)
                errors += level == engine::LogLevel::Error && text.find(std::string(c.name) + ".png is ") != std::string::npos &&
                          text.find("at most 4096x4096") != std::string::npos;
            // Name and limit must stand in the same line, and the refusal must be logged once.
            EXPECT_EQ(errors, 1);
        }
    }
}

TEST_F(Resource, AWrongFolderOrAMissingNameGivesNothingQuietly) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"machinecar_15", 7}, {"button_click", 7}, {"App", 7}, {"", 7}, {"machinecar_15", -1},
        {"button_click", int(ResourceRoot::PrefabRoot)},  // a clip is not in the templates' folder
        {"missing", int(ResourceRoot::AudioRoot)},
        {"missing", int(ResourceRoot::TextureRoot)},
        {"missing", int(ResourceRoot::AnimationRoot)},
        {"dot", int(ResourceRoot::AnimationRoot)},
        {"../resources/App", int(ResourceRoot::Root)},
    };
    for (auto& c : cases) {
        // The table holds plain ints so that it can carry folder numbers such as 7 and -1.
        auto t = static_cast<ResourceRoot>(c.type);
        // "../resources/App" would lead back to the existing App.json if joined to the folder, so
        // it is refused for its path, not for a missing file.
        EXPECT_FALSE(res().Load(c.name, t)) << c.name << " in " << c.type;
        EXPECT_FALSE(res().Load<TemplateAsset>(c.name, t)) << c.name << " in " << c.type;
    }
    // A failed Load logs at no level, unlike JsonRead, which warns.
    EXPECT_TRUE(lines.empty());
}

TEST_F(Resource, JsonReadWarnsAboutMissingOrEmptyLevelTexts) {
    EXPECT_EQ(res().JsonRead("BoxLevelJson_1_1"), std::optional<std::string>(R"({"island": 1})"));
    EXPECT_EQ(Count(engine::LogLevel::Warning, "this is jsons is null !"), 0);
    // The fixture writes 9_9 with no content and never writes 7_7. Both give no value and one
    // warning each, hence the count of 2.
    EXPECT_FALSE(res().JsonRead("BoxLevelJson_9_9"));  // empty
    EXPECT_FALSE(res().JsonRead("BoxLevelJson_7_7"));  // missing
    EXPECT_EQ(Count(engine::LogLevel::Warning, "this is jsons is null !"), 2);
}

}  // namespace
