/*
 * Holds what all renderers share: registration with RenderWorld for the object's lifetime, the
 * visibility switch that RenderWorld operates after its pass, the reading of common fields, and
 * the fallbacks to a material, which are there for derived classes to call while drawing.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SortingLayers.h"

namespace engine {

Renderer::Renderer() : sortingLayer_(SortingLayers::DefaultLayer()), serial_(RenderWorld::NextSerial()) {
    RenderWorld::Add(this);
}

Renderer::~Renderer() { RenderWorld::Remove(this); }

bool RendererDrawOrder(const GameObject& go, double& order) {
    const Renderer* r = go.GetComponent<Renderer>();
    if (!r) {
        order = double(SortingLayers::DefaultLayer()) * 65536.0;
        return true;
    }
    // Sorting layer first, then sorting order within it.
    order = double(r->sortingLayerRank()) * 65536.0 + Clamp(float(r->sortingOrder()), -32767, 32767);
    return true;
}

bool Renderer::SetSortingLayer(const std::string& name) {
    int rank = SortingLayers::Find(name);
    if (rank < 0) return false;
    sortingLayer_ = rank;
    return true;
}

const std::string& Renderer::sortingLayerName() const { return SortingLayers::NameOf(sortingLayer_); }

void Renderer::SetVisible(bool v) {
    if (visible_ == v) return;
    // Set before the hook and the event, so handlers that ask isVisible() get the new state.
    visible_ = v;
    if (v) {
        OnBecameVisible();
        becameVisible_.Raise();
    } else {
        OnBecameInvisible();
        becameInvisible_.Raise();
    }
}

void Renderer::ReadRendererFields(Fields& f) {
    bool en = enabled();
    if (f.Read("enabled", en)) SetEnabled(en);
    std::string layerName;
    if (f.Read("sortingLayer", layerName) && !SetSortingLayer(layerName)) {
        std::string known;
        for (auto& n : SortingLayers::Names()) known += (known.empty() ? "" : ", ") + n;
        f.Fail("sortingLayer", "unknown sorting layer '" + layerName + "' (the layers are " + known + ")");
    }
    f.Read("sortingOrder", sortingOrder_);
    if (const auto* m = RawJson(f, "material")) {
        // An explicit null clears the material, an absent key keeps it, and a wrong type is
        // reported with the old one kept. A failed Load leaves the renderer without a material.
        if (m->is_null()) {
            material_.reset();
        } else if (!m->is_string()) {
            f.Fail("material", "expected a material name, found " + m->dump());
        } else {
            material_ = Material::Load(m->get<std::string>());
            if (!material_) f.Fail("material", "the material '" + m->get<std::string>() + "' cannot be used (see the line before)");
        }
    }
    int l = layer_;
    if (f.Read("layer", l)) {
        // Out of range is reported and the old layer kept, unlike SetLayer, which clamps.
        if (l < 0 || l > 31)
            f.Fail("layer", "expected a layer from 0 to 31, found " + std::to_string(l));
        else
            layer_ = l;
    }
}

const Sprite* Renderer::SpriteOrMaterial(const std::shared_ptr<const Sprite>& own) const {
    // The pointer is borrowed: it lasts only as long as the renderer's own sprite or the material
    // holds the picture.
    if (own) return own.get();
    return material_ ? material_->sprite.get() : nullptr;
}

BlendMode Renderer::BlendOrMaterial(BlendMode own) const {
    if (own != BlendMode::Alpha || !material_) return own;
    return material_->blend();
}

Color Renderer::TintWithMaterial(const Color& own) const { return material_ ? own * material_->color : own; }

}  // namespace engine
