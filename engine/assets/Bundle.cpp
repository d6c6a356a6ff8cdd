#include "engine/assets/Bundle.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/assets/LocalJobs.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SearchPath.h"
#include "engine/core/BackgroundJobs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace engine {

namespace {
// A function-local static, so loaders registered during static initialisation in any source file
// find the list already built.
std::vector<BundleLoaders::Loader>& LoaderList() {
    static std::vector<BundleLoaders::Loader> list;
    return list;
}

int g_openCount = 0;
// Counts up and is never reset, so two bundles opened from the same bytes still get different
// mount points, such as /bundle1 and /bundle2.
std::uint64_t g_nextMount = 1;

// Reads a little-endian number of up to 4 bytes: 0x34 0x12 gives 0x1234. The cast keeps bytes from
// 0x80 up from being sign-extended. The caller must make sure that all the bytes lie inside the
// string.
std::uint32_t Le(const std::string& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

// The entry count of a zip archive from its end record, read before the archive reader sees
// it: an archive of a hundred thousand entries is refused without listing them. Nothing when
// there is no end record.
std::optional<std::uint64_t> ZipEntryCount(const std::string& bytes) {
    constexpr size_t kEnd = 22, kMaxComment = 0xffff;
    if (bytes.size() < kEnd) return std::nullopt;
    // The end record may be followed by a comment of up to 65,535 bytes, so only that much of the
    // tail is searched.
    const size_t lowest = bytes.size() > kEnd + kMaxComment ? bytes.size() - kEnd - kMaxComment : 0;
    // The test compares before it decrements, so both the last possible position and the lowest
    // one are tried. In a file of 100 bytes the scan goes from 78 down to 0.
    for (size_t at = bytes.size() - kEnd + 1; at-- > lowest;) {
        if (Le(bytes, at, 4) != 0x06054b50) continue;
        const std::uint32_t total = Le(bytes, at + 10, 2);
        // 0xffff: the real count is in a zip64 record, which bundles never need.
        if (total == 0xffff) return std::numeric_limits<std::uint64_t>::max();
        return total;
    }
    return std::nullopt;
}

bool IsSceneJson(const nlohmann::json& doc) {
    return doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
}

// Whether a text is a scene file, without building the document: it stops at the scene's
// "objects" list, so opening a scene bundle does not parse its scene twice.
bool IsSceneText(const std::string& text) {
    // Follows the nesting depth and whether the value just ahead belongs to a top-level "objects"
    // key. {"name": "x", "objects": []} is a scene; {"a": {"objects": []}} is not, because there
    // the key sits at depth 2.
    struct Probe : nlohmann::json_sax<nlohmann::json> {
        int depth = 0;
        bool topObject = false, objectsKey = false, found = false;
        bool null() override { return Value(); }
        bool boolean(bool) override { return Value(); }
        bool number_integer(number_integer_t) override { return Value(); }
        bool number_unsigned(number_unsigned_t) override { return Value(); }
        bool number_float(number_float_t, const string_t&) override { return Value(); }
        bool string(string_t&) override { return Value(); }
        bool binary(binary_t&) override { return Value(); }
        bool start_object(std::size_t) override {
            if (depth == 0) topObject = true;
            objectsKey = false;
            ++depth;
            return true;
        }
        bool key(string_t& k) override {
            objectsKey = depth == 1 && k == "objects";
            return true;
        }
        bool end_object() override {
            --depth;
            return true;
        }
        bool start_array(std::size_t) override {
            if (objectsKey && topObject) {
                found = true;
                // Returning false ends the parse, so errors later in the text go unnoticed here.
                return false;  // enough seen
            }
            objectsKey = false;
            ++depth;
            return true;
        }
        bool end_array() override {
            --depth;
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
        // Any plain value uses up the pending key, so {"objects": 1} does not match.
        bool Value() {
            objectsKey = false;
            return true;
        }
    } probe;
    nlohmann::json::sax_parse(text, &probe, nlohmann::json::input_format_t::json, false);
    return probe.found;
}

// Templates from bundles; scene files are not templates.
[[maybe_unused]] const bool kTemplateLoader = BundleLoaders::Register<const Template>(
    {".json"}, [](const std::string& name, const std::string& bytes, const std::string& origin) -> std::shared_ptr<void> {
        auto doc = ContentLoader::Parse(bytes, origin);
        // A null result is no error: Load and Poll go on to the next loader that takes the name.
        if (!doc || IsSceneJson(*doc)) return nullptr;
        auto tpl = std::make_shared<const Template>(Template{name, origin, std::move(*doc)});
        // Const is removed only so that the pointer fits the untyped result; the template must
        // still be treated as read-only.
        return std::const_pointer_cast<Template>(tpl);
    });

[[maybe_unused]] const bool kTextLoader = BundleLoaders::Register<const std::string>(
    {".txt", ".json"}, [](const std::string&, const std::string& bytes, const std::string&) -> std::shared_ptr<void> {
        return std::make_shared<std::string>(bytes);
    });
}  // namespace

// --- Loaders -----------------------------------------------------------------------------------

bool BundleLoaders::Register(Loader loader) {
    LoaderList().push_back(std::move(loader));
    return true;
}

// Returns loaders in the order they were registered, and all of them when the type is void. The
// pointers lead into the list itself, so a later Register may leave them dangling; that includes
// those kept by a running BundleLoad.
std::vector<const BundleLoaders::Loader*> BundleLoaders::For(std::type_index type) {
    std::vector<const Loader*> out;
    for (auto& l : LoaderList())
        if (type == typeid(void) || l.type == type) out.push_back(&l);
    return out;
}

// --- Bundle ------------------------------------------------------------------------------------

int Bundle::openCount() { return g_openCount; }

// Returns null on failure and writes the reason to the error string, if one was given. The cheap
// checks of size and entry count come before anything is mounted. Once the first mount has
// succeeded, an early return needs no clean-up of its own: dropping the last pointer runs the
// destructor, which undoes the mounts made so far.
std::shared_ptr<Bundle> Bundle::Open(const std::string& name, std::shared_ptr<const std::string> bytes,
                                     const std::string& origin, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Bundle> {
        if (error) *error = origin + ": not a readable bundle: " + why;
        return nullptr;
    };
    if (!bytes || bytes->empty()) return fail("the file is empty");
    if (bytes->size() > kMaxBytes)
        return fail("the file holds " + std::to_string(bytes->size()) + " bytes, more than the limit of " +
                    std::to_string(kMaxBytes));
    auto count = ZipEntryCount(*bytes);
    if (!count) return fail("it is not a zip archive (no end record)");
    if (*count > kMaxEntries) return fail("it holds more than " + std::to_string(kMaxEntries) + " entries");
    if (!SearchPath::Ensure()) return fail("the archive reader cannot start");
    std::shared_ptr<Bundle> b(new Bundle());
    b->name_ = name;
    b->origin_ = origin;
    b->bytes_ = std::move(bytes);
    std::uint64_t id = g_nextMount++;
    // A mount point of its own, so that its own assets are read from it and nothing else;
    // the shared search path gets the archive again below.
    b->mount_ = "/bundle" + std::to_string(id);
    b->archiveName_ = "bundle" + std::to_string(id) + ".zip";
    std::string why;
    if (!SearchPath::MountArchive(b->bytes_, b->archiveName_, b->mount_, true, origin, &why)) {
        // An empty mount path tells the destructor that there is nothing to unmount and that this
        // bundle was not counted as open.
        b->mount_.clear();
        return fail(why);
    }
    ++g_openCount;
    // Listing reads only the archive's directory; no entry is read until it is asked for.
    std::vector<std::string> damaged;
    auto listed = SearchPath::List(b->mount_, kMaxEntries, &why, &damaged);
    if (!listed) return fail(why);
    // The sound entries stay usable; the damaged ones are named once, here.
    for (size_t i = 0; i < damaged.size() && i < 3; ++i)
        Log::Error(origin + ":" + damaged[i] + ": a damaged entry, left out of the bundle");
    if (damaged.size() > 3)
        Log::Error(origin + ": " + std::to_string(damaged.size() - 3) + " more damaged entries left out of the bundle");
    b->entries_.insert(listed->begin(), listed->end());
    bool resources = false, topJson = false;
    // For example, resources/ui/a.json asks for the resources mount, level1.json for the scenes
    // mount, and data/a.json for neither.
    for (auto& e : b->entries_) {
        resources = resources || e.rfind("resources/", 0) == 0;
        topJson = topJson || (e.find('/') == std::string::npos && e.ends_with(".json"));
    }
    // Templates and other resources under resources/ shadow the folder's; top-level scene
    // files shadow scenes/NAME.json. Both only while the bundle is loaded.
    if (resources) {
        // Mounted at the root, so an entry such as resources/a.json appears under the same path as
        // the folder's own file.
        if (!SearchPath::MountArchive(b->bytes_, b->archiveName_ + "+resources", "/", true, origin, &why)) return fail(why);
        // Recorded only after the mount succeeded, so Unload tries to remove only what is there.
        b->shared_.push_back(b->archiveName_ + "+resources");
    }
    if (topJson) {
        Resources::ServeScenes();
        if (!SearchPath::MountArchive(b->bytes_, b->archiveName_ + "+scenes", "/scenes", true, origin, &why)) return fail(why);
        b->shared_.push_back(b->archiveName_ + "+scenes");
    }
    return b;
}

Bundle::~Bundle() {
    Unload(false);
    if (!mount_.empty()) {
        std::string why;
        if (!SearchPath::Unmount(archiveName_, &why)) Log::Error("Bundle " + name_ + " could not be closed: " + why);
        --g_openCount;
    }
}

// May be called more than once: the shared mounts go only the first time, while the cached assets
// are dropped on every call. Objects that callers still hold outlive the cache. After
// Unload(false) the unload functions are forgotten, so a later Unload(true) has nothing left to
// call them on.
void Bundle::Unload(bool unloadAllLoadedObjects) {
    if (!unloaded_) {
        unloaded_ = true;
        for (auto& archive : shared_) {
            std::string why;
            if (!SearchPath::Unmount(archive, &why)) Log::Error("Bundle " + name_ + " could not be closed: " + why);
        }
        shared_.clear();
    }
    if (unloadAllLoadedObjects)
        for (auto& [asset, unload] : unloadable_) unload(asset.object);
    unloadable_.clear();
    loaded_.clear();
}

// Lists top-level entries without their last extension: hero.txt gives hero, and a.b.txt gives
// a.b. Two entries that differ only in extension give the same name twice.
std::vector<std::string> Bundle::AssetNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        if (e.find('/') != std::string::npos) continue;
        auto dot = e.rfind('.');
        out.push_back(dot == std::string::npos ? e : e.substr(0, dot));
    }
    return out;
}

