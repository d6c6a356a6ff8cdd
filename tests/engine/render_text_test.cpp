// Text: the font's coverage of the five languages, measuring, anchors, and cached pictures.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "render_support.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Text is checked from the font upwards: glyph coverage, block size, anchor placement, then the
// pictures that text is rendered into. The first three tests mount the built assets and ask the
// font or a TextRenderer directly, without running a frame. The picture tests need something that
// renders, so they copy the font into a temporary asset folder, write a scene there and step a
// Runner with the software renderer. This list holds one sample sentence per language.
const char* const kFiveLanguages[] = {
    "一起来数数吧！",          // Simplified Chinese
    "一起來數數吧！",          // Traditional Chinese
    "いっしょに かぞえよう！",  // Japanese
    "함께 세어 봐요!",          // Korean
    "Let's count together! 0123456789 + - =",
};

TEST(Text, TheGameFontHasEveryGlyphOfTheFiveLanguages) {
    ASSERT_TRUE(Resources::Mount(testing_support::BuiltAssets()));
    for (const char* t : kFiveLanguages) {
        // Declared inside the loop so that a failure message shows only what this sentence lacks.
        std::string missing;
        EXPECT_TRUE(Fonts::Covers(t, &missing)) << t << " lacks " << missing;
    }
    std::string missing;
    EXPECT_FALSE(Fonts::Covers("\xF0\x9F\x98\x80", &missing)) << "an emoji is not in the font: the check can fail";
}

// The size is measured again after each change without a frame in between, so BlockSize must
// follow the setters at once.
TEST(Text, TheBlockFollowsTheTextTheSizeAndTheLines) {
    ASSERT_TRUE(Resources::Mount(testing_support::BuiltAssets()));
    render_test::World world;
    auto* t = GameObject::Create("t")->AddComponent<TextRenderer>();
    t->SetText("Hi");
    Vec2 small = t->BlockSize();
    t->SetText("Hi there, friend");
    Vec2 longer = t->BlockSize();
    // 16 characters against 2; a factor of 3 leaves room for narrow letters such as i and r.
    EXPECT_GT(longer.x, small.x * 3);
    EXPECT_FLOAT_EQ(longer.y, small.y) << "one line is one line high";
    t->SetSize(1.0f);  // from 0.5
    // Twice the size gives about twice the width; 5% slack allows for glyph widths that do not
    // scale exactly.
    EXPECT_NEAR(t->BlockSize().x, longer.x * 2, longer.x * 0.05);
    t->SetText("Hi there, friend\nand you");
    EXPECT_GT(t->BlockSize().y, t->size() * 2) << "two lines";
    EXPECT_NEAR(t->BlockSize().x, longer.x * 2, longer.x * 0.05) << "as wide as the widest line";
    t->SetText("");
    Rect b;
    // Empty text has no bounds at all, rather than a rectangle of zero size.
    EXPECT_FALSE(t->WorldBounds(b));
}

// The anchor names the point of the block that sits at the object's position. With y upwards, an
// upper anchor hangs the block below the position (yMin -1) and a right anchor puts it to the left
// (xMin -1). A block of 2 by 0.6 with MiddleRight would start at (-2, -0.3).
TEST(Text, TheAnchorDecidesWhereThePositionSitsOnTheBlock) {
    ASSERT_TRUE(Resources::Mount(testing_support::BuiltAssets()));
    render_test::World world;
    auto* t = GameObject::Create("t")->AddComponent<TextRenderer>();
    t->SetText("Twenty");
    // Measured once, before any anchor is set; the width check in the loop shows that the anchor
    // moves the block without resizing it.
    const Vec2 s = t->BlockSize();
    struct Case {
        TextAnchor anchor;
        float xMin, yMin;  // in block sizes
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, -1},      {TextAnchor::UpperCenter, -0.5f, -1}, {TextAnchor::MiddleCenter, -0.5f, -0.5f},
        {TextAnchor::MiddleRight, -1, -0.5f}, {TextAnchor::LowerLeft, 0, 0},        {TextAnchor::LowerRight, -1, 0},
    };
    for (auto& c : cases) {
        t->SetAnchor(c.anchor);
        Rect r = t->LocalBounds();
        EXPECT_NEAR(r.xMin, c.xMin * s.x, 1e-4) << int(c.anchor);
        EXPECT_NEAR(r.yMin, c.yMin * s.y, 1e-4) << int(c.anchor);
        EXPECT_NEAR(r.width(), s.x, 1e-4);
    }
}

