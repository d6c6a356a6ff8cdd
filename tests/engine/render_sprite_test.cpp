// Sprites: the art sidecars, atlases, the shared cache and its release, sprite renderer fields.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <SDL2/SDL_image.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Runner.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/SpriteRenderer.h"
#include "render_support.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;
using render_test::WritePicture;
using testing_support::LogCapture;
using testing_support::TempAssets;

namespace {

// Writes small pictures and JSON into throw-away asset folders, mounts them, and checks what the
// sprite and texture loaders make of them. A sprite's name is its path under resources/Textures
// without the extension, or an atlas's name followed by a region's. The caches are reached through
// static functions and so are shared state: a test that counts entries depends on which handles
// are still alive. The renderer tests go through World, which writes a scene, opens it in a
// headless Runner and steps one frame before fields are read. The last test needs no assets and
// feeds header bytes straight to PictureSize.
std::filesystem::path Tex(const TempAssets& a, const std::string& name) { return a.root() / "resources/Textures" / (name + ".png"); }

TEST(Sprites, SidecarGivesPivotScaleAndBorder) {
    TempAssets a;
    WritePicture(Tex(a, "ui/frame"), 200, 100, 0xffffffff);
    a.Write("resources/Textures/ui/frame.sprite.json", R"({"pivot": [0.25, 0], "ppu": 50, "size": [200, 100], "border": [10, 20, 30, 40]})");
    ASSERT_TRUE(a.Mount());
    SpritePtr s = Sprites::Load("ui/frame");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 100);
    // Size is in world units, pixels divided by ppu: 200 / 50 = 4 wide and 100 / 50 = 2 high.
    EXPECT_FLOAT_EQ(s->size().x, 4);
    EXPECT_FLOAT_EQ(s->size().y, 2);
    // The rectangle is laid out around the pivot. A pivot of 0.25 across 4 units leaves 1 unit to
    // the left and 3 to the right, and a pivot of 0 in y puts the bottom edge on the origin.
    Rect r = s->LocalRect();
    EXPECT_FLOAT_EQ(r.xMin, -1);
    EXPECT_FLOAT_EQ(r.xMax, 3);
    EXPECT_FLOAT_EQ(r.yMin, 0);
    EXPECT_FLOAT_EQ(r.yMax, 2);
    EXPECT_TRUE(s->sliced());
    EXPECT_FLOAT_EQ(s->border[1], 20);
}

TEST(Sprites, WithoutSidecarAPicturePivotsAtItsCentreAt100PixelsPerUnit) {
    TempAssets a;
    WritePicture(Tex(a, "plain"), 150, 50, 0xff0000ff);
    ASSERT_TRUE(a.Mount());
    SpritePtr s = Sprites::Load("plain");
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(s->pivot.y, 0.5f);
    // 150 pixels at 100 a unit are 1.5 units, so half of that lies left of the centre pivot. The
    // 50 pixel height gives 0.5 units, with 0.25 above the pivot.
    EXPECT_FLOAT_EQ(s->LocalRect().xMin, -0.75f);
    EXPECT_FLOAT_EQ(s->LocalRect().yMax, 0.25f);
    EXPECT_FALSE(s->sliced());
}

