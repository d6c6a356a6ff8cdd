/*
 * Hands out skeletons by name as shared, read-only data, and reads a file again only when no one
 * holds the earlier result any more. A request goes to Find, which tries the cached entries, and
 * then to LoadUncached, which parses the file and settles attachment sizes and pivots from the
 * sprites. The parser calls back into Find for the base that a look extends, so bases go through
 * the same cache. One `loading` set travels through the whole request to catch looks that extend
 * each other.
 */
#include "engine/skeleton/SkeletonCache.h"

#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine::skeleton {

namespace {

constexpr const char* kFolder = "Animations/";

struct Cache {
    std::filesystem::path root;  // the resource folder the entries came from
    // Weak, so the cache itself keeps no skeleton alive; an expired entry is simply overwritten by
    // the next load of that name.
    std::map<std::string, std::weak_ptr<const SkeletonData>> entries;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

std::string ShortName(const std::string& name) {
    return name.rfind(kFolder, 0) == 0 ? name.substr(std::string(kFolder).size()) : name;
}

// Width, height and pivot from the sprite's sidecar; false with `why` when there is none.
bool SizeFromSprite(Attachment& a, std::string& why) {
    const std::string path = "Textures/" + a.sprite;
    auto file = Resources::Read(path, {".sprite.json"});
    if (!file) {
        why = "no sprite \"" + path + "\" (is the SVG in content/art/" + a.sprite + ".svg?)";
        return false;
    }
    try {
        auto j = ParseJson(file->bytes);
        if (j.is_discarded()) throw std::runtime_error("not valid JSON");
        const float ppu = j.value("ppu", 100.0f);
        const auto& size = j.at("size");
        if (ppu <= 0 || !size.is_array() || size.size() != 2) throw std::runtime_error("bad size");
        // Values given by the skeleton file win over the sidecar. Otherwise a size of [200, 100]
        // with a ppu of 100 gives 2 by 1 world units.
        if (!a.sized) {
            a.width = size[0].get<float>() / ppu;
            a.height = size[1].get<float>() / ppu;
            a.sized = a.width > 0 && a.height > 0;
        }
        if (!a.ownPivot)
            if (auto p = j.find("pivot"); p != j.end() && p->is_array() && p->size() == 2) a.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    } catch (const std::exception&) {
        why = file->origin + ": not a sprite sidecar ({\"pivot\": [x, y], \"ppu\": n, \"size\": [w, h]})";
        return false;
    }
    return true;
}

SkeletonDataPtr LoadUncached(const std::string& name, std::string& error, std::set<std::string>& loading);

SkeletonDataPtr Find(const std::string& name, std::string& error, std::set<std::string>& loading) {
    Cache& c = TheCache();
    // The same name may mean another file in another resource folder, so a change of root drops
    // every entry.
    if (c.root != Resources::root()) {
        c.entries.clear();
        c.root = Resources::root();
    }
    if (auto it = c.entries.find(name); it != c.entries.end())
        if (auto data = it->second.lock()) return data;
    auto data = LoadUncached(name, error, loading);
    // A failure is not stored, so the next request tries the file again.
    if (data) c.entries[name] = data;
    return data;
}

SkeletonDataPtr LoadUncached(const std::string& name, std::string& error, std::set<std::string>& loading) {
    const std::string path = kFolder + name;
    if (!Resources::SafeRelative(name)) {
        error = "\"" + name + "\" is not a plain skeleton name";
        return nullptr;
    }
    // Through the search path: an open bundle's skeleton first, then the folder's.
    auto file = Resources::Read(path, {".json"});
    if (!file) {
        error = "no skeleton file " + path + ".json in the resource folder";
        return nullptr;
    }
    // A name already in the set is still being parsed further up the call chain: with A extending
    // B and B extending A, the second visit to A ends here.
    if (!loading.insert(name).second) {
        error = file->origin + ": extends: the looks extend each other in a circle";
        return nullptr;
    }
    auto result = ParseSkeleton(file->bytes, name, file->origin,
                                [&](const std::string& base, std::string& why) { return Find(base, why, loading); });
    // Only names being parsed right now may stay in the set.
    loading.erase(name);
    if (!result.data) {
        error = result.error;
        return nullptr;
    }
    SkeletonData& d = *result.data;
    // A look copies its base's attachments already sized; only new ones need their sprite.
    std::string problems;
    for (auto& skin : d.skins)
        for (size_t s = 0; s < skin.attachments.size(); ++s)
            for (auto& a : skin.attachments[s]) {
                if (a.resolved) continue;
                std::string why;
                if (a.sized && a.ownPivot) a.resolved = true;
                else if (SizeFromSprite(a, why)) a.resolved = true;
                else if (problems.empty())
                    problems = d.origin + ": skins." + skin.name + "." + d.slots[s].name + "." + a.name + ".sprite: " + why;
            }
    // A missing picture leaves a part undrawn but the skeleton works: report it, go on.
    if (!problems.empty()) Log::Error(problems);
    return result.data;
}

}  // namespace

SkeletonDataPtr SkeletonCache::Load(const std::string& name, std::string& error) {
    std::set<std::string> loading;
    return Find(ShortName(name), error, loading);
}

SkeletonDataPtr SkeletonCache::Load(const std::string& name) {
    std::string error;
    auto data = Load(name, error);
    if (!data) Log::Error(error);
    return data;
}

// Skeletons still held elsewhere live on; the next Load reads the file anew and gives a separate
// copy.
void SkeletonCache::Clear() { TheCache().entries.clear(); }

}  // namespace engine::skeleton
