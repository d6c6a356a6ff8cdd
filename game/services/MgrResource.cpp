/*
 * Turns an asset name and a folder kind into a path, then hands the path to the engine loader that
 * fits. Both forms of Load begin with PathOf, so a rejected name never reaches a loader. The
 * untyped Load picks its loader by folder, or tries several in turn where a folder may hold
 * different kinds. Failures come back as empty results, and JsonRead builds on the typed Load.
 */
#include "game/services/MgrResource.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/skeleton/SkeletonCache.h"
#include "game/app/Log.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrResource);

// "" and nullptr differ here: Root has a valid, empty prefix, while nullptr marks a number outside
// the enum, which PathOf turns into no path.
const char* MgrResource::Prefix(ResourceRoot type) {
    switch (type) {
        case ResourceRoot::Root: return "";
        case ResourceRoot::JsonRoot: return "Jsons/";
        case ResourceRoot::PrefabRoot: return "Prefabs/";
        case ResourceRoot::AnimationRoot: return "Animations/";
        case ResourceRoot::TextureRoot: return "Textures/";
        case ResourceRoot::AudioRoot: return "Audios/";
    }
    return nullptr;
}

std::optional<std::string> MgrResource::PathOf(const std::string& objectName, ResourceRoot type) {
    const char* prefix = Prefix(type);
    // The null test also protects the line below, since a std::string must not be built from
    // nullptr. The name "digits/1" with TextureRoot becomes "Textures/digits/1".
    if (!prefix || objectName.empty() || !engine::Resources::SafeRelative(objectName)) return std::nullopt;
    return std::string(prefix) + objectName;
}

std::shared_ptr<const engine::Template> MgrResource::LoadTemplate(const std::string& path) {
    return engine::Resources::LoadTemplate(path);
}

std::shared_ptr<const std::string> MgrResource::LoadText(const std::string& path) {
    auto text = engine::Resources::LoadText(path);
    if (!text) return nullptr;
    // A loaded but empty text is still a non-null pointer, so a caller that needs content has to
    // test for emptiness, as JsonRead does.
    return std::make_shared<const std::string>(std::move(*text));
}

engine::AudioClipPtr MgrResource::LoadClip(const std::string& path) { return engine::AudioClips::Load(path); }

engine::TexturePtr MgrResource::LoadTexture(const std::string& path) {
    // The texture cache names pictures below "Textures/".
    constexpr std::string_view prefix = "Textures/";
    // rfind with position 0 is a starts-with test. "Textures/digits/1" passes and reaches the
    // cache as "digits/1"; a Root path outside that folder gives nullptr.
    if (path.rfind(prefix, 0) != 0) return nullptr;
    return engine::Textures::TryLoad(path.substr(prefix.size()));
}

engine::skeleton::SkeletonDataPtr MgrResource::LoadAnimation(const std::string& path) {
    if (path.rfind("Animations/", 0) != 0 || !engine::Resources::Locate(path, {".json"})) return nullptr;  // missing: no message
    std::string error;
    auto data = engine::skeleton::SkeletonCache::Load(path, error);
    if (!data) engine::Log::Error(error);  // present but broken: a content fault to name
    return data;
}

std::optional<engine::Asset> MgrResource::Load(const std::string& objectName, ResourceRoot type) {
    auto path = PathOf(objectName, type);
    if (!path) return std::nullopt;
    // Level files are texts, not templates, though both are JSON.
    if (type == ResourceRoot::JsonRoot) {
        // typeid ignores the const of TextAsset, so the tag equals that of std::string. The cast
        // only fits the pointer into the Asset: the string was created const and must not be
        // written through it.
        if (auto text = LoadText(*path)) return engine::Asset{objectName, typeid(TextAsset), std::const_pointer_cast<std::string>(text)};
        return std::nullopt;
    }
    if (type == ResourceRoot::TextureRoot) {
        if (auto tex = LoadTexture(*path)) return engine::Asset{objectName, typeid(engine::Texture), tex};
        return std::nullopt;
    }
    if (type == ResourceRoot::AnimationRoot) {
        if (auto skel = LoadAnimation(*path))
            return engine::Asset{objectName, typeid(AnimationAsset), std::const_pointer_cast<engine::skeleton::SkeletonData>(skel)};
        return std::nullopt;
    }
    // Root, PrefabRoot and AudioRoot arrive here. The first loader to succeed decides the type, so
    // a clip wins over a template of the same name, and text comes last.
    if (auto clip = LoadClip(*path)) return engine::Asset{objectName, typeid(engine::AudioClip), clip};
    if (auto tpl = LoadTemplate(*path))
        return engine::Asset{objectName, typeid(TemplateAsset), std::const_pointer_cast<engine::Template>(tpl)};
    if (auto text = LoadText(*path)) return engine::Asset{objectName, typeid(TextAsset), std::const_pointer_cast<std::string>(text)};
    return std::nullopt;
}

std::optional<std::string> MgrResource::JsonRead(const std::string& name) {
    auto text = Load<TextAsset>(name, ResourceRoot::JsonRoot);
    if (!text || text->empty()) {
        LogWarning("this is jsons is null !");
        return std::nullopt;
    }
    return *text;
}

}  // namespace game
