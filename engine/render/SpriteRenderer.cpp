/*
 * Reads one sprite's settings from content, reports its bounds and draws it. Drawing takes one of
 * three paths: a bordered sprite in sliced mode is drawn as slices, a borderless one in that mode
 * is a plain quad stretched to the size, and simple mode draws the sprite at its own size. Without
 * a sprite there are no bounds and nothing is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/DrawContext.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);

namespace {
// The world rectangle around four corners of a local rectangle.
Rect TransformRect(const Mat4& m, const Rect& r) {
    // All four corners are needed once the matrix rotates: for a 2 by 2 square centred on the
    // origin and turned 45 degrees, two opposite corners alone would give a rectangle of no width.
    Rect out = Rect::Empty();
    out.Encapsulate(m.MultiplyPoint({r.xMin, r.yMin, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({r.xMax, r.yMin, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({r.xMax, r.yMax, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({r.xMin, r.yMax, 0}).xy());
    return out;
}
}  // namespace

// On false `out` is untouched, so a caller can ignore the result and keep its current mode.
bool ReadBlendMode(Fields& f, const char* key, BlendMode& out) {
    std::string b;
    if (!f.Read(key, b)) return false;
    if (b == "alpha")
        out = BlendMode::Alpha;
    else if (b == "additive")
        out = BlendMode::Additive;
    else if (b == "multiply")
        out = BlendMode::Multiply;
    else {
        f.Fail(key, "expected \"alpha\", \"additive\" or \"multiply\", found \"" + b + "\"");
        return false;
    }
    return true;
}

void SpriteRenderer::Read(Fields& f) {
    ReadRendererFields(f);
    // Taken as raw JSON because null, a string and any other type are handled differently. Null
    // and "" both clear the sprite; a wrong type or an unknown name keeps the current one.
    if (const auto* v = RawJson(f, "sprite")) {
        if (v->is_null()) {
            sprite_.reset();
        } else if (!v->is_string()) {
            f.Fail("sprite", "expected a sprite name such as \"title/sun\", found " + v->dump());
        } else {
            std::string name = v->get<std::string>();
            // The quiet lookup is used because the failure is reported below against the field.
            SpritePtr s = name.empty() ? nullptr : Sprites::TryLoad(name);
            if (!name.empty() && !s)
                f.Fail("sprite", "there is no sprite '" + name + "' (Textures/" + name + ".png)");
            else
                sprite_ = s;
        }
    }
    f.Read("color", color_);
    f.Read("flipX", flipX_);
    f.Read("flipY", flipY_);
    std::string mode;
    if (f.Read("drawMode", mode)) {
        if (mode == "simple")
            mode_ = DrawMode::Simple;
        else if (mode == "sliced")
            mode_ = DrawMode::Sliced;
        else
            f.Fail("drawMode", "expected \"simple\" or \"sliced\", found \"" + mode + "\"");
    }
    f.Read("size", size_);
    ReadBlendMode(f, "blend", blend_);
}

const std::string& SpriteRenderer::spriteName() const {
    static const std::string none;
    return sprite_ ? sprite_->name : none;
}

bool SpriteRenderer::SetSprite(const std::string& name) {
    return Sprites::Assign(sprite_, name);
}

Vec2 SpriteRenderer::size() const {
    // Both sides must be set: {3, -1} falls back to the sprite's own size on both axes, while {0,
    // 0} counts as a real size.
    if (size_.x >= 0 && size_.y >= 0) return size_;
    return sprite_ ? sprite_->size() : Vec2{};
}

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite_) return Rect::Empty();
    if (mode_ == DrawMode::Sliced) {
        Vec2 s = size();
        return {-sprite_->pivot.x * s.x, -sprite_->pivot.y * s.y, (1 - sprite_->pivot.x) * s.x, (1 - sprite_->pivot.y) * s.y};
    }
    Rect r = sprite_->LocalRect();
    // Mirroring about the pivot negates the edges and swaps them, so min stays below max: -1..3
    // becomes -3..1.
    if (flipX_) r = {-r.xMax, r.yMin, -r.xMin, r.yMax};
    if (flipY_) r = {r.xMin, -r.yMax, r.xMax, -r.yMin};
    return r;
}

bool SpriteRenderer::WorldBounds(Rect& out) const {
    if (!sprite_) return false;
    out = TransformRect(transform().LocalToWorld(), LocalBounds());
    return true;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    if (!sprite_) return;
    const Mat4& m = transform().LocalToWorld();
    const Color c = TintWithMaterial(color_);
    const BlendMode b = BlendOrMaterial(blend_);
    if (mode_ == DrawMode::Sliced && sprite_->sliced())
        ctx.DrawSlicedSprite(*sprite_, m, size(), c, b);
    else if (mode_ == DrawMode::Sliced) {
        // A picture without borders stretched to the size: scale the plain quad.
        Vec2 own = sprite_->size(), s = size();
        // A sprite 2 units wide with size 5 is scaled by 2.5; a side of zero keeps factor 1 to
        // avoid dividing by zero. Multiplied on the right, the scale acts in the sprite's own
        // space, so the pivot stays in place.
        Mat4 scale = Mat4::TRS({}, Quat{}, {own.x > 0 ? s.x / own.x : 1, own.y > 0 ? s.y / own.y : 1, 1});
        ctx.DrawSprite(*sprite_, m * scale, c, flipX_, flipY_, b);
    } else
        ctx.DrawSprite(*sprite_, m, c, flipX_, flipY_, b);
}

}  // namespace engine
