/*
 * Puts a widget face on the sprite and text renderers: the calls pass through to a renderer on the
 * same object, which is looked up on each use and added when missing. Size, text and font size
 * live in that renderer, while a texture widget also holds on to its picture. Reading content goes
 * to the renderer first and to the widget's common fields after it.
 */
#include "engine/ui/UISprite.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
template <typename R>
R& Ensure(GameObject& go) {
    if (R* r = go.GetComponent<R>()) return *r;
    return *go.AddComponent<R>();
}
}  // namespace

// --- UISprite -------------------------------------------------------------------------------------

SpriteRenderer& UISprite::spriteRenderer() { return Ensure<SpriteRenderer>(gameObject()); }
const std::string& UISprite::spriteName() { return spriteRenderer().spriteName(); }
bool UISprite::SetSprite(const std::string& name) { return spriteRenderer().SetSprite(name); }

void UISprite::SetSize(Vec2 worldSize) {
    SpriteRenderer& r = spriteRenderer();
    r.SetSize(worldSize);
    // Slicing needs a sprite with borders; without them the draw mode stays as it was.
    if (r.sprite() && r.sprite()->sliced()) r.SetDrawMode(SpriteRenderer::DrawMode::Sliced);
}

// A size of -1 by -1 stands for the sprite's own size.
void UISprite::MakePixelPerfect() { spriteRenderer().SetSize({-1, -1}); }

void UISprite::Read(Fields& f) {
    // The renderer has to exist before the widget's fields are read: a "depth" is written straight
    // to it and would be lost without one.
    spriteRenderer().Read(f);
    UIWidget::Read(f);
}

// --- UITexture ------------------------------------------------------------------------------------

SpriteRenderer& UITexture::spriteRenderer() { return Ensure<SpriteRenderer>(gameObject()); }

void UITexture::SetTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    SpriteRenderer& r = spriteRenderer();
    // A size given through SetSize outlives a change of picture: a widget stretched to 3 by 2
    // shows the next one at 3 by 2 as well. In the other draw modes the new picture comes at its
    // own size.
    const Vec2 keep = r.drawMode() == SpriteRenderer::DrawMode::Sliced ? r.size() : Vec2{-1, -1};
    r.SetSprite(texture_ ? Sprites::FromTexture(texture_) : SpritePtr{});
    r.SetSize(keep);
}

Vec2 UITexture::size() { return spriteRenderer().size(); }

void UITexture::SetSize(Vec2 worldSize) {
    // A texture widget stretches its picture to the size asked for.
    SpriteRenderer& r = spriteRenderer();
    r.SetDrawMode(SpriteRenderer::DrawMode::Sliced);
    r.SetSize(worldSize);
}

void UITexture::MakePixelPerfect() {
    SpriteRenderer& r = spriteRenderer();
    // Undoes the stretching of SetSize; in Sliced mode SetTexture would go on carrying the old
    // size over.
    r.SetDrawMode(SpriteRenderer::DrawMode::Simple);
    r.SetSize({-1, -1});
}

void UITexture::Read(Fields& f) {
    std::string name;
    // An empty name counts as no texture given. A name that cannot be loaded is reported and
    // leaves the present picture in place.
    if (f.Read("texture", name) && !name.empty()) {
        TexturePtr t = Textures::TryLoad(name);
        if (!t)
            f.Fail("texture", "there is no picture Textures/" + name + ".png");
        else
            SetTexture(std::move(t));
    }
    spriteRenderer().Read(f);
    UIWidget::Read(f);
}

// --- UILabel --------------------------------------------------------------------------------------

TextRenderer& UILabel::textRenderer() { return Ensure<TextRenderer>(gameObject()); }
const std::string& UILabel::text() { return textRenderer().text(); }
void UILabel::SetText(std::string text) { textRenderer().SetText(std::move(text)); }
float UILabel::fontSize() { return textRenderer().size(); }
void UILabel::SetFontSize(float worldEm) { textRenderer().SetSize(worldEm); }

void UILabel::Read(Fields& f) {
    textRenderer().Read(f);
    UIWidget::Read(f);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UISprite);
ENGINE_REGISTER_COMPONENT(engine::UITexture);
ENGINE_REGISTER_COMPONENT(engine::UILabel);
