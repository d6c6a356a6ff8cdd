/*
 * Finds sprites by name and shares one object per name through a cache. A name is looked up in the
 * cache, then as a picture of its own, then as a region of an atlas; placement fields from the
 * JSON beside it are laid over the defaults. The texture is prepared only after that, because it
 * needs the final pixels per unit. Release works from holder to held, sprites before textures, so
 * one call can free both.
 */
#include "engine/render/Sprite.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SharedCache.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace engine {

namespace {
using nlohmann::json;

std::map<std::string, SpritePtr>& Cache() {
    static std::map<std::string, SpritePtr> cache;
    return cache;
}

// Reads pivot / ppu / border from a sidecar or atlas entry. A bad field is reported with the
// file and the field, and its default is kept: a sprite in the wrong place beats no sprite.
void ReadPlacement(const json& j, const std::string& origin, const std::string& prefix, Sprite& s) {
    auto bad = [&](const char* field, const std::string& why) {
        Log::Error(origin + ": " + prefix + field + ": " + why);
    };
    if (auto it = j.find("pivot"); it != j.end()) {
        // The fractions are not limited to 0..1, so a pivot may lie outside the picture.
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            s.pivot = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        else
            bad("pivot", "expected [x, y], found " + it->dump());
    }
    if (auto it = j.find("ppu"); it != j.end()) {
        // Zero has to be refused because Sprite::size() divides by this value.
        if (it->is_number() && it->get<double>() > 0)
            s.pixelsPerUnit = it->get<float>();
        else
            bad("ppu", "expected a number of pixels per unit above 0, found " + it->dump());
    }
    if (auto it = j.find("border"); it != j.end()) {
        // All four entries are checked before any is stored, so one bad entry leaves the whole
        // border at its default. Zero edges are accepted, negative ones are not.
        bool ok = it->is_array() && it->size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = (*it)[i].is_number() && (*it)[i].get<double>() >= 0;
        if (ok)
            for (size_t i = 0; i < 4; ++i) s.border[i] = (*it)[i].get<float>();
        else
            bad("border", "expected [left, top, right, bottom] in pixels, found " + it->dump());
    }
}

// A side file read through the asset search path (a bundle's or the folder's).
std::optional<json> ReadJson(const Resources::File& file) {
    json j = ParseJson(file.bytes);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(file.origin + ": not a JSON object");
        return std::nullopt;
    }
    return j;
}

SpritePtr FromPicture(const std::string& name, TexturePtr tex) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    s->w = tex->width();
    s->h = tex->height();
    // The sidecar is optional. One that is not a JSON object is logged, and the sprite still loads
    // with the default placement.
    if (auto side = Resources::Read("Textures/" + name, {".sprite.json"})) {
        if (auto j = ReadJson(*side)) ReadPlacement(*j, side->origin, "", *s);
    }
    return s;
}

// "a/b/c" → atlas "a/b", region "c".
SpritePtr FromAtlas(const std::string& name, bool report) {
    size_t slash = name.rfind('/');
    // Both halves must be non-empty: "sun", "/sun" and "title/" cannot name an atlas region and
    // return null without an error.
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) return nullptr;
    std::string atlas = name.substr(0, slash), region = name.substr(slash + 1);
    auto file = Resources::Read("Textures/" + atlas, {".atlas.json"});
    if (!file) return nullptr;
    auto j = ReadJson(*file);
    if (!j) return nullptr;
    // The atlas's own name is the texture name unless the file gives "texture", which lets an
    // atlas use a picture stored under another name.
    std::string texName = atlas;
    if (auto it = j->find("texture"); it != j->end()) {
        if (!it->is_string()) {
            Log::Error(file->origin + ": texture: expected a texture name, found " + it->dump());
            return nullptr;
        }
        texName = it->get<std::string>();
    }
    auto sprites = j->find("sprites");
    if (sprites == j->end() || !sprites->is_object()) {
        Log::Error(file->origin + ": sprites: expected {\"name\": {\"rect\": [x, y, w, h]}, ...}");
        return nullptr;
    }
    auto entry = sprites->find(region);
    if (entry == sprites->end()) {
        // Only this message depends on `report`. Faults in the atlas file itself are logged even
        // for a quiet lookup.
        if (report) Log::Error(file->origin + ": the atlas has no sprite '" + region + "'");
        return nullptr;
    }
    TexturePtr tex = Textures::TryLoad(texName, 0);
    if (!tex) tex = Textures::Load(texName);  // says why
    if (!tex) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    std::string field = "sprites." + region + ".";
    if (auto r = entry->find("rect"); r != entry->end() && r->is_array() && r->size() == 4 && (*r)[0].is_number_integer() &&
                                      (*r)[1].is_number_integer() && (*r)[2].is_number_integer() && (*r)[3].is_number_integer()) {
        s->x = (*r)[0].get<int>();
        s->y = (*r)[1].get<int>();
        s->w = (*r)[2].get<int>();
        s->h = (*r)[3].get<int>();
    } else {
        Log::Error(file->origin + ": " + field + "rect: expected [x, y, w, h] in whole pixels");
        return nullptr;
    }
    // A region may touch the far edge but not pass it: in a texture 128 wide, x 96 with w 32 fits
    // (128), while x 97 does not (129). Empty regions are refused too.
    if (s->x < 0 || s->y < 0 || s->w <= 0 || s->h <= 0 || s->x + s->w > tex->width() || s->y + s->h > tex->height()) {
        Log::Error(file->origin + ": " + field + "rect: [" + std::to_string(s->x) + ", " + std::to_string(s->y) + ", " +
                   std::to_string(s->w) + ", " + std::to_string(s->h) + "] does not fit the " + std::to_string(tex->width()) +
                   "x" + std::to_string(tex->height()) + " texture");
        return nullptr;
    }
    // The atlas-wide density goes in first so that the entry can override it: 100 at the top and
    // 50 in the entry ends as 50. It is wrapped in an object to go through the same check as any
    // other "ppu".
    if (auto p = j->find("ppu"); p != j->end()) ReadPlacement(json{{"ppu", *p}}, file->origin, "", *s);
    ReadPlacement(*entry, file->origin, field, *s);
    return s;
}

