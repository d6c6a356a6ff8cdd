#pragma once
// Scene objects from templates, taken from the resource folder or from an asset bundle
// (as `from` says, or the root's _AssetType for Auto), placed and handed to the caller.
//
// From the resource folder everything happens before Create returns, the handler included.
// From a bundle it happens later, when a sequence on this manager has read the template from
// the bundle "NAME" (escaped as in an address, then every "%" removed); a template that never
// arrives creates nothing and never calls the handler. Holds no state of its own.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/services/MgrResource.h"

namespace game {

class App;
class MgrBundle;
class MgrTool;

class MgrPrefab : public engine::Component {
    ENGINE_COMPONENT(MgrPrefab)

public:
    using Handle = std::function<void(engine::GameObject*)>;
    using SpriteHandle = std::function<void(engine::SpritePtr)>;
    using TemplateHandle = std::function<void(engine::TemplatePtr)>;

    // What this manager works through, handed over by the root once every manager exists:
    // the root's configuration (where templates come from), the delayed calls, the resource
    // folder and the bundles.
    void Use(App& config, MgrTool& tool, MgrResource& resources, MgrBundle& bundles);

    // The bundle that holds the asset `name`.
    static std::string BundleName(const std::string& name);

    // Under `parent` at `localPos`.
    void Create(engine::GameObject* parent, const std::string& name, engine::Vec3 localPos, Handle handle = {},
                PrefabFrom from = PrefabFrom::Auto);
    // Under `parent` at (0, 0, 0).
    void Create(engine::GameObject* parent, const std::string& name, Handle handle = {}, PrefabFrom from = PrefabFrom::Auto);
    // No parent, at the world position `pos`.
    void Create(const std::string& name, engine::Vec3 pos, Handle handle = {}, PrefabFrom from = PrefabFrom::Auto);

    // The sprite of the template's sprite renderer.
    void CreateSprite(const std::string& name, SpriteHandle handle, PrefabFrom from = PrefabFrom::Auto);
    // The template itself, nothing created.
    void PreLoad(const std::string& name, TemplateHandle handle, PrefabFrom from = PrefabFrom::Auto);

    // Destroys `go` (at the end of the frame; UnloadImmediate: at once) and then releases
    // assets nothing references any more; with a delay other than 0, after that many seconds.
    void Unload(engine::GameObject* go, double delay);
    void UnloadImmediate(engine::GameObject* go, double delay);

private:
    enum class Source { None, Folder, Bundle };
    // None (with an error) until the root handed the collaborators over.
    Source SourceOf(PrefabFrom from) const;
    static void Place(engine::GameObject* go, engine::GameObject* parent, engine::Vec3 pos);
    void UnloadNow(engine::Ref<engine::GameObject> go, bool immediate);
    void UnloadLater(engine::GameObject* go, double delay, bool immediate);

    engine::Ref<App> config_;
    engine::Ref<MgrTool> tool_;
    engine::Ref<MgrResource> resources_;
    engine::Ref<MgrBundle> bundles_;
};

}  // namespace game
