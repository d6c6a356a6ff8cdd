#pragma once
// Access to the packaged resource folder by name, one sub-folder per kind of asset.
// Holds no state of its own: the engine's caches share what was loaded.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Bundle.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/ContentLoader.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonData.h"

namespace game {

// The sub-folders of the resource folder.
enum class ResourceRoot : std::int32_t {
    Root = 0,           // top of the folder, e.g. the root template "App"
    JsonRoot = 1,       // "Jsons/": level files
    PrefabRoot = 2,     // "Prefabs/": object templates
    AnimationRoot = 3,  // "Animations/"
    TextureRoot = 4,    // "Textures/"
    AudioRoot = 5,      // "Audios/": sound clips
};

// Where MgrPrefab takes a template from.
enum class PrefabFrom : std::int32_t {
    Auto = 0,       // as the root's _AssetType says
    Resources = 1,  // always the resource folder
    Bundle = 2,     // always an asset bundle
};

// The asset types Load knows: templates, sound clips, text assets, textures and skeletons
// (the animation assets).
using TemplateAsset = const engine::Template;
using TextAsset = const std::string;
using AnimationAsset = const engine::skeleton::SkeletonData;

class MgrResource : public engine::Component {
    ENGINE_COMPONENT(MgrResource)

public:
    // The folder prefix of `type` ("Jsons/", ...); nullptr for a value outside 0-5.
    static const char* Prefix(ResourceRoot type);

    // The asset at the folder prefix of `type` + `objectName`, loaded now: a texture from
    // "Textures/", a skeleton from "Animations/", a text from "Jsons/"; elsewhere a sound clip,
    // a template or a text, whichever the folder holds under that name. Nothing for a missing
    // asset or a `type` outside 0-5 (and no message: callers decide whether that is a fault).
    std::optional<engine::Asset> Load(const std::string& objectName, ResourceRoot type);
    // The same as a given type: TemplateAsset, TextAsset, AnimationAsset, engine::AudioClip or
    // engine::Texture.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& objectName, ResourceRoot type);

    // The text of "Jsons/" + name; with the warning "this is jsons is null !" and nothing
    // when it is missing or empty.
    std::optional<std::string> JsonRead(const std::string& name);

private:
    static std::optional<std::string> PathOf(const std::string& objectName, ResourceRoot type);
    static std::shared_ptr<const engine::Template> LoadTemplate(const std::string& path);
    static std::shared_ptr<const std::string> LoadText(const std::string& path);
    static engine::AudioClipPtr LoadClip(const std::string& path);
    static engine::TexturePtr LoadTexture(const std::string& path);
    static engine::skeleton::SkeletonDataPtr LoadAnimation(const std::string& path);
};

template <typename T>
std::shared_ptr<T> MgrResource::Load(const std::string& objectName, ResourceRoot type) {
    auto path = PathOf(objectName, type);
    if (!path) return nullptr;
    if constexpr (std::is_same_v<T, TemplateAsset>) {
        return LoadTemplate(*path);
    } else if constexpr (std::is_same_v<T, TextAsset>) {
        return LoadText(*path);
    } else if constexpr (std::is_same_v<T, engine::AudioClip>) {
        return LoadClip(*path);
    } else if constexpr (std::is_same_v<T, engine::Texture>) {
        return LoadTexture(*path);
    } else if constexpr (std::is_same_v<T, AnimationAsset>) {
        return LoadAnimation(*path);
    } else {
        static_assert(sizeof(T) == 0, "MgrResource::Load knows templates, texts, sound clips, textures and skeletons");
    }
}

}  // namespace game