TEST(Sprites, AtlasRegionsShareOneTexture) {
    TempAssets a;
    WritePicture(Tex(a, "sheet"), 128, 64, 0xffffffff);
    // "right" leaves out its pivot to show the default, and "wide" runs from x 100 to 164 in a
    // picture only 128 wide, so it must be refused without spoiling its neighbours.
    a.Write("resources/Textures/sheet.atlas.json", R"({"ppu": 64, "sprites": {
        "left":  {"rect": [0, 0, 64, 64], "pivot": [0.5, 0]},
        "right": {"rect": [64, 0, 64, 32]},
        "wide":  {"rect": [100, 0, 64, 64]}}})");
    ASSERT_TRUE(a.Mount());
    LogCapture log;
    SpritePtr l = Sprites::Load("sheet/left"), r = Sprites::Load("sheet/right");
    ASSERT_TRUE(l && r);
    // Compares the handles, not the pixels: both regions must point at the same texture object.
    EXPECT_EQ(l->texture, r->texture);
    EXPECT_EQ(r->x, 64);
    EXPECT_EQ(r->h, 32);
    EXPECT_FLOAT_EQ(l->size().x, 1);
    EXPECT_FLOAT_EQ(l->pivot.y, 0);
    EXPECT_FLOAT_EQ(r->pivot.y, 0.5f);

    EXPECT_FALSE(Sprites::Load("sheet/missing"));
    EXPECT_TRUE(log.Contains("sheet.atlas.json: the atlas has no sprite 'missing'")) << log.Errors();
    EXPECT_FALSE(Sprites::Load("sheet/wide"));
    EXPECT_TRUE(log.Contains("sprites.wide.rect")) << log.Errors();
}

TEST(Sprites, ABrokenSidecarFieldIsNamedAndItsDefaultKept) {
    TempAssets a;
    WritePicture(Tex(a, "odd"), 10, 10, 0xffffffff);
    // Both fields are wrong in different ways, a string where a pair belongs and a negative scale.
    // Neither may stop the sprite from loading, and each must get its own message.
    a.Write("resources/Textures/odd.sprite.json", R"({"pivot": "bottom", "ppu": -3})");
    ASSERT_TRUE(a.Mount());
    LogCapture log;
    SpritePtr s = Sprites::Load("odd");
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 100);
    EXPECT_TRUE(log.Contains("odd.sprite.json: pivot: expected [x, y]")) << log.Errors();
    EXPECT_TRUE(log.Contains("odd.sprite.json: ppu:")) << log.Errors();
}

TEST(Sprites, AMissingOrUnsafeNameIsReportedAndGivesNothing) {
    TempAssets a;
    // The file exists and has the right extension, so the lookup succeeds and only its contents
    // can give it away.
    a.Write("resources/Textures/notapng.png", "hello");
    ASSERT_TRUE(a.Mount());
    LogCapture log;
    EXPECT_FALSE(Sprites::Load("nope/none"));
    EXPECT_TRUE(log.Contains("Textures/nope/none.png")) << log.Errors();
    // A name with ".." would lead out of the Textures folder. It is turned down for its form, with
    // a different message from that of a missing picture.
    EXPECT_FALSE(Sprites::Load("../scenes/x"));
    EXPECT_TRUE(log.Contains("not a plain path")) << log.Errors();
    EXPECT_FALSE(Sprites::Load("notapng"));
    EXPECT_TRUE(log.Contains("notapng.png is not a PNG")) << log.Errors();
}

TEST(Sprites, AreSharedAndReleasedOnceOnlyTheCacheHoldsThem) {
    TempAssets a;
    WritePicture(Tex(a, "one"), 8, 8, 0xffffffff);
    WritePicture(Tex(a, "two"), 8, 8, 0xffffffff);
    ASSERT_TRUE(a.Mount());
    SpritePtr one = Sprites::Load("one");
    EXPECT_EQ(Sprites::Load("one"), one);
    {
        // This handle ends with the block, which leaves "two" with no holder in the test while
        // "one" stays held outside.
        SpritePtr two = Sprites::Load("two");
        ASSERT_TRUE(two);
    }
    // Dropping the last handle evicts nothing by itself. Both entries stay until ReleaseUnused is
    // called.
    EXPECT_EQ(Sprites::cachedCount(), 2u);
    EXPECT_EQ(Textures::cachedCount(), 2u);
    // One call for every asset cache: "two" (sprite and texture) goes, "one" is still held.
    EXPECT_GE(Resources::ReleaseUnused(), 2);
    EXPECT_EQ(Sprites::cachedCount(), 1u);
    EXPECT_EQ(Textures::cachedCount(), 1u);
    EXPECT_EQ(Sprites::Load("one"), one);
    one.reset();
    // One call has to empty both caches, although the texture is also reachable through the sprite
    // that is being released.
    Resources::ReleaseUnused();
    EXPECT_EQ(Sprites::cachedCount(), 0u);
    EXPECT_EQ(Textures::cachedCount(), 0u);
}