// Reads every top-level .json entry again on each call. A file named just .json is skipped, since
// its scene name would be empty.
std::vector<std::string> Bundle::SceneNames() const {
    // Asked for, not kept: opening a bundle reads none of its entries.
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.find('/') == std::string::npos && e.size() > 5 && e.ends_with(".json"))
            if (auto text = ReadEntry(e); text && IsSceneText(*text)) out.push_back(e.substr(0, e.size() - 5));
    return out;
}

// Does not look at the unloaded flag, so entries can still be read after Unload. A name that is
// not listed gives nothing silently; a listed entry that cannot be read is logged when the reader
// gives a reason.
std::optional<std::string> Bundle::ReadEntry(const std::string& entry) const {
    if (mount_.empty() || !Resources::SafeRelative(entry) || !entries_.count(entry)) return std::nullopt;
    std::string why;
    auto data = SearchPath::Read(mount_ + "/" + entry, &why, kMaxEntryBytes);
    if (!data && !why.empty()) Log::Error(why);
    return data;
}

// The order of the extensions decides. With .txt before .json, the name note finds note.txt even
// if note.json exists too. The name must come without its extension.
std::optional<std::string> Bundle::FindEntry(const std::string& name, const std::vector<std::string>& exts) const {
    if (!Resources::SafeRelative(name)) return std::nullopt;
    for (auto& ext : exts)
        if (entries_.count(name + ext)) return name + ext;
    return std::nullopt;
}