SpritePtr Find(const std::string& name, bool report) {
    ForgetIfRemounted();
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Checked before any file is read, since the name becomes part of a path. Names already in the
    // cache passed this check when they were first loaded.
    if (!Resources::SafeRelative(name)) {
        if (report) Log::Error("The sprite name '" + name + "' is not a plain path under Textures/");
        return nullptr;
    }
    SpritePtr s;
    // A picture wins over an atlas region of the same name; the atlas is tried only when no
    // picture loads.
    if (TexturePtr tex = Textures::TryLoad(name, 0))
        s = FromPicture(name, tex);
    else
        s = FromAtlas(name, report);
    if (!s) {
        // Whether the PNG exists separates a missing sprite from an unreadable one. If the atlas
        // already logged its own reason, this adds a line that names the sprite.
        if (report && !Resources::Exists("Textures/" + name, {".png"}))
            Log::Error("There is no sprite '" + name + "' (no Textures/" + name + ".png in the resource folder, nor an atlas holding it)");
        else if (report)
            Log::Error("The sprite '" + name + "' cannot be read: Textures/" + name + ".png is not a PNG picture");
        return nullptr;
    }
    // Decoded at the density the sidecar gives, the one drawing reads (soft art at half density
    // is not decoded twice).
    s->texture->Prepare(s->pixelsPerUnit);
    // Only successes are stored, so a name that failed is searched for again on the next call.
    cache[name] = s;
    return s;
}
}  // namespace

// One call of Resources::ReleaseUnused (after a scene has loaded) also frees pictures. Materials
// hold sprites, so they go first and their pictures in the same call.
[[maybe_unused]] static const bool kJoinedRelease = Resources::AddCache("materials, sprites and textures", [] {
    int n = Material::ReleaseUnused();
    return n + Sprites::ReleaseUnused();
});

SpritePtr Sprites::Load(const std::string& name) { return Find(name, true); }
SpritePtr Sprites::TryLoad(const std::string& name) { return Find(name, false); }

// The result is not put in the cache, so each call makes a separate sprite, and it lives as long
// as its holders keep it.
SpritePtr Sprites::FromTexture(TexturePtr texture, Vec2 pivot, float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = texture->name();
    s->w = texture->width();
    s->h = texture->height();
    // Moved last, because the name and size above are read through this pointer and it is null
    // afterwards.
    s->texture = std::move(texture);
    s->pivot = pivot;
    // Zero, negative and NaN all fail the comparison and become 100, which keeps size() from
    // dividing by zero.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

bool Sprites::Assign(SpritePtr& slot, const std::string& name) {
    if (name.empty()) {
        slot.reset();
        return true;
    }
    // Loaded into a local first, so a failure leaves the sprite in `slot` as it was.
    SpritePtr s = Load(name);
    if (!s) return false;
    slot = std::move(s);
    return true;
}

int Sprites::ReleaseUnused() {
    // Sprites go first because each one holds a reference to its texture, which would otherwise
    // still count as used.
    int n = DropUnreferenced(Cache());
    return n + Textures::ReleaseUnused();
}

size_t Sprites::cachedCount() { return Cache().size(); }

void Sprites::Clear() {
    // Sprites already handed out stay valid through their shared pointers, but loading the same
    // name again gives a different object.
    Cache().clear();
    Textures::Clear();
}

}  // namespace engine
