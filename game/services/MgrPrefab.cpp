/*
 * Turns a template name into a placed object, a sprite or the bare template, and destroys objects
 * again. Each loading call asks SourceOf where to look; the bundle branch starts a sequence on
 * this component whose lambda runs later, so it captures its values by copy, while the folder
 * branch finishes within the call. Use must have run first, or SourceOf logs an error and the call
 * does nothing. Bundle requests pass true for autoUnload, so the bundle is closed once the handler
 * has returned. Both unload calls meet in UnloadLater and end in UnloadNow.
 */
#include "game/services/MgrPrefab.h"

#include "engine/assets/Download.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/seq/Seq.h"
#include "game/app/App.h"
#include "game/app/Log.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrTool.h"

namespace game {
ENGINE_REGISTER_COMPONENT(MgrPrefab);

namespace {
// The sprite a template's own sprite renderer shows, read from the template without
// building it (nothing of it wakes up).
engine::SpritePtr TemplateSprite(const engine::Template& tpl) {
    const auto& comps = tpl.data.is_object() ? tpl.data.find("components") : tpl.data.end();
    // The object test is repeated so that a template that is not an object returns before the
    // iterator is looked at.
    if (!tpl.data.is_object() || comps == tpl.data.end() || !comps->is_array()) return nullptr;
    for (const auto& c : *comps)
        if (c.is_object() && c.value("type", std::string()) == engine::SpriteRenderer::kTypeName) {
            auto s = c.find("sprite");
            // The first sprite renderer decides: if it names no sprite the result is null, and
            // later components are not tried.
            if (s == c.end() || !s->is_string() || s->get<std::string>().empty()) return nullptr;
            return engine::Sprites::Load(s->get<std::string>());
        }
    return nullptr;
}

engine::Seq ReleaseNextFrame() {
    // The destroyed object goes at the end of this frame, and with it what it held.
    co_await engine::NextFrame{};
    engine::Resources::ReleaseUnused();
}
}  // namespace

std::string MgrPrefab::BundleName(const std::string& name) {
    // "a b" is escaped to "a%20b" and becomes "a20b". With the "%" gone, the escaping in
    // MgrBundle::BundleFileUrl finds nothing more to change.
    std::string escaped = engine::Download::Escape(name);
    std::erase(escaped, '%');
    return escaped;
}

void MgrPrefab::Use(App& config, MgrTool& tool, MgrResource& resources, MgrBundle& bundles) {
    config_ = &config;
    tool_ = &tool;
    resources_ = &resources;
    bundles_ = &bundles;
}

MgrPrefab::Source MgrPrefab::SourceOf(PrefabFrom from) const {
    // All three are required whatever `from` says, even for a plain folder request. The tool is
    // not tested here, as only delayed unloading needs it.
    if (!config_ || !resources_ || !bundles_) {
        LogError("MgrPrefab: no configuration, MgrResource or MgrBundle yet (the root hands them over)");
        return Source::None;
    }
    switch (from) {
        case PrefabFrom::Bundle: return Source::Bundle;
        case PrefabFrom::Resources: return Source::Folder;
        // Only AssetType::Bundle selects bundles; every other setting means the resource folder.
        case PrefabFrom::Auto: return config_->_AssetType == AssetType::Bundle ? Source::Bundle : Source::Folder;
    }
    return Source::None;
}

// Position comes after any reparenting, so reparenting cannot disturb it. With an unrotated,
// unscaled parent at x = 10, a pos of x = 2 ends at world x = 12; without a parent it ends at 2.
void MgrPrefab::Place(engine::GameObject* go, engine::GameObject* parent, engine::Vec3 pos) {
    if (parent) {
        if (go->parent() != parent) go->SetParent(parent, false);
        go->transform().SetLocalPosition(pos);
    } else {
        go->transform().SetPosition(pos);
    }
}

void MgrPrefab::Create(engine::GameObject* parent, const std::string& name, engine::Vec3 localPos, Handle handle,
                       PrefabFrom from) {
    switch (SourceOf(from)) {
        case Source::Bundle: {
            engine::Ref<engine::GameObject> parentRef(parent);
            // An empty Ref alone cannot tell "no parent was asked for" from "the parent has been
            // destroyed since". The flag keeps them apart: the first still creates a root object,
            // the second creates nothing.
            bool hadParent = parent != nullptr;
            StartSequence(bundles_->IE_LoadAsset<const engine::Template>(
                BundleName(name), name,
                [parentRef, hadParent, localPos, handle](engine::TemplatePtr tpl) {
                    // A parent that went away meanwhile takes nothing with it.
                    if (hadParent && !parentRef) return;
                    engine::GameObject* go = engine::ContentLoader::Instantiate(*tpl, parentRef.get());
                    if (!go) return;
                    // Placed before the handler runs, so the handler sees the final position and
                    // may still change it.
                    Place(go, parentRef.get(), localPos);
                    if (handle) handle(go);
                },
                true));
            break;
        }
        case Source::Folder: {
            auto tpl = resources_->Load<TemplateAsset>(name, ResourceRoot::PrefabRoot);
            if (!tpl) {
                LogError(std::string("Template '") + MgrResource::Prefix(ResourceRoot::PrefabRoot) + name +
                         "' is not in the resource folder");
                return;
            }
            engine::GameObject* go = engine::ContentLoader::Instantiate(*tpl, parent);
            if (!go) return;
            Place(go, parent, localPos);
            if (handle) handle(go);
            break;
        }
        case Source::None: break;
    }
}

void MgrPrefab::Create(engine::GameObject* parent, const std::string& name, Handle handle, PrefabFrom from) {
    Create(parent, name, engine::Vec3{0, 0, 0}, std::move(handle), from);
}

void MgrPrefab::Create(const std::string& name, engine::Vec3 pos, Handle handle, PrefabFrom from) {
    // The null parent makes Place treat pos as a world position.
    Create(nullptr, name, pos, std::move(handle), from);
}

// A bundle template is only read, through TemplateSprite, and a null sprite is not handed over. A
// folder template is built for a moment, and its object is gone before this call returns.
void MgrPrefab::CreateSprite(const std::string& name, SpriteHandle handle, PrefabFrom from) {
    switch (SourceOf(from)) {
        case Source::Bundle:
            StartSequence(bundles_->IE_LoadAsset<const engine::Template>(
                BundleName(name), name,
                [handle](engine::TemplatePtr tpl) {
                    if (!handle) return;
                    if (auto sprite = TemplateSprite(*tpl)) handle(sprite);
                },
                true));
            break;
        case Source::Folder: {
            auto tpl = resources_->Load<TemplateAsset>(name, ResourceRoot::PrefabRoot);
            if (!tpl) return;
            engine::GameObject* go = engine::ContentLoader::Instantiate(*tpl, nullptr);
            if (!go) return;
            go->SetActive(false);
            auto* renderer = go->GetComponent<engine::SpriteRenderer>();
            // The sprite is taken while the renderer still exists, since the next line destroys
            // it. The handler must not keep the object's renderer in mind, only the sprite, which
            // is passed on without a null test.
            if (handle && renderer) handle(renderer->sprite());
            engine::GameObject::DestroyImmediate(go);
            break;
        }
        case Source::None: break;
    }
}

void MgrPrefab::PreLoad(const std::string& name, TemplateHandle handle, PrefabFrom from) {
    switch (SourceOf(from)) {
        case Source::Bundle:
            StartSequence(bundles_->IE_LoadAsset<const engine::Template>(
                BundleName(name), name,
                [handle](engine::TemplatePtr tpl) {
                    if (handle) handle(tpl);
                },
                true));
            break;
        case Source::Folder:
            // The result of Load goes on untested, so a missing template reaches the handler as
            // null here, whereas the bundle branch does not call it at all.
            if (handle) handle(resources_->Load<TemplateAsset>(name, ResourceRoot::PrefabRoot));
            break;
        case Source::None: break;
    }
}

// `go` may be empty, if the object was destroyed during the delay; the release of unused assets
// still runs.
void MgrPrefab::UnloadNow(engine::Ref<engine::GameObject> go, bool immediate) {
    if (immediate) {
        if (go) engine::GameObject::DestroyImmediate(go.get());
        engine::Resources::ReleaseUnused();
    } else {
        if (go) engine::GameObject::Destroy(go.get());
        // Destroy takes effect only at the end of the frame, so a release made right here would
        // still find the object's assets in use.
        StartSequence(ReleaseNextFrame());
    }
}

void MgrPrefab::UnloadLater(engine::GameObject* go, double delay, bool immediate) {
    // The delayed call holds this Ref instead of the plain pointer, so an object destroyed in the
    // meantime reads as null rather than dangling.
    engine::Ref<engine::GameObject> ref(go);
    // Without the delayed calls (not handed over yet) the object goes now rather than never.
    if (delay == 0 || !tool_) return UnloadNow(ref, immediate);
    // A delay of 2 calls UnloadNow through the tool after 2 seconds. Any delay other than exactly
    // 0 takes this way.
    tool_->YieldMethod(*this, float(delay), [this, ref, immediate] { UnloadNow(ref, immediate); });
}

void MgrPrefab::Unload(engine::GameObject* go, double delay) { UnloadLater(go, delay, false); }

void MgrPrefab::UnloadImmediate(engine::GameObject* go, double delay) { UnloadLater(go, delay, true); }

}  // namespace game
