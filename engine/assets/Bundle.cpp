#include "engine/assets/Bundle.h"

#include <algorithm>
#include <cstring>

#include <physfs.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace engine {

namespace {
std::vector<BundleLoaders::Loader>& LoaderList() {
    static std::vector<BundleLoaders::Loader> list;
    return list;
}

std::string PhysfsError() {
    return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
}

// Shuts the archive reader down at exit, after every bundle that static objects held.
struct PhysfsLife {
    ~PhysfsLife() {
        if (PHYSFS_isInit()) PHYSFS_deinit();
    }
};

bool EnsurePhysfs() {
    static PhysfsLife life;
    if (PHYSFS_isInit()) return true;
    if (PHYSFS_init(nullptr)) return true;
    Log::Error("The archive reader cannot start: " + PhysfsError());
    return false;
}

// The archive bytes as PhysFS input. Each duplicate (one per file PhysFS opens) has its own
// position over the same shared bytes; PhysFS destroys each one when it is done with it.
struct MemoryInput {
    std::shared_ptr<const std::string> bytes;
    PHYSFS_uint64 pos = 0;

    static PHYSFS_Io* Make(std::shared_ptr<const std::string> bytes) {
        auto* io = new PHYSFS_Io{};
        io->version = 0;
        io->opaque = new MemoryInput{std::move(bytes), 0};
        io->read = [](PHYSFS_Io* io, void* buf, PHYSFS_uint64 len) -> PHYSFS_sint64 {
            auto* m = Self(io);
            PHYSFS_uint64 left = m->bytes->size() - m->pos;
            PHYSFS_uint64 n = len < left ? len : left;
            std::memcpy(buf, m->bytes->data() + m->pos, size_t(n));
            m->pos += n;
            return PHYSFS_sint64(n);
        };
        io->write = [](PHYSFS_Io*, const void*, PHYSFS_uint64) -> PHYSFS_sint64 { return -1; };
        io->seek = [](PHYSFS_Io* io, PHYSFS_uint64 offset) -> int {
            auto* m = Self(io);
            if (offset > m->bytes->size()) return 0;
            m->pos = offset;
            return 1;
        };
        io->tell = [](PHYSFS_Io* io) -> PHYSFS_sint64 { return PHYSFS_sint64(Self(io)->pos); };
        io->length = [](PHYSFS_Io* io) -> PHYSFS_sint64 { return PHYSFS_sint64(Self(io)->bytes->size()); };
        io->duplicate = [](PHYSFS_Io* io) -> PHYSFS_Io* { return Make(Self(io)->bytes); };
        io->flush = [](PHYSFS_Io*) -> int { return 1; };
        io->destroy = [](PHYSFS_Io* io) {
            delete Self(io);
            delete io;
        };
        return io;
    }
    static MemoryInput* Self(PHYSFS_Io* io) { return static_cast<MemoryInput*>(io->opaque); }
};

int g_openCount = 0;
std::uint64_t g_nextMount = 1;

void ListEntries(const std::string& dir, const std::string& prefix, std::set<std::string>& out) {
    char** list = PHYSFS_enumerateFiles(dir.c_str());
    if (!list) return;
    for (char** i = list; *i; ++i) {
        std::string full = dir + "/" + *i;
        std::string rel = prefix.empty() ? std::string(*i) : prefix + "/" + *i;
        PHYSFS_Stat st;
        if (!PHYSFS_stat(full.c_str(), &st)) continue;
        if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
            ListEntries(full, rel, out);
        } else if (st.filetype == PHYSFS_FILETYPE_REGULAR) {
            out.insert(rel);
        }
    }
    PHYSFS_freeList(list);
}

std::optional<std::string> ReadMounted(const std::string& file) {
    PHYSFS_File* f = PHYSFS_openRead(file.c_str());
    if (!f) return std::nullopt;
    PHYSFS_sint64 len = PHYSFS_fileLength(f);
    std::string data;
    if (len > 0) {
        data.resize(size_t(len));
        if (PHYSFS_readBytes(f, data.data(), PHYSFS_uint64(len)) != len) {
            PHYSFS_close(f);
            return std::nullopt;
        }
    }
    PHYSFS_close(f);
    return data;
}

bool IsSceneJson(const nlohmann::json& doc) {
    return doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
}