TEST(Sprites, TheBuiltArtKeepsItsWorldSize) {
    // Unlike the other sprite tests this one mounts the built assets, so a change to the art or
    // its sidecars can fail it.
    ASSERT_TRUE(Resources::Mount(testing_support::BuiltAssets()));
    struct Case {
        const char* name;
        float w, h, px, py;
    };
    // The columns are the width and height in world units, then the pivot as a fraction of the
    // size. A pivot y of 0 is the bottom edge, as for the hills, and 1 the top edge, as for the
    // meadow.
    const Case cases[] = {
        {"title/sun", 4, 4, 0.5f, 0.5f},
        {"title/meadow", 30, 3.2f, 0.5f, 1},
        {"title/hills_far", 30, 6, 0.5f, 0},
        {"common/panel", 4, 3, 0.5f, 0.5f},
    };
    for (auto& c : cases) {
        SpritePtr s = Sprites::Load(c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_NEAR(s->size().x, c.w, 1e-3) << c.name;
        EXPECT_NEAR(s->size().y, c.h, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(s->pivot.x, c.px) << c.name;
        EXPECT_FLOAT_EQ(s->pivot.y, c.py) << c.name;
    }
    EXPECT_TRUE(Sprites::Load("common/panel")->sliced());
    EXPECT_NEAR(Sprites::Load("digits/7")->size().y, 1, 1e-3);
}

// --- The sprite renderer in content ------------------------------------------------------------

struct World {
    // Declared before the runner so that it is destroyed after it: members go in reverse order,
    // and the runner works from this folder.
    TempAssets assets;
    std::unique_ptr<Runner> runner;
    // Returns false when the scene does not open, which the bad-field test relies on. The frame is
    // stepped only after a successful open.
    bool Open(const std::string& sceneJson) {
        // With no sidecar this picture is 1 by 0.5 units and pivots at its centre.
        WritePicture(assets.root() / "resources/Textures/dot.png", 100, 50, 0xffffffff);
        assets.Scene("s", sceneJson);
        RunOptions o;
        o.headless = true;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        runner = std::make_unique<Runner>(o);
        if (!runner->Open("s")) return false;
        runner->Step();
        return true;
    }
};

TEST(SpriteRenderer, ReadsItsFieldsFromContent) {
    World w;
    ASSERT_TRUE(w.Open(R"({"objects": [{"name": "S", "position": [1, 2, 0], "components": [{"type": "SpriteRenderer",
        "sprite": "dot", "color": [1, 0, 0, 0.5], "flipX": true, "sortingLayer": "Foreground", "sortingOrder": 7,
        "drawMode": "sliced", "size": [3, 1], "blend": "additive", "layer": 5}]}]})"));
    auto* s = Runtime::Get().activeScene().Find("S")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->spriteName(), "dot");
    EXPECT_EQ(s->color(), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(s->flipX());
    EXPECT_EQ(s->sortingLayerName(), "Foreground");
    EXPECT_EQ(s->sortingOrder(), 7);
    EXPECT_EQ(s->drawMode(), SpriteRenderer::DrawMode::Sliced);
    EXPECT_EQ(s->blend(), BlendMode::Additive);
    EXPECT_EQ(s->layer(), 5);
    Rect b;
    // The sliced size of 3 by 1 replaces the picture's own 1 by 0.5. Around the centre pivot at
    // (1, 2) it reaches from 1 - 1.5 = -0.5 to 2.5 in x and starts at 2 - 0.5 = 1.5 in y.
    ASSERT_TRUE(s->WorldBounds(b));
    EXPECT_FLOAT_EQ(b.xMin, -0.5f);
    EXPECT_FLOAT_EQ(b.xMax, 2.5f);
    EXPECT_FLOAT_EQ(b.yMin, 1.5f);
}

