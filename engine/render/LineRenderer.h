#pragma once
// A polyline of some width, coloured from its start colour to its end colour along its length.
//
// Content fields: "positions" (list of [x, y] or [x, y, z]), "useWorldSpace" (true: the points
// are world positions, the default; false: they are in the object's space), "width" (both
// ends) or "startWidth" / "endWidth", "startColor", "endColor", "loop", "sprite" (optional
// texture stretched along the line), "blend", and the renderer fields.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class LineRenderer : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
public:
    void Read(Fields& f) override;

    int positionCount() const { return int(points_.size()); }
    void SetPositionCount(int n);
    Vec3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? points_[size_t(i)] : Vec3{}; }
    void SetPosition(int i, Vec3 p);
    void SetPositions(std::vector<Vec3> points) { points_ = std::move(points); }
    const std::vector<Vec3>& positions() const { return points_; }

    bool useWorldSpace() const { return worldSpace_; }
    void SetUseWorldSpace(bool w) { worldSpace_ = w; }
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void SetWidth(float start, float end) { startWidth_ = start; endWidth_ = end; }
    const Color& startColor() const { return startColor_; }
    const Color& endColor() const { return endColor_; }
    void SetColors(const Color& start, const Color& end) { startColor_ = start; endColor_ = end; }
    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode b) { blend_ = b; }

    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;

    // The strip in world space (two vertices per point), for tests and for Draw.
    void BuildStrip(std::vector<Vec3>& vertices, std::vector<Color>& colors, std::vector<float>& along) const;

private:
    Vec3 WorldPoint(size_t i) const;

    std::vector<Vec3> points_;
    bool worldSpace_ = true;
    float startWidth_ = 0.1f, endWidth_ = 0.1f;
    Color startColor_ = Color::White(), endColor_ = Color::White();
    bool loop_ = false;
    SpritePtr sprite_;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Vec3> scratchV_;
    std::vector<Color> scratchC_;
    std::vector<float> scratchT_;
};

}  // namespace engine
