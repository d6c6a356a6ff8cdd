/*
 * Opens bundle files, keeps them in m_Bundlers and serves single assets out of them. The
 * asset-loading sequences all run through LoadAsset, which calls OpenBundle unless the name is
 * already in m_Bundlers and then lets LoadFromOpen read the asset, call the handler and, if asked,
 * unload. A name's presence in m_Bundlers is the one sign that a bundle is open; OpenBundle
 * returns no result, so callers look there again after awaiting it. Other sequences may change
 * that map during a wait, which is why it is tested anew afterwards.
 */
#include "game/services/MgrBundle.h"

#include "engine/assets/Download.h"
#include "engine/assets/Resources.h"
#include "engine/core/Registry.h"
#include "game/app/Log.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrBundle);

namespace {
// A bundle name becomes part of a file address: it must stay a plain file name.
bool PlainName(const std::string& name) {
    // "ui.main" passes, while "../ui" fails on its slash. The zero character needs its own search
    // because the separator list is a C string, which ends at its first zero.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}
}  // namespace

std::filesystem::path MgrBundle::StreamingAssetsFolder() { return engine::Resources::root() / "StreamingAssets"; }

std::string MgrBundle::StreamingAssetsUrl() {
#ifdef __ANDROID__
    return StreamingAssetsFolder().string() + "/";
#else
    return engine::Download::FileUrl(StreamingAssetsFolder()) + "/";
#endif
}

void MgrBundle::Awake() { m_URL = StreamingAssetsUrl(); }

// Force also unloads the objects loaded from bundles still open here. Bundles unloaded earlier
// have left m_Bundlers and are not touched again.
void MgrBundle::OnDestroy() { Clear(true); }

std::string MgrBundle::BundleUrl(const std::string& bundleName) const {
    // The manager may be asked before it woke (a template's Awake order); the folder is fixed.
    return BundleFileUrl(m_URL.empty() ? StreamingAssetsUrl() : m_URL, bundleName);
}

std::string MgrBundle::BundleFileUrl(const std::string& folderUrl, const std::string& bundleName) {
#ifdef __ANDROID__
    // The prefix already ends in "/", so the name follows it directly: "a b" gives "a b.bundle"
    // here and "a%20b.bundle" in the escaped form.
    return folderUrl + bundleName + kBundleExtension;  // a path there, not an address
#else
    return folderUrl + engine::Download::Escape(bundleName) + kBundleExtension;
#endif
}

bool MgrBundle::Contains(const std::string& bundleName) const { return m_Bundlers.count(bundleName) > 0; }

void MgrBundle::Unload(const std::string& bundleName, bool force) {
    auto it = m_Bundlers.find(bundleName);
    if (it == m_Bundlers.end()) return;
    // The entry leaves the map before the bundle is unloaded, so Contains is already false while
    // Unload runs; the local pointer keeps the bundle alive until then.
    auto bundle = std::move(it->second);
    m_Bundlers.erase(it);
    bundle->Unload(force);
}

void MgrBundle::Clear(bool force) {
    auto all = std::move(m_Bundlers);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly before
    // the loop.
    m_Bundlers.clear();
    for (auto& [name, bundle] : all) bundle->Unload(force);
}

engine::Seq MgrBundle::IE_LoadBundle(std::string bundleName) { return OpenBundle(std::move(bundleName), false); }
engine::Seq MgrBundle::IE_LoadCacheBundle(std::string bundleName) { return OpenBundle(std::move(bundleName), true); }

// Ends at once when the bundle is open, whichever way it was fetched. Each failure is logged and
// leaves m_Bundlers without the name.
engine::Seq MgrBundle::OpenBundle(std::string bundleName, bool cached) {
    if (Contains(bundleName)) co_return;
    if (!PlainName(bundleName)) {
        LogError("Bundle name '" + bundleName + "' is not a plain file name");
        co_return;
    }
    std::string url = BundleUrl(bundleName);
    std::shared_ptr<engine::Download> download = cached ? engine::Download::GetCached(url, 0, engine::Bundle::kMaxBytes)
                                                             : engine::Download::Get(url, engine::Bundle::kMaxBytes);
    // A request stopped on the way (its manager's sequences cleared at a scene change, or the
    // program ending) cancels its download instead of leaving it running.
    engine::CancelUnlessDone guard(download);
    // The condition holds a plain pointer: the download lives in this frame until it ends.
    engine::Download* pending = download.get();
    engine::WaitUntil done([pending] { return pending->isDone(); });
    co_await done;
    if (!download->error().empty()) {
        LogError(download->error());
    } else if (!Contains(bundleName)) {
        // Another request may have opened it while this one was downloading.
        std::string error;
        // Of two overlapping requests for one name, the first to get here opens the bundle and the
        // second drops its data, so an entry in use is not replaced.
        auto bundle = engine::Bundle::Open(bundleName, download->data(), url, &error);
        if (bundle) {
            m_Bundlers[bundleName] = std::move(bundle);
        } else {
            LogError(error);
        }
    }
}

engine::Seq MgrBundle::LoadFromOpen(std::string bundleName, std::string objectName, std::type_index type, bool async,
                                    InitHandler initHandler, bool autoUnload) {
    // The name must be in m_Bundlers: operator[] would otherwise insert a null entry that Contains
    // reports as open. LoadAsset tests this before each call. The copied pointer keeps the bundle
    // object alive through the wait below, even if Unload removes its entry meanwhile.
    std::shared_ptr<engine::Bundle> bundle = m_Bundlers[bundleName];
    std::optional<engine::Asset> asset;
    if (async) {
        auto load = bundle->LoadAsync(objectName, type);
        engine::BundleLoad* pending = load.get();
        engine::WaitUntil done([pending] { return pending->Poll(); });
        co_await done;
        asset = load->asset();
    } else {
        asset = bundle->Load(objectName, type);
    }
    if (asset && initHandler) initHandler(*asset);
    // Runs after the handler and also when no asset was found, so a failed lookup does not leave
    // the bundle open. It closes a bundle that was open before this request too.
    if (autoUnload) Unload(bundleName, false);
}

engine::Seq MgrBundle::LoadAsset(std::string bundleName, std::string objectName, std::type_index type, bool async, bool cached,
                                 InitHandler initHandler, bool autoUnload) {
    if (Contains(bundleName)) {
        co_await LoadFromOpen(bundleName, objectName, type, async, initHandler, autoUnload);
        co_return;
    }
    co_await OpenBundle(bundleName, cached);
    // A bundle that failed to open has been logged by now; the sequence just ends and the handler
    // is not called.
    if (Contains(bundleName)) co_await LoadFromOpen(bundleName, objectName, type, async, initHandler, autoUnload);
}

engine::Seq MgrBundle::IE_LoadAsset(std::string bundleName, std::string objectName, InitHandler initHandler, bool autoUnload) {
    // The four untyped variants differ only in the two flags, async and then cached. They pass
    // typeid(void) where the typed ones in the header pass typeid(T).
    return LoadAsset(std::move(bundleName), std::move(objectName), typeid(void), false, false, std::move(initHandler), autoUnload);
}
engine::Seq MgrBundle::IE_LoadCacheAsset(std::string bundleName, std::string objectName, InitHandler initHandler,
                                         bool autoUnload) {
    return LoadAsset(std::move(bundleName), std::move(objectName), typeid(void), false, true, std::move(initHandler), autoUnload);
}
engine::Seq MgrBundle::IE_LoadAssetAsync(std::string bundleName, std::string objectName, InitHandler initHandler,
                                         bool autoUnload) {
    return LoadAsset(std::move(bundleName), std::move(objectName), typeid(void), true, false, std::move(initHandler), autoUnload);
}
engine::Seq MgrBundle::IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName, InitHandler initHandler,
                                              bool autoUnload) {
    return LoadAsset(std::move(bundleName), std::move(objectName), typeid(void), true, true, std::move(initHandler), autoUnload);
}

}  // namespace game
