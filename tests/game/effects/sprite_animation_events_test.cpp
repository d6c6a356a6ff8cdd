// Frame events of a sprite animation over a packed atlas: the listing's "events" and the
// component's m_FrameEvents reach frameEvent() on their frames; broken entries are named by
// file and field.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render_support.h"
#include "engine/ui/UISprite.h"
#include "game/effects/SpriteAnimation.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using game::SpriteAnimation;
using testing_support::LogCapture;
using testing_support::TempAssets;

namespace {

using Fired = std::vector<std::pair<std::string, std::string>>;

// Plays a sprite animation over a one-sheet atlas written to a temporary folder and checks which
// frame events come out, and when. SetUp writes the listing with good and broken event entries,
// Make builds an object on it and subscribes to frameEvent(), and the first test steps the runtime
// at 60 Hz and compares what landed in the fired list. The second test sends the component's own
// event list through scene JSON instead. The runtime is one shared instance, so it is reset before
// and after each test.
class FrameEvents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Get().Reset();
        // Four regions; the "a_" frames are the animation, "b_1" belongs to another one.
        render_test::WritePicture(assets.root() / "resources/Textures/sheet.png", 256, 64, 0xffffffff);
        // The error messages expected below count these entries from 0, so adding one in the
        // middle shifts them. Entries 0 and 1 are good, in list and object form; entry 2 names a
        // real sprite outside the "a_" frames, so it neither fires nor counts as broken; 3 to 5
        // are broken.
        assets.Write("resources/Textures/sheet.atlas.json", R"({"ppu": 64, "sprites": {
            "a_1": {"rect": [0, 0, 64, 64]}, "a_2": {"rect": [64, 0, 64, 64]},
            "a_3": {"rect": [128, 0, 64, 64]}, "b_1": {"rect": [192, 0, 64, 64]}},
          "events": [
            ["a_2", "AE_PlayAudio", "whoosh"],
            {"frame": "a_3", "name": "AE_StopAudio", "string": "hum"},
            ["b_1", "AE_PlayAudio", "other"],
            ["zz", "AE_PlayAudio", "lost"],
            [2, "AE_PlayAudio"],
            ["a_1", "AE_PlayAudio", 5]]})");
        ASSERT_TRUE(assets.Mount());
    }
    void TearDown() override { engine::Runtime::Get().Reset(); }

    // An animation of the "a_" frames, 0.105 s each (seven frames of the game), not started.
    SpriteAnimation* Make() {
        auto* go = engine::GameObject::Create("Sheet");
        go->AddComponent<engine::UISprite>()->SetSprite("sheet/a_1");
        auto* a = go->AddComponent<SpriteAnimation>();
        a->m_Prefix = "a_";
        // With autoplay off, the frame run in Make() does not use up time of the first picture;
        // the count starts at the test's Play().
        a->m_AutoPlay = false;
        a->m_DefaultDelta = 0.105f;
        sub = a->frameEvent().SubscribeGlobal([this](const std::string& n, const std::string& t) { fired.emplace_back(n, t); });
        // The first test looks for the listing's errors right after Make(), so they must be in the
        // log by the end of this frame.
        Frames(1);  // it starts
        return a;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.0 / 60.0);
    }

    // Members are destroyed in reverse order: the subscription goes before the list its handler
    // writes to, and the assets go last.
    TempAssets assets;
    Fired fired;
    engine::Subscription sub;
};

