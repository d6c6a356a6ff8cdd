#pragma once
// The base of everything that draws in the world: sprites, texts, lines, meshes, particles,
// and renderers of other modules (skeletons).
//
// Draw order, within one camera: sorting layer, then sorting order, then depth (farther from
// the camera first, i.e. larger z first), then creation (older first).
//
// Visibility: after LateUpdate, every frame, each renderer's world bounds are tested against
// the view of every enabled camera whose culling mask holds the renderer's layer. A renderer
// that comes into view of any camera raises becameVisible (and OnBecameVisible); one that is
// in view of none any more, or is disabled or deactivated, raises becameInvisible. A destroyed
// renderer raises nothing.
//
// Writing a renderer in another module: derive from Renderer, return the world rectangle you
// cover from WorldBounds, and emit triangles in Draw through the DrawContext (see
// engine/render/DrawContext.h); read the shared fields with ReadRendererFields.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;
class DrawContext;
class Fields;
class Material;
struct Sprite;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    // Sorting layer by name (see SortingLayers); false (unchanged) for an unknown name.
    bool SetSortingLayer(const std::string& name);
    const std::string& sortingLayerName() const;
    int sortingLayerRank() const { return sortingLayer_; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Culling layer 0-31: a camera draws the renderer when its culling mask has this bit.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    // The material named in the content (or set), shared with every renderer using it; nullptr
    // for none. Its picture, tint and shader apply where the renderer has none of its own.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // In view of at least one camera (as of the last visibility pass).
    bool isVisible() const { return visible_; }
    Event<>& becameVisible() { return becameVisible_; }
    Event<>& becameInvisible() { return becameInvisible_; }

    // The world rectangle this renderer draws into; false when it draws nothing at all
    // (no sprite, empty text, no points), which keeps it invisible.
    virtual bool WorldBounds(Rect& out) const = 0;
    // Emits the renderer's triangles for one camera. Called only while active, enabled and
    // in that camera's view.
    virtual void Draw(DrawContext& ctx) = 0;

    // Creation order, the last tie-breaker of the draw order.
    std::uint64_t serial() const { return serial_; }

protected:
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // Fields every renderer reads: "enabled", "sortingLayer" (name), "sortingOrder", "layer",
    // "material" (name under Materials/).
    void ReadRendererFields(Fields& f);
    // What to draw with, the material filling in: the renderer's own sprite or the material's,
    // its own blend unless that is the plain default and the material has a shader, its colour
    // times the material's.
    const Sprite* SpriteOrMaterial(const std::shared_ptr<const Sprite>& own) const;
    BlendMode BlendOrMaterial(BlendMode own) const;
    Color TintWithMaterial(const Color& own) const;

private:
    friend class RenderWorld;
    void SetVisible(bool v);

    int sortingLayer_;
    int sortingOrder_ = 0;
    int layer_ = 0;
    bool visible_ = false;
    std::uint32_t cameraMask_ = 0;  // which cameras (by index in the last pass) see it
    std::uint32_t worldIndex_ = 0;
    std::uint64_t serial_;
    Event<> becameVisible_, becameInvisible_;
    std::shared_ptr<Material> material_;
};

// An object's place in the draw order, for questions like "which object at this point is on
// top": its renderer's sorting layer, then its sorting order (an object without a renderer
// counts as layer "Default", order 0). Always true. Physics ranks point hits with it through
// Physics2D::SetDrawOrderSource; engine/platform/DrawOrder.cpp puts the two together.
bool RendererDrawOrder(const GameObject& go, double& order);

}  // namespace engine