// Whether a text is a scene file, without building the document: it stops at the scene's
// "objects" list, so opening a scene bundle does not parse its scene twice.
bool IsSceneText(const std::string& text) {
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
        if (!doc || IsSceneJson(*doc)) return nullptr;
        auto tpl = std::make_shared<const Template>(Template{name, origin, std::move(*doc)});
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

std::vector<const BundleLoaders::Loader*> BundleLoaders::For(std::type_index type) {
    std::vector<const Loader*> out;
    for (auto& l : LoaderList())
        if (type == typeid(void) || l.type == type) out.push_back(&l);
    return out;
}

// --- Bundle ------------------------------------------------------------------------------------

int Bundle::openCount() { return g_openCount; }

std::shared_ptr<Bundle> Bundle::Open(const std::string& name, std::shared_ptr<const std::string> bytes,
                                     const std::string& origin, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Bundle> {
        if (error) *error = origin + ": not a readable bundle: " + why;
        return nullptr;
    };
    if (!bytes || bytes->empty()) return fail("the file is empty");
    if (!EnsurePhysfs()) return fail("the archive reader cannot start");
    std::shared_ptr<Bundle> b(new Bundle());
    b->name_ = name;
    b->origin_ = origin;
    b->bytes_ = std::move(bytes);
    std::uint64_t id = g_nextMount++;
    // Each bundle gets a mount point of its own, so entries of two bundles never mix.
    b->mount_ = "/bundle" + std::to_string(id);
    b->archiveName_ = "bundle" + std::to_string(id) + ".zip";
    PHYSFS_Io* io = MemoryInput::Make(b->bytes_);
    if (!PHYSFS_mountIo(io, b->archiveName_.c_str(), b->mount_.c_str(), 0)) {
        std::string why = PhysfsError();
        io->destroy(io);  // still ours when the mount failed
        b->mount_.clear();
        return fail(why);
    }
    ++g_openCount;
    ListEntries(b->mount_, "", b->entries_);
    for (auto& e : b->entries_)
        if (e.find('/') == std::string::npos && e.size() > 5 && e.ends_with(".json"))
            if (auto text = b->ReadEntry(e); text && IsSceneText(*text))
                b->scenes_.insert(e.substr(0, e.size() - 5));

    std::weak_ptr<Bundle> weak = b;
    if (!b->scenes_.empty()) {
        b->sceneProvider_ = Runtime::Get().AddSceneProvider([weak](const std::string& scene) -> std::optional<Runtime::SceneText> {
            auto self = weak.lock();
            if (!self || self->unloaded_) return std::nullopt;
            if (!self->scenes_.count(scene)) return std::nullopt;
            std::string entry = scene + ".json";
            auto text = self->ReadEntry(entry);
            if (!text) return std::nullopt;
            return Runtime::SceneText{std::move(*text), self->origin_ + ":" + entry};
        });
    }
    bool hasTemplates = std::any_of(b->entries_.begin(), b->entries_.end(),
                                    [](const std::string& e) { return e.rfind("resources/", 0) == 0; });
    if (hasTemplates) {
        b->templateSource_ = Resources::AddTemplateSource([weak](const std::string& path) -> TemplatePtr {
            auto self = weak.lock();
            if (!self || self->unloaded_ || !Resources::SafeRelative(path)) return nullptr;
            std::string entry = "resources/" + path + ".json";
            if (!self->entries_.count(entry)) return nullptr;
            auto text = self->ReadEntry(entry);
            if (!text) return nullptr;
            auto doc = ContentLoader::Parse(*text, self->origin_ + ":" + entry);
            if (!doc) return nullptr;
            return std::make_shared<Template>(Template{path, self->origin_ + ":" + entry, std::move(*doc)});
        });
    }
    return b;
}

Bundle::~Bundle() {
    Unload(false);
    if (!mount_.empty()) {
        if (!PHYSFS_unmount(archiveName_.c_str()))
            Log::Error("Bundle " + name_ + " could not be closed: " + PhysfsError());
        --g_openCount;
    }
}

void Bundle::Unload(bool unloadAllLoadedObjects) {
    if (!unloaded_) {
        unloaded_ = true;
        if (sceneProvider_) Runtime::Get().RemoveSceneProvider(sceneProvider_);
        if (templateSource_) Resources::RemoveTemplateSource(templateSource_);
        sceneProvider_ = templateSource_ = 0;
    }
    if (unloadAllLoadedObjects)
        for (auto& [asset, unload] : unloadable_) unload(asset.object);
    unloadable_.clear();
    loaded_.clear();
}

std::vector<std::string> Bundle::AssetNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        if (e.find('/') != std::string::npos) continue;
        auto dot = e.rfind('.');
        out.push_back(dot == std::string::npos ? e : e.substr(0, dot));
    }
    return out;
}

std::vector<std::string> Bundle::SceneNames() const { return {scenes_.begin(), scenes_.end()}; }

std::optional<std::string> Bundle::ReadEntry(const std::string& entry) const {
    if (mount_.empty() || !Resources::SafeRelative(entry) || !entries_.count(entry)) return std::nullopt;
    return ReadMounted(mount_ + "/" + entry);
}

std::optional<std::string> Bundle::FindEntry(const std::string& name, const std::vector<std::string>& exts) const {
    if (!Resources::SafeRelative(name)) return std::nullopt;
    for (auto& ext : exts)
        if (entries_.count(name + ext)) return name + ext;
    return std::nullopt;
}

std::optional<Asset> Bundle::Cached(const std::string& name, std::type_index type) const {
    for (auto& [key, asset] : loaded_)
        if (key.first == name && (type == typeid(void) || key.second == type)) return asset;
    return std::nullopt;
}

std::optional<Asset> Bundle::Make(const std::string& name, const BundleLoaders::Loader& loader, const std::string& entry,
                                  const std::string& bytes) {
    auto object = loader.load(name, bytes, origin_ + ":" + entry);
    if (!object) return std::nullopt;
    Asset a{name, loader.type, std::move(object)};
    loaded_[{name, loader.type}] = a;
    if (loader.unload) unloadable_.push_back({a, loader.unload});
    return a;
}

std::optional<Asset> Bundle::Load(const std::string& name, std::type_index type) {
    if (unloaded_) return std::nullopt;
    if (auto a = Cached(name, type)) return a;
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
    // The worker holds the bundle, so its archive stays mounted while it reads.
    std::shared_ptr<Bundle> self = shared_from_this();
    std::string file = mount_ + "/" + load->candidates_.front().second;
    load->bytes_ = std::async(std::launch::async, [self, file] { return ReadMounted(file); });
    return load;
}

bool BundleLoad::Poll() {
    if (done_) return true;
    if (bytes_.valid()) {
        if (bytes_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        auto bytes = bytes_.get();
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
    bundle_.reset();
    return true;
}

}  // namespace engine