// The same name can be cached once per type; a request for void takes the first match in the map's
// order.
std::optional<Asset> Bundle::Cached(const std::string& name, std::type_index type) const {
    for (auto& [key, asset] : loaded_)
        if (key.first == name && (type == typeid(void) || key.second == type)) return asset;
    return std::nullopt;
}

// Caches the asset under the loader's type, even when the request was for void. A failed load is
// not remembered, so the next request tries again.
std::optional<Asset> Bundle::Make(const std::string& name, const BundleLoaders::Loader& loader, const std::string& entry,
                                  const std::string& bytes) {
    auto object = loader.load(name, bytes, origin_ + ":" + entry);
    if (!object) return std::nullopt;
    Asset a{name, loader.type, std::move(object)};
    loaded_[{name, loader.type}] = a;
    // This copy shares ownership, so the object is still alive when Unload hands it to its unload
    // function.
    if (loader.unload) unloadable_.push_back({a, loader.unload});
    return a;
}

std::optional<Asset> Bundle::Load(const std::string& name, std::type_index type) {
    if (unloaded_) return std::nullopt;
    if (auto a = Cached(name, type)) return a;
    // A loader without a matching entry, with an unreadable one or with a null result only passes
    // the turn on. A scene file asked for as text or void can therefore still be loaded as a
    // string.
    for (const auto* loader : BundleLoaders::For(type)) {
        auto entry = FindEntry(name, loader->extensions);
        if (!entry) continue;
        auto bytes = ReadEntry(*entry);
        if (!bytes) continue;
        if (auto a = Make(name, *loader, *entry, *bytes)) return a;
    }
    return std::nullopt;
}

