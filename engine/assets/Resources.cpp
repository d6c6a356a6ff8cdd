/*
 * Turns short asset names into checked virtual paths and fetches them through SearchPath. A lookup
 * refuses unsafe paths, tries its extensions in order, then reads the match whole or opens it as a
 * stream, keeping its origin for messages. Mount sets the root, mounts the folder and hooks
 * templates and scenes into the loader and the runtime. Parsed templates stay in a map tied to the
 * search path's generation, and ReleaseUnused sweeps that map and the registered caches. Nothing
 * here locks this shared state, so calls that change it must not overlap.
 */
#include "engine/assets/Resources.h"

#include <fstream>
#include <map>
#include <vector>
#include <sstream>

#include "engine/assets/SearchPath.h"
#include "engine/assets/SharedCache.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path g_root;
int g_sceneProvider = 0;
std::map<std::string, TemplatePtr>& TemplateCache() {
    static std::map<std::string, TemplatePtr> cache;
    return cache;
}
// A function-local static, so AddCache works even when another source file calls it while
// initializing its own globals.
std::vector<std::pair<std::string, std::function<int()>>>& Caches() {
    static std::vector<std::pair<std::string, std::function<int()>>> caches;
    return caches;
}
// Zero differs from SearchPath's first generation, 1, so the first LoadTemplate takes the refresh
// branch.
std::uint64_t g_templateGeneration = 0;  // the search path the cache was filled from

// The virtual path of a resource ("Prefabs/Box" + ".json" → "resources/Prefabs/Box.json"), and
// the extension that matched.
std::optional<std::string> FindResource(const std::string& path, std::initializer_list<const char*> exts,
                                        const char** matched = nullptr) {
    if (!Resources::SafeRelative(path)) return std::nullopt;
    for (const char* ext : exts) {
        // The extension is appended as it stands, so "" matches a path that already carries its
        // own. Order matters: the first extension found wins, even if a later one exists in a
        // source mounted further ahead.
        std::string v = "resources/" + path + ext;
        if (SearchPath::IsFile(v)) {
            if (matched) *matched = ext;
            return v;
        }
    }
    return std::nullopt;
}
}  // namespace

