// Loading by folder and name: kinds of asset, folder prefixes, out-of-range folders, level texts.
#include "engine/core/Template.h"
#include "game/services/MgrResource.h"
#include "mgrresource_fixture.h"

using namespace game;

namespace {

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
    };
    for (auto& c : cases) {
        auto a = res().Load(c.name, c.type);
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->type, c.kind) << c.name;
    }
    EXPECT_TRUE(res().Load<TemplateAsset>("machinecar_15", ResourceRoot::PrefabRoot));
    auto clip = res().Load<engine::AudioClip>("button_click", ResourceRoot::AudioRoot);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5, 1e-6);
    auto text = res().Load<TextAsset>("BoxLevelJson_1_1", ResourceRoot::JsonRoot);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"island": 1})");
}

TEST_F(Resource, AWrongFolderOrAMissingNameGivesNothingQuietly) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"machinecar_15", 7}, {"button_click", 7}, {"App", 7}, {"", 7}, {"machinecar_15", -1},
        {"button_click", int(ResourceRoot::PrefabRoot)},  // a clip is not in the templates' folder
        {"missing", int(ResourceRoot::AudioRoot)},
        {"../resources/App", int(ResourceRoot::Root)},
    };
    for (auto& c : cases) {
        auto t = static_cast<ResourceRoot>(c.type);
        EXPECT_FALSE(res().Load(c.name, t)) << c.name << " in " << c.type;
        EXPECT_FALSE(res().Load<TemplateAsset>(c.name, t)) << c.name << " in " << c.type;
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(Resource, JsonReadWarnsAboutMissingOrEmptyLevelTexts) {
    EXPECT_EQ(res().JsonRead("BoxLevelJson_1_1"), std::optional<std::string>(R"({"island": 1})"));
    EXPECT_EQ(Count(engine::LogLevel::Warning, "this is jsons is null !"), 0);
    EXPECT_FALSE(res().JsonRead("BoxLevelJson_9_9"));  // empty
    EXPECT_FALSE(res().JsonRead("BoxLevelJson_7_7"));  // missing
    EXPECT_EQ(Count(engine::LogLevel::Warning, "this is jsons is null !"), 2);
}

}  // namespace
