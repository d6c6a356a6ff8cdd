// What the asset caches hold on the mode menu does not depend on the way there: the start road
// (splash → logo → title → menu) leaves nothing behind that opening the menu directly lacks.
#include <map>
#include <set>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/FadeScene.h"
#include "game/flow/StartupScenes.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

struct Held {
    std::map<std::string, size_t> counts;
    std::set<std::string> textures;  // every picture alive, by name
};

Held WhatIsHeld() {
    Held h;
    h.counts["templates"] = engine::Resources::cachedCount();
    h.counts["textures"] = engine::Textures::cachedCount();
    h.counts["sprites"] = engine::Sprites::cachedCount();
    h.counts["materials"] = engine::Material::cachedCount();
    h.counts["audio clips"] = engine::AudioClips::cachedCount();
    // Not the pictures the engine makes once for the whole run (the white dot, the soft dot).
    engine::Texture::ForEachAlive([&](const engine::Texture& t) {
        if (t.name().empty() || t.name()[0] != '(') h.textures.insert(t.name());
    });
    return h;
}

TEST_F(Scenario, TheMenuHoldsTheSameAssetsWhicheverWayItWasReached) {
    Open("selectgame", true);
    Run(3);
    const Held direct = WhatIsHeld();
    TearDown();

    Open("", true);
    game::GameData::SetEnterGameNumber(1);
    ASSERT_TRUE(RunUntilScene("title", 14));
    Run(2.5);
    auto* title = engine::Runtime::Get().activeScene().FindComponent<game::TitleManage>();
    ASSERT_NE(title, nullptr);
    TapObject(title->titleButton.get());
    ASSERT_TRUE(RunUntilScene("selectgame", 8));
    Run(3);
    const Held road = WhatIsHeld();

    // The menu opened directly may still hold what its first frame needed (no loader has released
    // anything yet); the road must not hold more.
    for (auto& [what, n] : direct.counts) EXPECT_LE(road.counts.at(what), n) << what;
    std::string extra;
    for (auto& t : road.textures)
        if (!direct.textures.count(t)) extra += " " + t;
    EXPECT_EQ(extra, "") << "pictures still alive after the road";
}

// Under the fade that covers a scene change, the old scene goes before the next one is read, and
// with it every picture only it used: the two are never held at once. It goes only once the fade
// is full, at any frame rate.
TEST_F(Scenario, TheOldSceneGoesUnderTheFadeBeforeTheNextIsRead) {
    Open("", true);
    ASSERT_TRUE(RunUntilScene("logo", 8));
    // One object a frame, so that the frames of the title's build can be looked at.
    const int perFrame = engine::Runtime::sceneObjectsPerFrame;
    engine::Runtime::sceneObjectsPerFrame = 1;
    struct Restore {
        int n;
        ~Restore() { engine::Runtime::sceneObjectsPerFrame = n; }
    } restore{perFrame};
    auto logoPictures = [] {
        std::vector<std::string> names;
        engine::Texture::ForEachAlive([&](const engine::Texture& t) {
            if (t.name().rfind("logo/", 0) == 0) names.push_back(t.name());
        });
        return names;
    };
    ASSERT_FALSE(logoPictures().empty());
    const double end = engine::Time::unscaledTime() + 10;
    // Frames of a fast display: the fade is not yet full one frame after its 0.3 s.
    while (SceneName() == "logo" && engine::Runtime::Get().activeScene().rootCount() > 0 && engine::Time::unscaledTime() < end)
        engine::Runtime::Get().Frame(1.0 / 240);
    ASSERT_EQ(SceneName(), "logo") << "the title came while the logo was still there";
    ASSERT_EQ(engine::Runtime::Get().activeScene().rootCount(), 0u);
    EXPECT_TRUE(game::FadeScene::Covered()) << "the old scene went while it could still be seen";
    EXPECT_EQ(logoPictures(), std::vector<std::string>{});
    ASSERT_TRUE(RunUntilScene("title", 3));
    EXPECT_EQ(logoPictures(), std::vector<std::string>{});
    EXPECT_EQ(LogCount("couldn't"), 0);
}

}  // namespace
