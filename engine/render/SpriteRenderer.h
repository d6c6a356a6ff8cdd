#pragma once
// Draws one sprite at its object's transform.
//
// Content fields: "sprite" (name under Textures/, e.g. "title/sun"; null for none), "color"
// (tint with alpha), "flipX", "flipY", "drawMode" ("simple" or "sliced"), "size" ([w, h] in
// world units, for sliced drawing), "blend" ("alpha", "additive", "multiply"), and the
// renderer fields "enabled", "sortingLayer", "sortingOrder", "layer".
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    enum class DrawMode { Simple, Sliced };

    void Read(Fields& f) override;

    const SpritePtr& sprite() const { return sprite_; }
    // The name the sprite was loaded by ("" for none).
    const std::string& spriteName() const;
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    // Loads by name; false (with an error line, sprite unchanged) when there is no such sprite.
    // An empty name clears the sprite.
    bool SetSprite(const std::string& name);

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void SetFlipX(bool f) { flipX_ = f; }
    void SetFlipY(bool f) { flipY_ = f; }

    DrawMode drawMode() const { return mode_; }
    void SetDrawMode(DrawMode m) { mode_ = m; }
    // World size of a sliced sprite (before the transform's scale).
    Vec2 size() const;
    void SetSize(Vec2 s) { size_ = s; }
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode b) { blend_ = b; }

    // The sprite's rectangle in the object's own space.
    Rect LocalBounds() const;
    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;

private:
    SpritePtr sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    DrawMode mode_ = DrawMode::Simple;
    Vec2 size_{-1, -1};  // below 0: the sprite's own size
    BlendMode blend_ = BlendMode::Alpha;
};

// Reads "alpha" / "additive" / "multiply"; used by every renderer with a "blend" field.
bool ReadBlendMode(Fields& f, const char* key, BlendMode& out);

}  // namespace engine
