#pragma once
// Asset bundles: zip archives read through PhysFS, one per scene or asset.
//
// Layout of a bundle (written by tools/content/90_bundles.py):
//   NAME.json | NAME.wav | NAME.ogg | NAME.txt   the bundle's own assets, by their plain name
//   resources/PATH.json                           templates they use, by resource-folder path
// While the bundle is loaded its archive sits on the shared search path (SearchPath.h): a
// scene file at the top is found as scenes/NAME.json, and whatever is under resources/ is
// found before the resource folder's own. Opening reads only the archive's directory; an
// entry is read when it is asked for. Size and entry-count limits are below.
//
// Loading turns an entry into an object through the loader registered for its type and
// extension (templates and texts here, sound clips in engine/audio). A bundle hands out the
// same object for the same asset every time; Unload(true) also unloads those objects.
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "engine/core/ContentLoader.h"

namespace engine {

// An object loaded from a bundle, of whichever type its loader makes.
struct Asset {
    std::string name;
    std::type_index type = typeid(void);
    std::shared_ptr<void> object;

    template <typename T>
    std::shared_ptr<T> As() const {
        return type == typeid(T) ? std::static_pointer_cast<T>(object) : nullptr;
    }
    template <typename T>
    bool Is() const {
        return type == typeid(T) && object;
    }
};

class BundleLoaders {
public:
    using LoadFn = std::function<std::shared_ptr<void>(const std::string& name, const std::string& bytes,
                                                       const std::string& origin)>;
    using UnloadFn = std::function<void(const std::shared_ptr<void>&)>;
    struct Loader {
        std::type_index type;
        std::vector<std::string> extensions;
        LoadFn load;
        UnloadFn unload;
    };
    static bool Register(Loader loader);
    template <typename T>
    static bool Register(std::vector<std::string> extensions, LoadFn load, UnloadFn unload = {}) {
        return Register(Loader{typeid(T), std::move(extensions), std::move(load), std::move(unload)});
    }
    // In registration order; `type` void: every loader.
    static std::vector<const Loader*> For(std::type_index type);
};

class BundleLoad;

class Bundle : public std::enable_shared_from_this<Bundle> {
public:
    // Limits on what a bundle may hold; beyond them it is refused with an error naming it.
    static constexpr std::uint64_t kMaxBytes = 256ull << 20;      // the archive file
    static constexpr std::uint64_t kMaxEntryBytes = 32ull << 20;  // one entry, uncompressed
    static constexpr size_t kMaxEntries = 4096;

    // Opens archive bytes. nullptr with `error` set when they are not a readable archive.
    static std::shared_ptr<Bundle> Open(const std::string& name, std::shared_ptr<const std::string> bytes,
                                        const std::string& origin, std::string* error = nullptr);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& name() const { return name_; }
    const std::string& origin() const { return origin_; }
    bool unloaded() const { return unloaded_; }
    const std::set<std::string>& entries() const { return entries_; }
    // The names of the bundle's own assets (top-level entries without their extension).
    std::vector<std::string> AssetNames() const;
    std::vector<std::string> SceneNames() const;

    // `name` as any type (the first loader whose extension matches), or as `type`.
    std::optional<Asset> Load(const std::string& name, std::type_index type = typeid(void));
    template <typename T>
    std::shared_ptr<T> Load(const std::string& name) {
        auto a = Load(name, typeid(T));
        return a ? a->As<T>() : nullptr;
    }
    // The entry is read on a worker thread; the object is made on the main thread when the
    // load is polled done.
    std::shared_ptr<BundleLoad> LoadAsync(const std::string& name, std::type_index type = typeid(void));

    // Raw bytes of an entry ("resources/Prefabs/Box.json"); nothing when there is none.
    std::optional<std::string> ReadEntry(const std::string& entry) const;

    // Closes the bundle for further loads and takes its scenes and templates off the lists
    // of the runtime and the resources. With `unloadAllLoadedObjects` the objects it handed
    // out are unloaded too (a clip then plays nothing), otherwise they stay usable.
    void Unload(bool unloadAllLoadedObjects);

    static int openCount();

private:
    Bundle() = default;
    friend class BundleLoad;
    std::optional<std::string> FindEntry(const std::string& name, const std::vector<std::string>& exts) const;
    std::optional<Asset> Make(const std::string& name, const BundleLoaders::Loader& loader, const std::string& entry,
                              const std::string& bytes);
    std::optional<Asset> Cached(const std::string& name, std::type_index type) const;

    std::string name_, origin_, mount_, archiveName_;
    std::shared_ptr<const std::string> bytes_;
    std::set<std::string> entries_;
    std::vector<std::string> shared_;  // its mounts on the shared search path
    std::map<std::pair<std::string, std::type_index>, Asset> loaded_;
    std::vector<std::pair<Asset, BundleLoaders::UnloadFn>> unloadable_;
    bool unloaded_ = false;
};

// An asynchronous load; poll it from the main thread (a sequence's WaitUntil).
class BundleLoad {
public:
    BundleLoad() = default;
    ~BundleLoad();
    BundleLoad(const BundleLoad&) = delete;
    BundleLoad& operator=(const BundleLoad&) = delete;
    // True once finished; the first true poll makes the object.
    bool Poll();
    bool isDone() const { return done_; }
    const std::optional<Asset>& asset() const { return asset_; }

private:
    friend class Bundle;
    std::shared_ptr<Bundle> bundle_;
    std::string name_;
    std::vector<std::pair<const BundleLoaders::Loader*, std::string>> candidates_;  // loader, entry
    std::future<std::optional<std::string>> bytes_;
    std::thread worker_;
    std::int64_t startFrame_ = 0;
    size_t which_ = 0;
    bool done_ = false;
    std::optional<Asset> asset_;
};

}  // namespace engine
