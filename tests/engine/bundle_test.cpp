// Asset bundles: entries by plain name, typed and asynchronous loads, scenes and templates
// served while open, unloading with and without the loaded objects.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "bundle_fixture.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonCache.h"
#include "render_support.h"
#include "skeleton_fixture.h"
#include "support/TempAssets.h"
#include "support/LogCapture.h"

using namespace engine;
using bundle_test::Zip;

namespace {

// The shape of the JSON tells the two kinds apart: a template is one object with a name, a scene
// has a list of `objects`. Neither the entry's name nor its extension says which it is.
const char* kTemplate = R"({"name": "Crate", "components": []})";
const char* kScene = R"({"objects": [{"name": "Camera"}]})";
const char* kNested = R"({"name": "Lid"})";

// Opens an archive straight from memory. The ".bundle" path is a label for error texts, and no
// such file is written. On failure it reports the error and returns null, so callers that go on to
// use the bundle assert it first.
std::shared_ptr<Bundle> OpenZip(const std::string& name, std::vector<std::pair<std::string, std::string>> entries) {
    std::string error;
    auto b = Bundle::Open(name, std::make_shared<const std::string>(Zip(entries)), name + ".bundle", &error);
    EXPECT_TRUE(b) << error;
    return b;
}

// Open bundles and the active scene are reached through the one runtime, so it is reset on both
// sides of each test.
class Bundles : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Get().Reset(); }
    void TearDown() override { Runtime::Get().Reset(); }
};

TEST_F(Bundles, AssetsAreFoundByTheirPlainNameAsTheTypeAsked) {
    auto b = OpenZip("crate", {{"crate.json", kTemplate}, {"click.wav", audio_test::Wav(0.25)}, {"notes.txt", "hello"}});
    ASSERT_TRUE(b);
    auto tpl = b->Load<const Template>("crate");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->data["name"], "Crate");
    auto clip = b->Load<AudioClip>("click");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25, 1e-3);
    auto text = b->Load<const std::string>("notes");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "hello");

    // Untyped: whatever the entry is.
    auto any = b->Load("click");
    ASSERT_TRUE(any);
    EXPECT_TRUE(any->Is<AudioClip>());
    // The same object every time.
    EXPECT_EQ(b->Load<AudioClip>("click"), clip);

    // Missing names, another type, or paths that climb out give nothing.
    EXPECT_FALSE(b->Load("lid"));
    // The entry exists but holds a template, so asking for a clip has to give null rather than an
    // object of the wrong type.
    EXPECT_FALSE(b->Load<AudioClip>("crate"));
    EXPECT_FALSE(b->Load("../crate"));
    // Load takes the name without its extension, ReadEntry the entry's full name, and both have to
    // turn away a path that climbs.
    EXPECT_FALSE(b->ReadEntry("../crate.json"));
}

TEST_F(Bundles, BytesThatAreNoArchiveGiveAnErrorNamingTheFile) {
    std::string error;
    auto b = Bundle::Open("broken", std::make_shared<const std::string>("this is not a zip"), "/x/broken.bundle", &error);
    EXPECT_FALSE(b);
    EXPECT_NE(error.find("/x/broken.bundle"), std::string::npos) << error;
    // An archive of no bytes at all is refused like any other bad one.
    EXPECT_FALSE(Bundle::Open("empty", std::make_shared<const std::string>(), "/x/empty.bundle", &error));
}

TEST_F(Bundles, ASceneIsFoundByTheRuntimeOnlyWhileItsBundleIsOpen) {
    auto b = OpenZip("isle", {{"isle.json", kScene}});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->SceneNames(), std::vector<std::string>{"isle"});
    EXPECT_FALSE(b->Load<const Template>("isle"));  // a scene is not a template
    EXPECT_TRUE(Runtime::Get().SceneExists("isle"));
    ASSERT_TRUE(Runtime::Get().LoadScene("isle"));
    // A frame runs between the request and the check, so the switch of scenes may take place at
    // the frame's boundary.
    audio_test::Frames(1);
    EXPECT_EQ(Runtime::Get().activeScene().name(), "isle");
    // This ends the lookup by name. What becomes of the scene already running is not checked here.
    b->Unload(false);
    EXPECT_FALSE(Runtime::Get().SceneExists("isle"));
}

