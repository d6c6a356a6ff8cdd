/*
 * Loads material descriptions from JSON and shares one object per name. Load looks in the cache
 * first, then reads and checks the file field by field, storing the result once every field has
 * passed. The cache belongs to one resource root and is emptied when Load sees that the root has
 * changed. ReleaseUnused drops the entries nobody outside the cache holds.
 */
#include "engine/render/Material.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::map<std::string, MaterialPtr>& Cache() {
    static std::map<std::string, MaterialPtr> cache;
    return cache;
}
std::filesystem::path& CachedRoot() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

// The list is built once and not changed afterwards, so the pointers Find returns, which materials
// keep, stay valid.
const std::vector<Shader>& Shader::All() {
    static const std::vector<Shader> all = {
        {"Sprites/Default", BlendMode::Alpha},          {"Unlit/Transparent", BlendMode::Alpha},
        {"Unlit/Texture", BlendMode::Alpha},            {"Particles/Alpha Blended", BlendMode::Alpha},
        {"Particles/Additive", BlendMode::Additive},    {"Sprites/Additive", BlendMode::Additive},
        {"Sprites/Multiply", BlendMode::Multiply},      {"Particles/Multiply", BlendMode::Multiply},
    };
    return all;
}

const Shader* Shader::Find(const std::string& name) {
    for (auto& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

MaterialPtr Material::Load(const std::string& name) {
    // The same name may mean another file under a new root. Materials still held elsewhere survive
    // the clearing through their own references.
    if (CachedRoot() != Resources::root()) {
        Cache().clear();
        CachedRoot() = Resources::root();
    }
    auto& cache = Cache();
    // Callers share this object, so changing its colour or sprite shows wherever the material is
    // used.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto file = Resources::Locate("Materials/" + name, {".json"});
    // Failures are not cached: another Load of the name tries the file again and logs again.
    if (!file) {
        Log::Error("There is no material 'Materials/" + name + ".json' in the resource folder");
        return nullptr;
    }
    auto text = Resources::ReadFile(*file);
    // An unreadable file becomes a null value and ends in the same error as JSON that is not an
    // object.
    auto j = text ? ParseJson(*text) : nlohmann::json();
    if (!j.is_object()) {
        Log::Error(file->string() + ": not a JSON object");
        return nullptr;
    }
    // Returns an empty pointer so that a failed check can log and leave Load in one statement.
    auto bad = [&](const char* field, const std::string& why) {
        Log::Error(file->string() + ": " + field + ": " + why);
        return MaterialPtr();
    };
    auto m = std::make_shared<Material>();
    m->name = name;
    if (auto it = j.find("shader"); it != j.end()) {
        if (!it->is_string()) return bad("shader", "expected a shader name, found " + it->dump());
        m->shader = Shader::Find(it->get<std::string>());
        if (!m->shader) {
            std::string known;
            for (auto& s : Shader::All()) known += (known.empty() ? "" : ", ") + s.name;
            return bad("shader", "unknown shader '" + it->get<std::string>() + "' (the shaders are " + known + ")");
        }
    }
    // An explicit null means no sprite here, while a null "shader" is an error.
    if (auto it = j.find("sprite"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return bad("sprite", "expected a sprite name, found " + it->dump());
        m->sprite = Sprites::TryLoad(it->get<std::string>());
        if (!m->sprite) return bad("sprite", "there is no sprite '" + it->get<std::string>() + "'");
    }
    if (auto it = j.find("color"); it != j.end()) {
        bool ok = false;
        if (it->is_string()) {
            ok = Color::FromHex(it->get<std::string>().c_str(), m->color);
        } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
            ok = true;
            // Alpha starts at 1 for three-number colours: [1, 0.5, 0] gives (1, 0.5, 0, 1). One
            // entry that is not a number rejects the whole colour.
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < it->size(); ++i) {
                if (!(*it)[i].is_number()) ok = false;
                else c[i] = (*it)[i].get<float>();
            }
            if (ok) m->color = Color(c[0], c[1], c[2], c[3]);
        }
        if (!ok) return bad("color", "expected \"#RRGGBB[AA]\" or [r, g, b(, a)], found " + it->dump());
    }
    cache[name] = m;
    return m;
}

int Material::ReleaseUnused() {
    int n = 0;
    for (auto it = Cache().begin(); it != Cache().end();) {
        // A count of 1 means the cache holds the last reference. Erasing also lets go of the
        // material's sprite, and the next Load of that name reads the file again.
        if (it->second.use_count() == 1) {
            it = Cache().erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

size_t Material::cachedCount() { return Cache().size(); }

}  // namespace engine
