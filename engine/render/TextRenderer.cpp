#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Font.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextRenderer);

namespace {
// Bounds are measured at one reference size and scaled: widths grow in proportion to the size
// closely enough for visibility, and measuring costs nothing per frame.
constexpr int kMeasurePx = 64;

bool ParseAnchor(const std::string& s, TextAnchor& out) {
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) {
            out = TextAnchor(i);
            return true;
        }
    return false;
}

// Where the block's lower-left corner sits relative to the anchor point, for a block w x h.
Vec2 BlockOrigin(TextAnchor a, float w, float h) {
    int col = int(a) % 3, row = int(a) / 3;  // row 0: upper
    float x = col == 0 ? 0 : col == 1 ? -w * 0.5f : -w;
    float y = row == 0 ? -h : row == 1 ? -h * 0.5f : 0;
    return {x, y};
}
}  // namespace

void TextRenderer::Read(Fields& f) {
    ReadRendererFields(f);
    if (f.Read("text", text_)) measured_ = false;
    float s = size_;
    if (f.Read("size", s)) {
        if (s > 0)
            SetSize(s);
        else
            f.Fail("size", "expected a text size above 0, found " + std::to_string(s));
    }
    std::string a;
    if (f.Read("anchor", a) && !ParseAnchor(a, anchor_))
        f.Fail("anchor", "expected UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, "
                         "LowerCenter or LowerRight, found \"" + a + "\"");
    if (f.Read("alignment", a)) {
        if (a == "Left")
            SetAlignment(TextAlignment::Left);
        else if (a == "Center")
            SetAlignment(TextAlignment::Center);
        else if (a == "Right")
            SetAlignment(TextAlignment::Right);
        else
            f.Fail("alignment", "expected Left, Center or Right, found \"" + a + "\"");
    }
    f.Read("color", color_);
    Vec2 box;
    if (f.Read("fit", box)) {
        if (box.x > 0 && box.y > 0)
            SetFitBox(box);
        else
            f.Fail("fit", "expected a box [width, height] above 0");
    }
}

void TextRenderer::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    measured_ = false;
}

void TextRenderer::SetSize(float worldEm) {
    if (worldEm <= 0 || worldEm == size_) return;
    size_ = worldEm;
    measured_ = false;
}

void TextRenderer::SetFitBox(Vec2 box) {
    if (box.x == fit_.x && box.y == fit_.y) return;
    fit_ = box;
    measured_ = false;
}

float TextRenderer::shownSize() const {
    if (!measured_) Measure();
    return shown_;
}

void TextRenderer::SetAlignment(TextAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    picture_.reset();
}

void TextRenderer::Measure() const {
    measured_ = true;
    block_ = {};
    shown_ = size_;
    if (text_.empty()) return;
    int w = 0, h = 0;
    if (!Fonts::Measure(text_, kMeasurePx, w, h)) return;
    block_ = {w * size_ / kMeasurePx, h * size_ / kMeasurePx};
    if (fit_.x > 0 && fit_.y > 0 && block_.x > 0 && block_.y > 0) {
        const float k = std::min({1.0f, fit_.x / block_.x, fit_.y / block_.y});
        shown_ = size_ * k;
        block_ = {block_.x * k, block_.y * k};
    }
}

Vec2 TextRenderer::BlockSize() const {
    if (!measured_) Measure();
    return block_;
}

Rect TextRenderer::LocalBounds() const {
    Vec2 b = BlockSize();
    Vec2 o = BlockOrigin(anchor_, b.x, b.y);
    return {o.x, o.y, o.x + b.x, o.y + b.y};
}

bool TextRenderer::WorldBounds(Rect& out) const {
    Vec2 b = BlockSize();
    if (b.x <= 0 || b.y <= 0) return false;
    Rect r = LocalBounds();
    const Mat4& m = transform().LocalToWorld();
    out = Rect::Empty();
    out.Encapsulate(m.MultiplyPoint({r.xMin, r.yMin, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({r.xMax, r.yMin, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({r.xMax, r.yMax, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({r.xMin, r.yMax, 0}).xy());
    return true;
}

void TextRenderer::Draw(DrawContext& ctx) {
    if (text_.empty() || color_.a <= 0) return;
    // Rasterise at the size the text shows on screen, so it is sharp and costs no scaling.
    // Scale tweens only make a new picture once the size has drifted by a fifth.
    const Mat4& m = transform().LocalToWorld();
    float scale = std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5]);
    const float em0 = shownSize();
    int want = int(std::lround(em0 * scale * ctx.pixelsPerUnit()));
    want = want < 4 ? 4 : (want > 300 ? 300 : want);
    if (!picture_ || std::abs(want - picturePx_) > picturePx_ / 5) {
        auto pic = Fonts::Picture(text_, want, alignment_);
        if (!pic) return;
        if (pic != picture_) ++rasterisations_;
        picture_ = std::move(pic);
        picturePx_ = want;
        lastText_ = text_;
    } else if (lastText_ != text_) {
        auto pic = Fonts::Picture(text_, picturePx_, alignment_);
        if (!pic) return;
        if (pic != picture_) ++rasterisations_;
        picture_ = std::move(pic);
        lastText_ = text_;
    }
    // The picture's own size decides the quad. Made for this very scale, it is shown pixel for
    // pixel (a rounding of the size by under half a pixel per em), which keeps it sharp and
    // lets the software renderer copy it unscaled.
    float em = em0;
    if (picturePx_ == want && scale > 1e-6f) em = float(picturePx_) / (ctx.pixelsPerUnit() * scale);
    float w = picture_->width() * em / picturePx_, h = picture_->height() * em / picturePx_;
    Vec2 o = BlockOrigin(anchor_, w, h);
    const Vec3 corners[4] = {m.MultiplyPoint({o.x, o.y, 0}), m.MultiplyPoint({o.x + w, o.y, 0}),
                             m.MultiplyPoint({o.x + w, o.y + h, 0}), m.MultiplyPoint({o.x, o.y + h, 0})};
    ctx.DrawQuad(picture_.get(), corners, 0, 0, 1, 1, color_);
}

}  // namespace engine