TEST(SpriteRenderer, BadFieldsFailTheLoadNamingTheField) {
    struct Case {
        const char* component;
        const char* says;
    };
    const Case cases[] = {
        {R"("sprite": "nowhere/at_all")", "sprite: there is no sprite 'nowhere/at_all'"},
        {R"("sprite": "dot", "sortingLayer": "Sky")", "sortingLayer: unknown sorting layer 'Sky'"},
        {R"("sprite": "dot", "drawMode": "tiled")", "drawMode: expected \"simple\" or \"sliced\""},
        {R"("sprite": 3)", "sprite: expected a sprite name"},
        {R"("sprite": "dot", "layer": 40)", "layer: expected a layer from 0 to 31"},
        {R"("sprite": "dot", "blend": "screen")", "blend: expected \"alpha\", \"additive\" or \"multiply\""},
    };
    for (auto& c : cases) {
        // A new world and a new log capture for each case, so a message left by one case cannot
        // satisfy the next.
        World w;
        LogCapture log;
        // The case's fields are spliced in after the type, and the tail closes the component, the
        // object and the scene in turn.
        std::string scene = std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "SpriteRenderer", )") + c.component + "}]}]}";
        EXPECT_FALSE(w.Open(scene)) << c.component;
        EXPECT_TRUE(log.Contains(c.says)) << c.component << "\n" << log.Errors();
        EXPECT_TRUE(log.Contains("Bad")) << "names the object: " << log.Errors();
    }
}

// Drawn in software at 1024x768 (51.2 screen pixels a unit), art of 100 px a unit is read from its
// half-size copy and soft art of 50 px a unit at full size. Each is decoded once, to that copy,
// while its sprite loads: the first frame that shows it decodes nothing and keeps no full-size
// copy it does not read.
TEST(Sprites, SoftwarePicturesAreDecodedAtTheDensityTheyAreDrawnAtWhenTheyLoad) {
    TempAssets a;
    WritePicture(Tex(a, "sharp"), 200, 200, 0xff8040ff);
    WritePicture(Tex(a, "soft"), 200, 200, 0x4080ffff);
    a.Write("resources/Textures/soft.sprite.json", R"({"pivot": [0.5, 0.5], "ppu": 50, "size": [200, 200]})");
    // The camera's size is half the view's height, so 768 pixels cover 15 units, which is 51.2 a
    // unit. The half-size copy of "sharp" has 50 pixels a unit and so does "soft" at full size.
    a.Scene("s", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "size": 7.5, "backgroundColor": "#204080"}]}]})");
    RunOptions o;
    o.headless = true;
    o.wantScreenshots = true;  // the software renderer
    o.assets = a.root();
    o.dataDir = a.root() / "data";
    Runner runner(o);
    ASSERT_TRUE(runner.Open("s"));
    runner.Step();
    // No object shows these sprites yet, so the byte counts below come from loading alone.
    SpritePtr sharp = Sprites::Load("sharp"), soft = Sprites::Load("soft");
    ASSERT_TRUE(sharp && soft);
    EXPECT_EQ(sharp->texture->pixelBytes(), 100u * 100u * 4u) << "only the half-size copy";
    EXPECT_EQ(soft->texture->pixelBytes(), 200u * 200u * 4u) << "only the full-size copy";
    for (const char* name : {"sharp", "soft"}) {
        GameObject* go = GameObject::Create(name);
        // The second letter tells the names apart: "sharp" goes to -3 and "soft" to 3. They cover
        // -4 to -2 and 1 to 5, both inside the 20 unit wide view and clear of each other.
        go->transform().SetLocalPosition({name[1] == 'h' ? -3.0f : 3.0f, 0, 0});
        ASSERT_TRUE(go->AddComponent<SpriteRenderer>()->SetSprite(name));
    }
    runner.Step();
    // Without a frame that really drew, the unchanged byte counts below would prove nothing.
    EXPECT_TRUE(RenderDevice::lastFrame().drew);
    EXPECT_EQ(sharp->texture->pixelBytes(), 100u * 100u * 4u) << "drawing read the copy made at load";
    EXPECT_EQ(soft->texture->pixelBytes(), 200u * 200u * 4u);
}