TEST_F(FrameEvents, TheListingsEventsFireOnTheirFramesAndBrokenOnesAreNamed) {
    // Opened before Make(), because the listing's errors are logged while the object is built and
    // started.
    LogCapture log;
    auto* a = Make();
    EXPECT_TRUE(log.Contains("sheet.atlas.json: events[3]: the atlas has no sprite 'zz'")) << log.Errors();
    EXPECT_TRUE(log.Contains("sheet.atlas.json: events[4]: the frame must be a frame's sprite name")) << log.Errors();
    EXPECT_TRUE(log.Contains("sheet.atlas.json: events[5]: the event's text must be text")) << log.Errors();
    a->m_FrameEvents = {{"a_3", "AE_MultPlayAudio", "ding"}};  // the component's follow the listing's
    a->Play();
    // 0.105 s is 6.3 frames at 60 Hz: after 6 frames (0.100 s) a_1 is still shown, and the 7th
    // (0.117 s) moves on to a_2.
    Frames(6);
    EXPECT_TRUE(fired.empty()) << "the first frame carries none";
    Frames(1);
    EXPECT_EQ(fired, (Fired{{"AE_PlayAudio", "whoosh"}}));
    Frames(7);
    // Comparing the whole list also checks that "whoosh" did not fire again and that on a_3 the
    // listing's event comes before the component's.
    EXPECT_EQ(fired, (Fired{{"AE_PlayAudio", "whoosh"}, {"AE_StopAudio", "hum"}, {"AE_MultPlayAudio", "ding"}}))
        << "b_1 is not one of these frames";
    EXPECT_TRUE(log.Contains("Sheet: SpriteAnimation: frame events but no AE_Audio on the object")) << log.Errors();
}

TEST_F(FrameEvents, AFrameEventFieldOfTheWrongShapeFailsTheLoadNamingIt) {
    struct Case {
        const char* events;
        const char* message;
    };
    // The first case has a good entry before the broken one, so its message must carry index 1,
    // not just the field's name.
    const Case cases[] = {
        {R"([["a_2", "AE_PlayAudio", "x"], ["a_3"]])", "SpriteAnimation.m_FrameEvents[1]: expected [frame, name]"},
        {R"([{"frame": "a_2", "nmae": "AE_PlayAudio"}])", "SpriteAnimation.m_FrameEvents[0]: unknown member 'nmae'"},
        {R"("a_2 AE_PlayAudio")", "SpriteAnimation.m_FrameEvents: expected a list of frame events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        engine::Runtime::Get().Reset();
        LogCapture log;
        // The events text is spliced in as raw JSON, which is why the last case carries its own
        // quotes to become a JSON string.
        const std::string scene = std::string(R"({"objects": [{"name": "Fish", "components": [
            {"type": "UISprite", "sprite": "sheet/a_1"},
            {"type": "SpriteAnimation", "m_Prefix": "a_", "m_FrameEvents": )") + c.events + "}]}]}";
        EXPECT_FALSE(engine::ContentLoader::BuildScene(scene, "fish.json", engine::Runtime::Get().activeScene()));
        EXPECT_TRUE(log.Contains(c.message)) << log.Errors();
        EXPECT_TRUE(log.Contains("fish.json")) << log.Errors();
    }
    // FindComponent below must meet the animation of the good scene, not one left by a failed
    // case.
    engine::Runtime::Get().Reset();
    const std::string good = R"({"objects": [{"name": "Fish", "components": [
        {"type": "UISprite", "sprite": "sheet/a_1"},
        {"type": "SpriteAnimation", "m_Prefix": "a_", "m_FrameEvents": [["a_2", "AE_PlayAudio", "x"],
            {"frame": "a_3", "name": "AE_DefaultPlayAudio"}]}]}]})";
    ASSERT_TRUE(engine::ContentLoader::BuildScene(good, "fish.json", engine::Runtime::Get().activeScene()));
    auto* a = engine::Runtime::Get().activeScene().FindComponent<SpriteAnimation>();
    ASSERT_NE(a, nullptr);
    // The object form without a "string" member yields an empty text; both forms end up as the
    // same struct.
    EXPECT_EQ(a->m_FrameEvents, (std::vector<SpriteAnimation::FrameEvent>{{"a_2", "AE_PlayAudio", "x"}, {"a_3", "AE_DefaultPlayAudio", ""}}));
}

}  // namespace
