// The bundle manager: opening (plain and cached), loading (sync, async, typed), automatic
// unloading, failures, concurrent requests, scenes of open bundles.
#include <chrono>

#include "engine/assets/Download.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/services/MgrBundle.h"
#include "mgrresource_fixture.h"
#include "support/TestHttpServer.h"

using namespace game;
using engine::Asset;

namespace {

// Starts sequences for the tests; it lives in the scene.
class Starter : public engine::Component {
    ENGINE_COMPONENT(Starter)
};

// Runs the manager's sequences on a component in the scene, because the IE_ methods only return a
// sequence and something has to step it. Each test has a fresh bundle "box" holding a template, a
// text and a clip.
class MgrBundles : public services_test::Run {
protected:
    void SetUp() override {
        // The base comes first: the scene for the starter and the asset folder for the bundle are
        // in use right after it.
        Run::SetUp();
        starter = engine::GameObject::Create("Starter")->AddComponent<Starter>();
        assets.AddBundle("box", {{"box.json", services_test::kCarTemplate}, {"lid.txt", "lid"}, {"bell.wav", audio_test::Wav(0.25, 44100)}});
    }
    MgrBundle& bundles() { return App::MgrBundle(); }
    engine::SeqHandle Start(engine::Seq s) { return starter->StartSequence(std::move(s)); }
    // Steps frames until the sequence ends. The check afterwards reports a wait that stopped while
    // the sequence was still running.
    void RunOut(engine::SeqHandle h) {
        FramesUntil([&] { return !h.Running(); });
        EXPECT_FALSE(h.Running());
    }
    Starter* starter = nullptr;
};

// A bundle request stopped while its file is on the way (its manager's sequences cleared at a
// scene change) cancels the download rather than leaving it to run out its time.
TEST_F(MgrBundles, ARequestStoppedOnTheWayCancelsItsDownload) {
    using testing_support::TestHttpServer;
    TestHttpServer server(TestHttpServer::Mode::Hold);
    // The timeout is shared by all downloads, so the old value is kept and put back at the end.
    const auto before = engine::Download::timeout();
    // Left running, the download would hold the connection for ten minutes.
    engine::Download::SetTimeout(std::chrono::minutes(10));
    // Requests now go to the test server: BundleUrl puts this prefix before the name, followed by
    // ".bundle".
    bundles().m_URL = server.Url("/");
    auto h = Start(bundles().IE_LoadBundle("box"));
    // Waits until the request has reached the server, so the stop below hits a download that is
    // really on its way and not one still to begin.
    FramesUntil([&] { return server.requests() == 1; }, 120);
    ASSERT_EQ(server.requests(), 1);
    ASSERT_TRUE(h.Running());
    starter->StopAllSequences();
    // Cancelled, curl lets go within its next progress call (about a second).
    EXPECT_TRUE(TestHttpServer::WaitFor([&] { return server.hangUps() == 1; }, std::chrono::seconds(120)));
    engine::Download::SetTimeout(before);
}

// Two independent choices, cached or plain download and direct or asynchronous asset loading, give
// the four ways that must behave alike.
enum class Variant { Plain, Cache, Async, CacheAsync };
const Variant kVariants[] = {Variant::Plain, Variant::Cache, Variant::Async, Variant::CacheAsync};

engine::Seq LoadAny(MgrBundle& m, Variant v, std::string b, std::string o, MgrBundle::InitHandler h, bool autoUnload) {
    switch (v) {
        case Variant::Plain: return m.IE_LoadAsset(b, o, h, autoUnload);
        case Variant::Cache: return m.IE_LoadCacheAsset(b, o, h, autoUnload);
        case Variant::Async: return m.IE_LoadAssetAsync(b, o, h, autoUnload);
        case Variant::CacheAsync: return m.IE_LoadCacheAssetAsync(b, o, h, autoUnload);
    }
    // Reached only with a value outside the enum; the result is then an empty sequence.
    return {};
}

// T has to be written out at the call, because it cannot be deduced from a lambda passed as the
// handler.
template <typename T>
engine::Seq LoadTyped(MgrBundle& m, Variant v, std::string b, std::string o, MgrBundle::TypedHandler<T> h, bool autoUnload) {
    switch (v) {
        case Variant::Plain: return m.IE_LoadAsset<T>(b, o, h, autoUnload);
        case Variant::Cache: return m.IE_LoadCacheAsset<T>(b, o, h, autoUnload);
        case Variant::Async: return m.IE_LoadAssetAsync<T>(b, o, h, autoUnload);
        case Variant::CacheAsync: return m.IE_LoadCacheAssetAsync<T>(b, o, h, autoUnload);
    }
    return {};
}

TEST_F(MgrBundles, TheFolderPrefixIsTheStreamingAssetsAddress) {
    EXPECT_EQ(bundles().m_URL, engine::Download::FileUrl(assets.streaming()) + "/");
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // address begins with the file scheme.
    EXPECT_EQ(bundles().m_URL.rfind("file://", 0), 0u);
    EXPECT_EQ(bundles().BundleUrl("box"), bundles().m_URL + "box.bundle");
}

TEST_F(MgrBundles, EveryVariantDeliversTheAssetAndUnloadsWhenAsked) {
    for (Variant v : kVariants) {
        for (bool autoUnload : {true, false}) {
            // Stays empty unless the handler ran, which tells a missing call apart from an asset
            // with odd content.
            std::optional<Asset> got;
            RunOut(Start(LoadAny(bundles(), v, "box", "lid", [&](const Asset& a) { got = a; }, autoUnload)));
            ASSERT_TRUE(got) << int(v);
            EXPECT_EQ(*got->As<const std::string>(), "lid");
            EXPECT_EQ(bundles().Contains("box"), !autoUnload) << int(v);
            // Closes the bundle that a round without automatic unloading leaves open, so the typed
            // requests start from a closed one too.
            bundles().Clear(true);
            // Typed: the template as a template; the text asked as a clip is missing.
            engine::TemplatePtr tpl;
            int clips = 0;
            RunOut(Start(LoadTyped<const engine::Template>(bundles(), v, "box", "box", [&](auto t) { tpl = t; }, autoUnload)));
            // The asset exists but has another type. That counts as missing, so the handler is not
            // called.
            RunOut(Start(LoadTyped<engine::AudioClip>(bundles(), v, "box", "lid", [&](auto) { ++clips; }, autoUnload)));
            ASSERT_TRUE(tpl) << int(v);
            // Assets are found by their file name: "box" comes from box.json, while the template
            // inside it carries a name of its own.
            EXPECT_EQ(tpl->data["name"], "machinecar_15");
            EXPECT_EQ(clips, 0);
            bundles().Clear(true);
        }
    }
}

TEST_F(MgrBundles, AFailedDownloadLogsItsErrorAndDeliversNothing) {
    for (Variant v : kVariants) {
        // The captured log is emptied for each variant, so the size check below means exactly one
        // line per failed request.
        lines.clear();
        int calls = 0;
        RunOut(Start(LoadAny(bundles(), v, "nowhere", "nowhere", [&](const Asset&) { ++calls; }, true)));
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(bundles().Contains("nowhere"));
        ASSERT_EQ(lines.size(), 1u) << int(v);
        EXPECT_EQ(lines[0].first, engine::LogLevel::Error);
        EXPECT_NE(lines[0].second.find(bundles().BundleUrl("nowhere")), std::string::npos) << lines[0].second;
    }
    // A file that is no archive is an error too, naming it.
    bundle_test::WriteFile(assets.streaming() / "junk.bundle", "not a zip");
    lines.clear();
    // Here the file itself can be read and the failure comes from opening it as an archive. It
    // still ends in one error and no entry for the bundle.
    RunOut(Start(bundles().IE_LoadBundle("junk")));
    EXPECT_FALSE(bundles().Contains("junk"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].second.find("junk.bundle"), std::string::npos);
}

TEST_F(MgrBundles, AMissingAssetUnloadsTheBundleAndNeverCallsBack) {
    for (Variant v : kVariants) {
        int calls = 0;
        // The bundle opens but the asset is not in it. Automatic unloading must happen on this
        // path as well, or the bundle would stay open with nobody left to close it.
        RunOut(Start(LoadAny(bundles(), v, "box", "no_such_asset", [&](const Asset&) { ++calls; }, true)));
        EXPECT_EQ(calls, 0) << int(v);
        EXPECT_FALSE(bundles().Contains("box")) << int(v);
    }
}

TEST_F(MgrBundles, ASecondRequestAfterAnAutoUnloadOpensTheBundleAgain) {
    // Opens the bundle beforehand, so the first asset request below finds it open and closes it
    // when done.
    RunOut(Start(bundles().IE_LoadBundle("box")));
    ASSERT_TRUE(bundles().Contains("box"));
    std::vector<std::string> got;
    RunOut(Start(bundles().IE_LoadAsset("box", "lid", [&](const Asset& a) { got.push_back(a.name); }, true)));
    EXPECT_FALSE(bundles().Contains("box"));
    auto second = Start(bundles().IE_LoadAsset("box", "bell", [&](const Asset& a) { got.push_back(a.name); }, false));
    // Still running straight after its start, so the request did not find an open bundle to answer
    // from at once.
    EXPECT_TRUE(second.Running()) << "it downloads again";
    RunOut(second);
    EXPECT_EQ(got, (std::vector<std::string>{"lid", "bell"}));
    EXPECT_TRUE(bundles().Contains("box"));
}

TEST_F(MgrBundles, TwoRequestsForAnUnopenedBundleShareTheFirstOneOpened) {
    std::vector<std::string> got;
    // Both requests start before a frame has run, so neither can find the bundle open. Whichever
    // opens second must use the bundle already registered.
    auto a = Start(bundles().IE_LoadAsset("box", "lid", [&](const Asset& x) { got.push_back(x.name); }, false));
    auto b = Start(bundles().IE_LoadAssetAsync("box", "bell", [&](const Asset& x) { got.push_back(x.name); }, false));
    RunOut(a);
    RunOut(b);
    EXPECT_EQ(got.size(), 2u);
    // One entry for two requests; a second one would be a bundle opened twice.
    EXPECT_EQ(bundles().m_Bundlers.size(), 1u);
}

TEST_F(MgrBundles, TheCachedVariantKeepsItsCopyUntilTheCacheIsCleared) {
    std::string text;
    auto read = [&] {
        // Automatic unloading closes the bundle after each read, so an old text in a later read
        // comes from the download cache and not from a bundle left open.
        RunOut(Start(bundles().IE_LoadCacheAsset<const std::string>("box", "lid", [&](auto t) { text = *t; }, true)));
        return text;
    };
    EXPECT_EQ(read(), "lid");
    // Replaces the file on disk under the same name. The cached read still gives "lid", while the
    // plain one sees "new lid".
    assets.AddBundle("box", {{"lid.txt", "new lid"}});
    EXPECT_EQ(read(), "lid");
    std::string plain;
    RunOut(Start(bundles().IE_LoadAsset<const std::string>("box", "lid", [&](auto t) { plain = *t; }, true)));
    EXPECT_EQ(plain, "new lid");
    engine::DownloadCache::Clear();
    EXPECT_EQ(read(), "new lid");
}

TEST_F(MgrBundles, AnOpenSceneBundleLetsTheRuntimeLoadItsScene) {
    assets.AddBundle("harbour", {{"harbour.json", services_test::kScene}});
    // The runtime does not know the scene until its bundle is open, so the bundle must be opened
    // before LoadScene.
    EXPECT_FALSE(engine::Runtime::Get().SceneExists("harbour"));
    RunOut(Start(bundles().IE_LoadCacheBundle("harbour")));
    ASSERT_TRUE(bundles().Contains("harbour"));
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("harbour"));
    // The change to the new scene needs a frame; LoadScene alone only accepts the request.
    Frames(1);
    EXPECT_EQ(engine::Runtime::Get().activeScene().name(), "harbour");
    bundles().Clear(true);  // what the scene loader does at the next change
    EXPECT_TRUE(bundles().m_Bundlers.empty());
    // Closing the bundle also withdraws its scene, although that scene is the active one, so it
    // could not be loaded again without reopening the bundle.
    EXPECT_FALSE(engine::Runtime::Get().SceneExists("harbour"));
}

TEST_F(MgrBundles, NamesThatAreNoPlainFileNameAreRefused) {
    // A name becomes part of an address, so one that climbs out of the folder or names a subfolder
    // is turned down.
    for (const char* name : {"../box", "a/b", "", ".."}) {
        lines.clear();
        RunOut(Start(bundles().IE_LoadBundle(name)));
        EXPECT_FALSE(bundles().Contains(name));
        // The message must quote the name as given and appear once for each request.
        EXPECT_EQ(Count(engine::LogLevel::Error, std::string("Bundle name '") + name + "' is not a plain file name"), 1) << name;
    }
}

}  // namespace
