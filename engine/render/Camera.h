#pragma once
// An orthographic camera looking along +z at the x-y plane.
//
// `size` is half the height of the view in world units; the width follows the screen's aspect
// ratio, so a wider window shows more of the world. Cameras draw in order of depth (lower first);
// one that clears paints its background colour first, one that does not draws over the cameras
// before it (a UI camera over the world camera).
//
// Screen positions are window pixels with the origin at the top left and y going down, the same
// as engine::Input. A screen point's z is its distance in front of the camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Fields;

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    Camera();
    ~Camera() override;
    void Read(Fields& f) override;

    // The first active and enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();
    // Active and enabled cameras, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    float size() const { return size_; }
    void SetSize(float halfHeight) { size_ = halfHeight > 1e-4f ? halfHeight : 1e-4f; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    bool clears() const { return clear_; }
    void SetClears(bool c) { clear_ = c; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t m) { cullingMask_ = m; }
    bool Draws(int layer) const { return (cullingMask_ >> layer) & 1u; }

    // Width over height of the screen.
    float aspect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;
    // The part of the x-y plane in view.
    Rect ViewRect() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const { return ScreenToWorldPoint({screen.x, screen.y, 0}).xy(); }
    Vec2 WorldToScreen(Vec3 world) const { return WorldToScreenPoint(world).xy(); }

    std::uint64_t serial() const { return serial_; }

private:
    float size_ = 7.5f;
    float depth_ = 0;
    Color background_{0.19f, 0.30f, 0.47f, 1};
    bool clear_ = true;
    std::uint32_t cullingMask_ = 0xffffffffu;
    std::uint64_t serial_;
};

}  // namespace engine