// A picture's premultiplied pixels and its half-size copy, made straight from the decoded file
// or through the full-size copy, for the formats pictures arrive in: RGBA and RGB files, an ARGB
// picture made at run time, and one with a colour key. Odd sizes repeat the last row and column.
TEST(Sprites, PicturesArePremultipliedAndHalvedAlikeFromEveryFormat) {
    TempAssets a;
    const int w = 5, h = 3;
    // The pictures and the expected values both come from here. For example, texel (1, 0) is 60,
    // 10, 13 with alpha 60.
    auto texel = [](int x, int y) {  // RGBA, every texel different, alpha from clear to opaque
        return std::array<Uint8, 4>{Uint8(40 * x + 20), Uint8(70 * y + 10), Uint8(13 * (x + y)), Uint8(x == 0 ? 0 : 60 * x + 15 * y)};
    };
    auto filled = [&](Uint32 format) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto c = texel(x, y);
                // The pitch is in bytes and may include padding, so it is divided by 4 to step in
                // whole pixels. SDL_MapRGBA packs the same colour in whatever order the format
                // wants.
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, c[0], c[1], c[2], c[3]);
            }
        return s;
    };
    // The folder must exist first, as IMG_SavePNG does not create it.
    std::filesystem::create_directories(a.root() / "pics");
    SDL_Surface* rgba = filled(SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(rgba, (a.root() / "pics/rgba.png").string().c_str());
    // RGB24 has no alpha, so the colours are kept and even the clear column becomes opaque.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
    IMG_SavePNG(rgb, (a.root() / "pics/rgb.png").string().c_str());
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(rgba);
    struct Case {
        const char* what;
        std::function<TexturePtr()> make;
        // Whether the source's alpha reaches the texture. When false, 255 is expected for every
        // texel.
        bool alpha;
    };
    const Case cases[] = {
        {"an RGBA file", [&] { return Texture::FromFile(a.root() / "pics/rgba.png", "rgba"); }, true},
        {"an RGB file", [&] { return Texture::FromFile(a.root() / "pics/rgb.png", "rgb"); }, false},
        {"an ARGB picture", [&] { return Texture::FromSurface(filled(SDL_PIXELFORMAT_ARGB8888), "argb"); }, true},
        {"a picture with a colour key", [&] {
             SDL_Surface* s = filled(SDL_PIXELFORMAT_ARGB8888);
             auto c = texel(2, 1);
             // Every texel is different, so the key matches this one alone.
             SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGBA(s->format, c[0], c[1], c[2], c[3]));
             return Texture::FromSurface(s, "keyed");
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two separate textures, because the order of requests decides the path. "stepwise" is
        // asked for its full-size copy first, while "direct" must not be asked for level 0 before
        // its level 1 is read below, or both would take the same route.
        TexturePtr direct = c.make(), stepwise = c.make();
        ASSERT_TRUE(direct && stepwise);
        const TexturePixels* full = stepwise->Pixels(0);
        ASSERT_TRUE(full);
        ASSERT_EQ(full->width, w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto t = texel(x, y);
                const Uint32 alpha = c.alpha ? t[3] : 255;
                // Adding 127 rounds to the nearest value: red 60 at alpha 60 gives (3600 + 127) /
                // 255 = 14.
                auto pm = [&](Uint8 v) { return (Uint32(v) * alpha + 127) / 255; };
                const Uint32 want = (alpha << 24) | (pm(t[0]) << 16) | (pm(t[1]) << 8) | pm(t[2]);
                const Uint32 got = full->argb[size_t(y * w + x)];
                // Only the alpha of the keyed texel is checked; its colour bytes are skipped.
                if (std::string(c.what) == "a picture with a colour key" && x == 2 && y == 1) {
                    EXPECT_EQ(got >> 24, 0u) << "the keyed colour is clear";
                    continue;
                }
                // Each channel may be off by one, which leaves room for a different way of
                // rounding.
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(int((got >> (8 * k)) & 255), int((want >> (8 * k)) & 255), 1) << x << ", " << y << " byte " << k;
            }
        // Averaged from the full-size pixels just checked, not from the source texels, so the
        // comparison below can be exact with no tolerance.
        std::vector<Uint32> half;
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                Uint32 out = 0;
                for (int k = 0; k < 4; ++k) {
                    Uint32 sum = 0;
                    // Counts through a 2 by 2 block: the low bit of d picks the column, the high
                    // bit the row. The colours are already premultiplied, so a plain average is
                    // right even beside clear texels.
                    for (int d = 0; d < 4; ++d)
                        sum += (full->argb[size_t(std::min(h - 1, 2 * y + (d >> 1)) * w + std::min(w - 1, 2 * x + (d & 1)))] >> (8 * k)) & 255;
                    // Adding 2 rounds halves up: a sum of 10 gives 12 / 4 = 3.
                    out |= ((sum + 2) / 4) << (8 * k);
                }
                half.push_back(out);
            }
        for (const TexturePtr& t : {direct, stepwise}) {
            const TexturePixels* got = t->Pixels(1);
            ASSERT_TRUE(got);
            // Integer division, so 5 by 3 becomes 2 by 1.
            EXPECT_EQ(got->width, w / 2);
            EXPECT_EQ(got->height, h / 2);
            EXPECT_EQ(got->argb, half) << (t == direct ? "straight from the picture" : "from its full-size copy");
        }
    }
}

}  // namespace

