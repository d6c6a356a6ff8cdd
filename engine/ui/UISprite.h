#pragma once
// Widgets that draw: a sprite, a whole texture (a picture loaded or downloaded at run time),
// a label. Each brings its renderer (a SpriteRenderer or TextRenderer on the same object,
// added when missing) and reads that renderer's content fields as well as the widget's
// ("color", "alpha", "depth"), so one entry in a content file makes the whole widget:
//   {"type": "UISprite", "sprite": "common/button", "depth": 3}
//   {"type": "UILabel", "text": "12", "size": 0.6}
//   {"type": "UITexture", "texture": "promo/placeholder"}
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UISprite : public UIWidget {
    ENGINE_COMPONENT(UISprite)
public:
    SpriteRenderer& spriteRenderer();
    const std::string& spriteName();
    // False (sprite unchanged, error logged) when there is no such sprite.
    bool SetSprite(const std::string& name);
    // Draws the sprite at a given size (sliced when the sprite has borders).
    void SetSize(Vec2 worldSize);
    // Back to the sprite's own size.
    void MakePixelPerfect();

    void Read(Fields& f) override;
    void Awake() override {
        UIWidget::Awake();
        spriteRenderer();
    }
};

class UITexture : public UIWidget {
    ENGINE_COMPONENT(UITexture)
public:
    SpriteRenderer& spriteRenderer();
    const TexturePtr& mainTexture() const { return texture_; }
    // Shows the whole picture, pivot at its centre, at 100 pixels per world unit.
    void SetTexture(TexturePtr texture);
    // Its size in world units: the picture's own size unless SetSize gave another.
    Vec2 size();
    void SetSize(Vec2 worldSize);
    void MakePixelPerfect();

    void Read(Fields& f) override;
    void Awake() override {
        UIWidget::Awake();
        spriteRenderer();
    }

private:
    TexturePtr texture_;
};

class UILabel : public UIWidget {
    ENGINE_COMPONENT(UILabel)
public:
    TextRenderer& textRenderer();
    const std::string& text();
    void SetText(std::string text);
    float fontSize();
    void SetFontSize(float worldEm);

    void Read(Fields& f) override;
    void Awake() override {
        UIWidget::Awake();
        textRenderer();
    }
};

}  // namespace engine
