#pragma once
// Asset bundles by name: downloads a bundle file from the streaming-assets folder (plainly or
// through the engine's download cache), keeps it open in m_Bundlers, loads one asset from it
// and hands it to a callback, and unloads it again.
//
// The IE_ operations are sequences: a manager starts them (StartSequence) and the asset
// arrives through initHandler. With autoUnload the bundle is unloaded, keeping the objects
// loaded from it, as soon as the asset has been handed over. A failed download logs its error
// text as an error and delivers nothing; an asset the bundle lacks is not delivered either.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/Bundle.h"
#include "engine/core/Component.h"
#include "engine/seq/Seq.h"

namespace game {

class MgrBundle : public engine::Component {
    ENGINE_COMPONENT(MgrBundle)

public:
    static constexpr const char* kBundleExtension = ".bundle";
    // <assets>/StreamingAssets.
    static std::filesystem::path StreamingAssetsFolder();
    // The folder prefix of bundle files, "file://" + the streaming-assets folder + "/"
    // (on Android the folder + "/" as it is).
    static std::string StreamingAssetsUrl();

    std::map<std::string, std::shared_ptr<engine::Bundle>> m_Bundlers;
    std::string m_FileSuffix;  // not used
    std::string m_URL;

    void Awake() override;
    void OnDestroy() override;

    bool Contains(const std::string& bundleName) const;
    // With force, the objects loaded from the bundle are unloaded too.
    void Unload(const std::string& bundleName, bool force);
    void Clear(bool force);

    using InitHandler = std::function<void(const engine::Asset&)>;
    template <typename T>
    using TypedHandler = std::function<void(std::shared_ptr<T>)>;

    engine::Seq IE_LoadBundle(std::string bundleName);
    engine::Seq IE_LoadCacheBundle(std::string bundleName);

    engine::Seq IE_LoadAsset(std::string bundleName, std::string objectName, InitHandler initHandler, bool autoUnload);
    engine::Seq IE_LoadCacheAsset(std::string bundleName, std::string objectName, InitHandler initHandler, bool autoUnload);
    engine::Seq IE_LoadAssetAsync(std::string bundleName, std::string objectName, InitHandler initHandler, bool autoUnload);
    engine::Seq IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName, InitHandler initHandler,
                                       bool autoUnload);

    // Typed: the asset as T (engine::Template for templates, engine::AudioClip, std::string
    // for texts); an asset of another type counts as missing.
    template <typename T>
    engine::Seq IE_LoadAsset(std::string bundleName, std::string objectName, TypedHandler<T> initHandler, bool autoUnload) {
        return LoadAsset(std::move(bundleName), std::move(objectName), typeid(T), false, false, Typed<T>(std::move(initHandler)),
                         autoUnload);
    }
    template <typename T>
    engine::Seq IE_LoadCacheAsset(std::string bundleName, std::string objectName, TypedHandler<T> initHandler, bool autoUnload) {
        return LoadAsset(std::move(bundleName), std::move(objectName), typeid(T), false, true, Typed<T>(std::move(initHandler)),
                         autoUnload);
    }
    template <typename T>
    engine::Seq IE_LoadAssetAsync(std::string bundleName, std::string objectName, TypedHandler<T> initHandler, bool autoUnload) {
        return LoadAsset(std::move(bundleName), std::move(objectName), typeid(T), true, false, Typed<T>(std::move(initHandler)),
                         autoUnload);
    }
    template <typename T>
    engine::Seq IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName, TypedHandler<T> initHandler,
                                       bool autoUnload) {
        return LoadAsset(std::move(bundleName), std::move(objectName), typeid(T), true, true, Typed<T>(std::move(initHandler)),
                         autoUnload);
    }

    // The address of a bundle's file.
    std::string BundleUrl(const std::string& bundleName) const;
    // The one rule for a bundle's address under a folder prefix (this manager's and the scene
    // loader's): the name escaped as an address segment, then the bundle extension.
    static std::string BundleFileUrl(const std::string& folderUrl, const std::string& bundleName);

private:
    template <typename T>
    static InitHandler Typed(TypedHandler<T> handler) {
        if (!handler) return {};
        return [handler = std::move(handler)](const engine::Asset& a) {
            if (auto typed = a.As<T>()) handler(typed);
        };
    }
    engine::Seq OpenBundle(std::string bundleName, bool cached);
    engine::Seq LoadFromOpen(std::string bundleName, std::string objectName, std::type_index type, bool async,
                             InitHandler initHandler, bool autoUnload);
    engine::Seq LoadAsset(std::string bundleName, std::string objectName, std::type_index type, bool async, bool cached,
                          InitHandler initHandler, bool autoUnload);
};

}  // namespace game