TEST_F(Bundles, TemplatesTheAssetsUseAreServedBeforeTheResourceFolder) {
    const std::string path = "Prefabs/BundleTestLid";
    // Drops templates cached by earlier tests, which could otherwise answer for this path in place
    // of the bundle.
    Resources::ReleaseUnused();
    {
        auto b = OpenZip("crate", {{"crate.json", kTemplate}, {"resources/" + path + ".json", kNested}});
        ASSERT_TRUE(b);
        auto lid = Resources::LoadTemplate(path);
        ASSERT_TRUE(lid);
        EXPECT_EQ(lid->data["name"], "Lid");
        // The pointer has to go first: a template still held counts as used, ReleaseUnused would
        // keep it, and the lookup after the bundle is closed could then find the cached copy.
        lid.reset();
        Resources::ReleaseUnused();
        b->Unload(false);
    }
    EXPECT_FALSE(Resources::LoadTemplate(path));
}

TEST_F(Bundles, UnloadingKeepsOrUnloadsTheObjectsItHandedOut) {
    for (bool force : {false, true}) {
        auto b = OpenZip("click", {{"click.wav", audio_test::Wav(0.25)}});
        auto clip = b->Load<AudioClip>("click");
        ASSERT_TRUE(clip);
        b->Unload(force);
        // With true the clip the test holds loses its sound, with false it keeps it. The pointer
        // itself stays valid both ways, as the test shares ownership.
        EXPECT_EQ(clip->loaded(), !force);
        EXPECT_FALSE(b->Load("click")) << "an unloaded bundle loads nothing";
    }
}

TEST_F(Bundles, AnAsynchronousLoadEndsWhenPolledDone) {
    auto b = OpenZip("click", {{"click.wav", audio_test::Wav(0.5)}, {"crate.json", kTemplate}});
    auto load = b->LoadAsync("click");
    int polls = 0;
    while (!load->Poll()) ++polls;
    ASSERT_TRUE(load->asset());
    EXPECT_TRUE(load->asset()->Is<AudioClip>());
    auto missing = b->LoadAsync("lid");
    // A name that is not in the bundle is done at the first poll, with no asset, so a caller needs
    // no special case for it.
    EXPECT_TRUE(missing->Poll());
    EXPECT_FALSE(missing->asset());
    // Unloaded while reading: nothing arrives.
    auto late = b->LoadAsync("crate", typeid(const Template));
    b->Unload(false);
    // A load whose bundle has gone must still report that it is done. If it did not, this loop,
    // and a caller waiting the same way, would never end.
    while (!late->Poll()) {
    }
    EXPECT_FALSE(late->asset());
}

TEST_F(Bundles, EveryOpenBundleIsClosedWhenNothingHoldsIt) {
    // Counting from the value found here keeps the test independent of bundles opened elsewhere.
    int before = Bundle::openCount();
    {
        // Nothing calls Unload in this block. Letting go of the last pointers at its end has to be
        // enough to close the bundles.
        auto a = OpenZip("a", {{"a.txt", "a"}});
        auto b = OpenZip("b", {{"b.txt", "b"}});
        EXPECT_EQ(Bundle::openCount(), before + 2);
        // Two archives with the same entry names never mix.
        auto c = OpenZip("c", {{"a.txt", "c"}});
        EXPECT_EQ(*a->Load<const std::string>("a"), "a");
        EXPECT_EQ(*c->Load<const std::string>("a"), "c");
    }
    EXPECT_EQ(Bundle::openCount(), before);
}

// The archive with the central directory's sizes of `entry` set to `claimed` (the entry's
// bytes stay as they are): what a damaged or hostile bundle may say about itself.
std::string Claiming(std::string zip, const std::string& entry, std::uint32_t claimed) {
    // These are the bytes Zip writes for 0x02014b50, low byte first. They begin directory records
    // and not the local headers, so the sizes beside the data keep their true values.
    const std::string sig("PK\x01\x02", 4);
    for (size_t at = zip.find(sig); at != std::string::npos; at = zip.find(sig, at + 4)) {
        // In a directory record the name's length is at byte 28, low byte first, and the name
        // follows the 46 fixed bytes. The casts keep a byte above 127 from turning negative and
        // spoiling the OR.
        const size_t nameLen = std::uint8_t(zip[at + 28]) | (std::uint8_t(zip[at + 29]) << 8);
        if (zip.compare(at + 46, nameLen, entry) != 0) continue;
        // Bytes 20 and 24 hold the compressed and the plain size. Both are changed, so the two
        // agree with each other and differ only from the data. A claim of 0xfffffff0 is stored as
        // f0 ff ff ff.
        for (size_t field : {at + 20, at + 24})
            for (int i = 0; i < 4; ++i) zip[field + size_t(i)] = char((claimed >> (8 * i)) & 0xff);
    }
    return zip;
}

