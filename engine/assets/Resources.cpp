#include "engine/assets/Resources.h"

#include <fstream>
#include <map>
#include <vector>
#include <sstream>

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
std::vector<std::pair<std::string, std::function<int()>>>& Caches() {
    static std::vector<std::pair<std::string, std::function<int()>>> caches;
    return caches;
}
struct Sources {
    std::vector<std::pair<int, Resources::TemplateSource>> list;  // latest first
    int nextId = 1;
};
Sources& TemplateSources() {
    static Sources s;
    return s;
}
}  // namespace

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
    g_root = fs::absolute(assetsRoot, ec);
    TemplateCache().clear();
    ContentLoader::SetTemplateSource([](const std::string& name) { return LoadTemplate(name); });
    if (g_sceneProvider) Runtime::Get().RemoveSceneProvider(g_sceneProvider);
    g_sceneProvider = Runtime::Get().AddSceneProvider([](const std::string& name) -> std::optional<Runtime::SceneText> {
        if (!SafeRelative(name)) return std::nullopt;
        fs::path file = root() / "scenes" / (name + ".json");
        auto text = ReadFile(file);
        if (!text) return std::nullopt;
        return Runtime::SceneText{std::move(*text), file.string()};
    });
    return true;
}

const fs::path& Resources::root() { return g_root; }

std::optional<std::string> Resources::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<fs::path> Resources::Locate(const std::string& path, std::initializer_list<const char*> exts) {
    if (g_root.empty() || !SafeRelative(path)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : exts) {
        fs::path file = resourceFolder() / (path + ext);
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Locate(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

TemplatePtr Resources::LoadTemplate(const std::string& path) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // Copied: a source may be removed while it is asked (a bundle unloaded by a callback).
    auto sources = TemplateSources().list;
    for (auto& [id, source] : sources)
        if (TemplatePtr tpl = source(path)) {
            cache[path] = tpl;
            return tpl;
        }
    auto file = Locate(path, {".json"});
    if (!file) return nullptr;
    auto text = ReadFile(*file);
    if (!text) return nullptr;
    auto doc = ContentLoader::Parse(*text, file->string());
    if (!doc) return nullptr;
    auto tpl = std::make_shared<Template>(Template{path, file->string(), std::move(*doc)});
    cache[path] = tpl;
    return tpl;
}

std::optional<std::string> Resources::SceneText(const std::string& sceneName) {
    if (!SafeRelative(sceneName)) return std::nullopt;
    return ReadFile(root() / "scenes" / (sceneName + ".json"));
}

int Resources::ReleaseUnused() {
    int n = DropUnreferenced(TemplateCache());
    for (auto& [name, release] : Caches()) n += release();
    return n;
}

size_t Resources::cachedCount() { return TemplateCache().size(); }

bool Resources::AddCache(std::string name, std::function<int()> releaseUnused) {
    Caches().emplace_back(std::move(name), std::move(releaseUnused));
    return true;
}


int Resources::AddTemplateSource(TemplateSource source) {
    auto& s = TemplateSources();
    int id = s.nextId++;
    s.list.insert(s.list.begin(), {id, std::move(source)});
    return id;
}

void Resources::RemoveTemplateSource(int id) {
    std::erase_if(TemplateSources().list, [id](auto& e) { return e.first == id; });
}

}  // namespace engine