// Downloaded pictures are sized from their header before anything is decoded: PNG's IHDR, or a
// JPEG's first frame segment found past the segments before it.
TEST(PictureHeaders, SizeComesFromAPngOrJpegHeaderAndAnythingElseIsRefused) {
    const std::string app0 = std::string("\xFF\xE0\x00\x10", 4) + "JFIF" + std::string(10, '\0');
    // A frame segment gives the height before the width: 0x0190 is 400 and 0x0384 is 900.
    const std::string sof0 = std::string("\xFF\xC0\x00\x11\x08\x01\x90\x03\x84", 9) + std::string(9, '\0');
    // This table's marker lies in the same C0 to CF range as the frame markers, so a reader that
    // took the whole range for frames would stop here and find the wrong size.
    const std::string dht = std::string("\xFF\xC4\x00\x04\x00\x00", 6);
    const std::string soi("\xFF\xD8", 2);
    // The explicit length is needed because the literal holds zero bytes and would otherwise end
    // at the first. The width 0x012c is 300 and the height 0x64 is 100, in the last eight of the
    // 24 bytes.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x64", 24);
    // The cut PNG keeps its width but loses its height, and the cut JPEG ends after the first byte
    // of its height. A partly readable size must be refused like no size at all.
    struct Case {
        const char* what;
        std::string bytes;
        int w, h;  // 0: refused
    } cases[] = {
        {"png", png, 300, 100},
        {"jpeg", soi + app0 + sof0, 900, 400},
        {"jpeg, a table before the frame", soi + app0 + dht + sof0, 900, 400},
        {"jpeg cut short", soi + app0 + sof0.substr(0, 6), 0, 0},
        {"jpeg whose scan comes before any frame", soi + std::string("\xFF\xDA\x00\x02", 4), 0, 0},
        {"html", "<html>502</html>", 0, 0},
        {"empty", "", 0, 0},
        {"png cut short", png.substr(0, 20), 0, 0},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        // A width above 0 doubles as the expected result. For refused input only the return value
        // is checked, not what is left in w and h.
        EXPECT_EQ(engine::PictureSize(c.bytes, w, h), c.w > 0) << c.what;
        if (c.w > 0) {
            EXPECT_EQ(std::pair(w, h), std::pair(c.w, c.h)) << c.what;
        }
    }
}