// Bundles that are damaged, hostile or too large: each is refused or read as far as it is
// sound, with an error naming the bundle, and none takes memory for what it only claims.
TEST_F(Bundles, FaultyBundlesAreRefusedOrReadLazilyWithinTheirLimits) {
    std::vector<std::pair<std::string, std::string>> many;
    // The <= makes one entry more than the limit, so the count just past it is what gets tested.
    for (size_t i = 0; i <= Bundle::kMaxEntries; ++i) many.push_back({"e" + std::to_string(i) + ".txt", "x"});
    // The same three entries serve two cases: here huge.json really holds 64 spaces and may be
    // made to claim more, while in `over` it truly has one byte too many.
    const std::string sound = Zip({{"isle.json", kScene}, {"note.txt", "hello"}, {"huge.json", std::string(64, ' ')}});
    const std::string over = Zip({{"isle.json", kScene}, {"note.txt", "hello"}, {"huge.json", std::string(Bundle::kMaxEntryBytes + 1, ' ')}});
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        const char* says;  // in the open error, or in the log when the bad entry is asked for
    } cases[] = {
        {"garbage", "this is not a zip, only text", false, "no end record"},
        {"cut in half", sound.substr(0, sound.size() / 2), false, "not a readable bundle"},
        {"more entries than the limit", Zip(many), false, "more than 4096 entries"},
        {"an entry that claims 4 GB", Claiming(sound, "huge.json", 0xfffffff0u), true, "a damaged entry"},
        {"an entry one byte over the entry limit", over, true, "more than the limit"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // checks of the next.
        testing_support::LogCapture log;
        std::string error;
        auto b = Bundle::Open("isle", std::make_shared<const std::string>(c.bytes), "/x/isle.bundle", &error);
        ASSERT_EQ(bool(b), c.opens) << error;
        if (!c.opens) {
            // A bundle that does not open explains itself through `error`. One that opens with a
            // bad entry reports that later, in the log, when the entry is asked for.
            EXPECT_NE(error.find("/x/isle.bundle"), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            continue;
        }
        // Opening read none of the entries (the lying one included); the sound ones still load.
        EXPECT_EQ(*b->Load<const std::string>("note"), "hello");
        EXPECT_TRUE(Runtime::Get().SceneExists("isle"));
        EXPECT_FALSE(b->Load<const std::string>("huge"));
        // The asynchronous way must refuse the same entry, and must also come to an end rather
        // than leave the poll loop running.
        auto async = b->LoadAsync("huge", typeid(const std::string));
        while (!async->Poll()) {
        }
        EXPECT_FALSE(async->asset());
        // The log line joins bundle path and entry name with a colon, so it says which entry of
        // which bundle was at fault.
        EXPECT_TRUE(log.Contains("/x/isle.bundle:huge.json")) << log.Errors();
        EXPECT_TRUE(log.Contains(c.says)) << log.Errors();
    }
}

// An entry path with an empty folder name ("deep//x") lists that folder inside itself; the
// bundle still opens at once, without it, and says so.
TEST_F(Bundles, AnEntryWithAnEmptyFolderNameIsLeftOutRatherThanListedForEver) {
    testing_support::LogCapture log;
    std::string error;
    auto b = Bundle::Open("isle", std::make_shared<const std::string>(Zip({{"isle.json", kScene}, {"note.txt", "hello"}, {"deep//x.txt", "x"}})),
                          "/x/isle.bundle", &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(*b->Load<const std::string>("note"), "hello");
    for (const auto& e : b->entries()) EXPECT_EQ(e.find("//"), std::string::npos) << e;
    EXPECT_TRUE(log.Contains("/x/isle.bundle:deep")) << log.Errors();
}

// Every kind of asset is read through the one search path: the same call finds it in an open
// bundle (ahead of the folder) or in the folder, and a bundle's copy shadows the folder's.
TEST_F(Bundles, EveryKindOfAssetComesFromAnOpenBundleOrTheFolderByTheSameCall) {
    testing_support::TempAssets assets;
    skeleton_test::WriteSprites(assets);
    const auto pic = assets.root() / "pic.png";
    render_test::WritePicture(pic, 4, 2, 0xff0000ffu);
    // The picture is read back as bytes so that the same file can be placed both in the folder and
    // in the archive.
    const std::string png = *Resources::ReadFile(pic);
    const std::string wav = audio_test::Wav(0.25);
    // Lists the same four files under a prefix. With "folder" they go to disk and with "bundle"
    // into the archive, so the name that is found tells which place served it.
    auto both = [&](const std::string& prefix) {
        std::vector<std::pair<std::string, std::string>> files = {
            {"Prefabs/" + prefix + "thing.json", kNested},
            {"Textures/" + prefix + "pic.png", png},
            {"Audios/" + prefix + "clip.wav", wav},
            {"Animations/" + prefix + "dino.json", skeleton_test::kToy},
        };
        return files;
    };
    for (auto& [path, bytes] : both("folder")) assets.Write("resources/" + path, bytes);
    // This path exists in both places with different names inside, which the end of the test uses
    // to see which copy wins.
    assets.Resource("Prefabs/shared", R"({"name": "FromFolder"})");
    assets.Scene("folderisle", kScene);
    ASSERT_TRUE(assets.Mount());

    std::vector<std::pair<std::string, std::string>> entries = {{"bundleisle.json", kScene},
                                                                 {"resources/Prefabs/shared.json", R"({"name": "FromBundle"})"}};
    for (auto& [path, bytes] : both("bundle")) entries.push_back({"resources/" + path, bytes});

    // Each kind is looked up by one call that takes nothing but the prefix, so the caller never
    // says where to search. The texture must also be 4 wide, as the picture written above is, so
    // some other picture would not count.
    struct Kind {
        const char* what;
        std::function<bool(const std::string& prefix)> found;
    } kinds[] = {
        {"template", [](const std::string& p) { return bool(Resources::LoadTemplate("Prefabs/" + p + "thing")); }},
        {"texture", [](const std::string& p) { auto t = Textures::TryLoad(p + "pic"); return t && t->width() == 4; }},
        {"clip", [](const std::string& p) { return bool(AudioClips::Load("Audios/" + p + "clip")); }},
        {"skeleton", [](const std::string& p) { std::string e; return bool(skeleton::SkeletonCache::Load(p + "dino", e)); }},
        {"scene", [](const std::string& p) { return Runtime::Get().SceneExists(p + "isle"); }},
    };
    // Loaded assets are cached, and a cached one would be found even with its bundle closed.
    // Skeletons have a cache of their own, cleared separately.
    auto forget = [] {
        Resources::ReleaseUnused();
        skeleton::SkeletonCache::Clear();
    };
    for (auto& k : kinds) {
        SCOPED_TRACE(k.what);
        forget();
        EXPECT_TRUE(k.found("folder"));
        EXPECT_FALSE(k.found("bundle"));
        auto b = OpenZip("isle", entries);
        ASSERT_TRUE(b);
        EXPECT_TRUE(k.found("bundle")) << "from the open bundle";
        EXPECT_TRUE(k.found("folder")) << "the folder is still behind it";
        b->Unload(false);
        // Has to follow the unloading: emptied any earlier, the caches could not show that the
        // bundle itself no longer answers.
        forget();
        EXPECT_FALSE(k.found("bundle")) << "gone with the bundle";
        EXPECT_TRUE(k.found("folder"));
    }
    auto b = OpenZip("isle", entries);
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/shared")->data["name"], "FromBundle");
    // forget() is left out on purpose here: closing the bundle alone must bring back the folder's
    // copy, although the bundle's was loaded a moment ago.
    b->Unload(false);
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/shared")->data["name"], "FromFolder");
}

}  // namespace