std::shared_ptr<BundleLoad> Bundle::LoadAsync(const std::string& name, std::type_index type) {
    auto load = std::make_shared<BundleLoad>();
    load->bundle_ = shared_from_this();
    load->name_ = name;
    if (unloaded_) {
        load->done_ = true;
        return load;
    }
    if (auto a = Cached(name, type)) {
        load->asset_ = a;
        load->done_ = true;
        return load;
    }
    for (const auto* loader : BundleLoaders::For(type))
        if (auto entry = FindEntry(name, loader->extensions)) load->candidates_.push_back({loader, *entry});
    if (load->candidates_.empty()) {
        load->done_ = true;
        return load;
    }
    // The load holds the bundle (and joins the worker before it lets go), so the archive stays
    // mounted while the worker reads. The read counts as a local job until its bytes are ready.
    std::string file = mount_ + "/" + load->candidates_.front().second;
    std::promise<std::optional<std::string>> promise;
    load->bytes_ = promise.get_future();
    load->startFrame_ = LocalJobs::Now();
    LocalJobs::Token job;
    auto read = [file, promise = std::move(promise), job = std::move(job)]() mutable {
        std::string why;
        auto data = SearchPath::Read(file, &why, kMaxEntryBytes);
        promise.set_value(std::move(data));
        job.Release();
    };
    // Without threads the read waits for the pass between frames; the load still holds the
    // bundle, and an archive unmounted before then only makes the read fail.
    if (BackgroundJobs::ThreadsAllowed())
        load->worker_ = std::thread(std::move(read));
    else
        BackgroundJobs::PostMoved(std::move(read));
    return load;
}

BundleLoad::~BundleLoad() {
    // Destroying a thread object that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();
}

// Returns true once the load is over, with or without an asset, and must be called until then. It
// does not block on the first read, but further candidates are read in full inside this call.
bool BundleLoad::Poll() {
    if (done_) return true;
    if (bytes_.valid()) {
        // The zero wait only asks whether the bytes have arrived.
        if (!LocalJobs::Visible(startFrame_) || bytes_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        auto bytes = bytes_.get();
        // The bytes are already there, so the worker has only its job token left to release.
        if (worker_.joinable()) worker_.join();
        // A refused read (an entry beyond the size limit) is told on the main thread.
        if (!bytes) bundle_->ReadEntry(candidates_[which_].second);
        // If the bundle was unloaded during the read, the bytes are discarded and the load ends
        // without an asset.
        if (bytes && !bundle_->unloaded_) {
            auto& [loader, entry] = candidates_[which_];
            asset_ = bundle_->Make(name_, *loader, entry, *bytes);
        }
    }
    // Another loader may take the same name (a ".json" that is text, not a template).
    while (!asset_ && !bundle_->unloaded_ && ++which_ < candidates_.size()) {
        auto& [loader, entry] = candidates_[which_];
        if (auto bytes = bundle_->ReadEntry(entry)) asset_ = bundle_->Make(name_, *loader, entry, *bytes);
    }
    done_ = true;
    // This may be the last reference and close the bundle, so it comes after the final use of it
    // and after the worker was joined.
    bundle_.reset();
    return true;
}

}  // namespace engine