// Whole components are compared, so "a..b/c" passes while "a/../b" is refused, although it would
// end up inside the folder. An embedded NUL is refused because C-string calls further down would
// cut the path there.
bool Resources::SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    for (auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

bool Resources::Mount(const fs::path& assetsRoot) {
    std::error_code ec;
    if (!fs::is_directory(assetsRoot, ec)) {
        Log::Error("The assets folder " + assetsRoot.string() + " does not exist (build the content first)");
        return false;
    }
    // Made absolute so that a later change of working directory does not move the root.
    g_root = fs::absolute(assetsRoot, ec);
    TemplateCache().clear();
    if (!SearchPath::MountFolder(g_root)) return false;
    ContentLoader::SetTemplateSource([](const std::string& name) { return LoadTemplate(name); });
    ServeScenes();
    return true;
}

void Resources::ServeScenes() {
    // A nonzero id means the provider is installed; repeated calls from Mount or from bundles must
    // not add a second one.
    if (g_sceneProvider) return;
    // Scenes by name through the search path: an open bundle's scene first, then the folder's.
    g_sceneProvider = Runtime::Get().AddSceneProvider([](const std::string& name) -> std::optional<Runtime::SceneText> {
        if (!SafeRelative(name)) return std::nullopt;
        const std::string path = "scenes/" + name + ".json";
        std::string why;
        auto text = SearchPath::Read(path, &why);
        if (!text) {
            // `why` stays empty for a scene that is simply absent, so only a refused or failed
            // read is logged.
            if (!why.empty()) Log::Error(why);
            return std::nullopt;
        }
        return Runtime::SceneText{std::move(*text), SearchPath::Origin(path)};
    });
}

const fs::path& Resources::root() { return g_root; }

std::optional<std::string> Resources::ReadFile(const fs::path& file) {
    std::error_code ec;
    // Some systems let a directory be opened as a stream, so it is ruled out first.
    if (fs::is_directory(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Straight into a string of the file's size: a stream buffer would grow by doubling and then
    // be copied, three times a 5 MB font at once.
    const std::uintmax_t size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
    std::string bytes;
    if (!ec && size > 0) {
        bytes.resize(size_t(size));
        in.read(bytes.data(), std::streamsize(size));
        // If the file shrank after its size was taken, the string is cut to what arrived; the
        // short read also puts the stream in a failed state, which skips the block below.
        bytes.resize(size_t(in.gcount()));
    }
    // Whatever the size did not say: a file that grew meanwhile, or one of the system's own
    // files, which all say they are empty.
    if (in) {
        std::ostringstream rest;
        rest << in.rdbuf();
        bytes += rest.str();
    }
    return bytes;
}

std::optional<fs::path> Resources::Locate(const std::string& path, std::initializer_list<const char*> exts) {
    // Without a mounted root the path would resolve against the working directory.
    if (g_root.empty() || !SafeRelative(path)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : exts) {
        fs::path file = resourceFolder() / (path + ext);
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<Resources::File> Resources::Read(const std::string& path, std::initializer_list<const char*> exts) {
    auto found = FindResource(path, exts);
    if (!found) return std::nullopt;
    std::string why;
    auto bytes = SearchPath::Read(*found, &why);
    if (!bytes) {
        if (!why.empty()) Log::Error(why);
        return std::nullopt;
    }
    return File{std::move(*bytes), SearchPath::Origin(*found)};
}

std::optional<Resources::Stream> Resources::Open(const std::string& path, std::initializer_list<const char*> exts) {
    const char* ext = "";
    auto found = FindResource(path, exts, &ext);
    if (!found) return std::nullopt;
    std::string why;
    auto reader = SearchPath::Open(*found, &why);
    if (!reader) {
        if (!why.empty()) Log::Error(why);
        return std::nullopt;
    }
    return Stream{std::move(reader), SearchPath::Origin(*found), ext};
}

bool Resources::Exists(const std::string& path, std::initializer_list<const char*> exts) {
    return FindResource(path, exts).has_value();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Read(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    return std::move(file->bytes);
}

TemplatePtr Resources::LoadTemplate(const std::string& path) {
    auto& cache = TemplateCache();
    // A bundle opened or unloaded since: the same path may now be another file.
    if (g_templateGeneration != SearchPath::generation()) {
        // Only the map's references go; templates held elsewhere stay alive as they were, and
        // later loads build new ones.
        cache.clear();
        g_templateGeneration = SearchPath::generation();
    }
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto file = Read(path, {".json"});
    if (!file) return nullptr;
    auto doc = ContentLoader::Parse(file->bytes, file->origin);
    if (!doc) return nullptr;
    auto tpl = std::make_shared<Template>(Template{path, file->origin, std::move(*doc)});
    // Only successes are stored, so a missing or malformed file is looked up and parsed again on
    // the next call.
    cache[path] = tpl;
    return tpl;
}

std::optional<std::string> Resources::SceneText(const std::string& sceneName) {
    if (!SafeRelative(sceneName)) return std::nullopt;
    return SearchPath::Read("scenes/" + sceneName + ".json");
}

int Resources::ReleaseUnused() {
    int n = DropUnreferenced(TemplateCache());
    for (auto& [name, release] : Caches()) n += release();
    return n;
}

size_t Resources::cachedCount() { return TemplateCache().size(); }

// The constant result lets a caller register from the initializer of a global, as the audio clip
// cache does.
bool Resources::AddCache(std::string name, std::function<int()> releaseUnused) {
    Caches().emplace_back(std::move(name), std::move(releaseUnused));
    return true;
}


}  // namespace engine