TEST(Text, APictureIsMadeOnceSharedAndRemadeOnlyWhenTheTextChanges) {
    testing_support::TempAssets assets;
    // copy_file does not create folders, so this has to come first.
    std::filesystem::create_directories(assets.root() / "fonts");
    std::filesystem::copy_file(testing_support::BuiltAssets() / "fonts/wqy-microhei.ttc", assets.root() / "fonts/wqy-microhei.ttc");
    assets.Scene("t", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "A", "components": [{"type": "TextRenderer", "text": "一起来数数吧！", "size": 0.6}]},
        {"name": "B", "position": [0, 2, 0], "components": [{"type": "TextRenderer", "text": "一起来数数吧！", "size": 0.6}]}]})");
    RunOptions o;
    o.headless = true;
    o.wantScreenshots = true;  // something renders
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("t"));
    // Ten frames, so a renderer that made its picture anew each frame would count 10 instead of 1.
    runner.Step(10);
    auto* a = Runtime::Get().activeScene().Find("A")->GetComponent<TextRenderer>();
    auto* b = Runtime::Get().activeScene().Find("B")->GetComponent<TextRenderer>();
    EXPECT_EQ(a->rasterisations(), 1);
    EXPECT_EQ(b->rasterisations(), 1);
    ASSERT_TRUE(a->picture());
    // Compared by pointer: each renderer counts one rasterisation of its own, yet both end up with
    // one shared picture.
    EXPECT_EQ(a->picture(), b->picture()) << "the same text at the same size is one picture";
    // 0.6 units at 51.2 px per unit: a 31 px font.
    EXPECT_NEAR(a->picture()->height(), 31 * 1.2, 10);
    a->SetText("Let's count together!");
    runner.Step(10);
    EXPECT_EQ(a->rasterisations(), 2);
    // Neither a new colour nor a slightly larger scale may raise the count, so an animated colour
    // or bounce does not render the text again each frame.
    a->SetColor(Color(1, 0, 0));
    a->transform().SetLocalScale({1.1f, 1.1f, 1});  // a small bounce does not make a new picture
    runner.Step(5);
    EXPECT_EQ(a->rasterisations(), 2);
}

// A text picture holds its pixels once: the software renderer's copy, not the rendered surface as
// well. When a renderer lets go of them (a new one replaces it) the text is drawn again, the same.
TEST(Text, APictureHoldsItsPixelsOnceAndMakesThemAgainWhenTheyAreDropped) {
    testing_support::TempAssets assets;
    std::filesystem::create_directories(assets.root() / "fonts");
    std::filesystem::copy_file(testing_support::BuiltAssets() / "fonts/wqy-microhei.ttc", assets.root() / "fonts/wqy-microhei.ttc");
    assets.Scene("t", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "A", "components": [{"type": "TextRenderer", "text": "함께 세어 봐요!", "size": 0.8}]}]})");
    RunOptions o;
    o.headless = true;
    o.wantScreenshots = true;
    o.assets = assets.root();
    o.dataDir = assets.root() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("t"));
    runner.Step(3);
    auto picture = Runtime::Get().activeScene().Find("A")->GetComponent<TextRenderer>()->picture();
    ASSERT_TRUE(picture);
    // Four bytes a pixel. A second copy of the same pixels would double this number.
    const size_t once = size_t(picture->width()) * size_t(picture->height()) * 4;
    EXPECT_EQ(picture->pixelBytes(), once) << "one copy of the pixels";
    const TexturePixels* drawn = picture->Pixels(0);
    ASSERT_TRUE(drawn);
    // Taken by value, because ReleaseNative below lets go of the pixels that drawn points to;
    // drawn is not used after it.
    const std::vector<std::uint32_t> before = drawn->argb;

    picture->ReleaseNative();
    EXPECT_EQ(picture->pixelBytes(), 0u);
    // No frame runs in between: asking for the pixels is enough to make them again, and the byte
    // count returns to a single copy.
    const TexturePixels* again = picture->Pixels(0);
    ASSERT_TRUE(again) << "made again";
    EXPECT_TRUE(again->argb == before) << "the same pixels";
    EXPECT_EQ(picture->pixelBytes(), once);
}

}  // namespace
