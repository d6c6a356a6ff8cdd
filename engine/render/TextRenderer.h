#pragma once
// A line (or lines) of text in the world, drawn with the game's font (WenQuanYi Micro Hei,
// which covers Chinese, Japanese, Korean and Latin).
//
// Content fields: "text" (UTF-8; "\n" breaks lines), "size" (the font's em height in world
// units, default 0.5), "anchor" (where the object's position sits on the text block:
// "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter" (default),
// "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"), "alignment" of the lines within
// the block ("Left", "Center" (default), "Right"), "color", "fit" ([width, height] in world
// units: a text larger than this box is drawn smaller until it fits; it never grows), and the
// renderer fields.
//
// The text is rasterised once for the screen's scale and kept as a texture shared with every
// label showing the same text at the same size; it is made again only when the text, the
// size or the screen's scale changes.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

class TextRenderer : public Renderer {
    ENGINE_COMPONENT(TextRenderer)
public:
    void Read(Fields& f) override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    float size() const { return size_; }
    void SetSize(float worldEm);
    // The size the text is drawn at: `size`, made smaller when the text would not fit its box.
    float shownSize() const;
    // The box the text is shrunk to fit (world units, before the transform's scale); 0: none.
    Vec2 fitBox() const { return fit_; }
    void SetFitBox(Vec2 box);
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a);
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    // The text block's size in world units (before the transform's scale), as drawn.
    Vec2 BlockSize() const;
    Rect LocalBounds() const;
    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;

    // The picture last drawn (shared with labels showing the same text at the same size).
    const std::shared_ptr<Texture>& picture() const { return picture_; }
    // How often this label's picture was made (tests check that it is cached).
    int rasterisations() const { return rasterisations_; }

private:
    void Measure() const;

    std::string text_;
    float size_ = 0.5f;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Center;
    Color color_ = Color::White();
    mutable bool measured_ = false;
    Vec2 fit_{};
    mutable Vec2 block_{};  // world units at the shown size
    mutable float shown_ = 0.5f;
    std::shared_ptr<Texture> picture_;
    std::string lastText_;  // the text the picture shows
    int picturePx_ = 0;     // font pixel size the picture was made at
    int rasterisations_ = 0;
};

}  // namespace engine
