/*
 * Keeps each camera listed in RenderWorld for its whole lifetime, so main() and allCameras() can
 * search that list instead of holding their own. Read() overlays scene fields on the current
 * settings, and a field that is absent leaves its setting as it was. The view and conversion
 * functions compute from the transform, size_ and the current Screen size on each call, so a
 * resize or move shows at once without any cached state to refresh.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

Camera::Camera() : serial_(RenderWorld::NextSerial()) { RenderWorld::Add(this); }
Camera::~Camera() { RenderWorld::Remove(this); }

void Camera::Read(Fields& f) {
    float s = size_;
    if (f.Read("size", s)) {
        if (s > 0)
            SetSize(s);
        else
            f.Fail("size", "expected a half-height above 0, found " + std::to_string(s));
    }
    f.Read("depth", depth_);
    f.Read("backgroundColor", background_);
    f.Read("clear", clear_);
    long long mask = cullingMask_;
    if (f.Read("cullingMask", mask)) cullingMask_ = std::uint32_t(mask);
    // Read after cullingMask, so a readable layers list replaces that mask; layers 0 and 3 give
    // 0b1001. The range check also guards the shift, since shifting a 32-bit value by 32 or more
    // is undefined.
    if (f.Has("layers")) {
        std::vector<int> layers;
        if (f.Read("layers", layers)) {
            cullingMask_ = 0;
            for (int l : layers) {
                if (l < 0 || l > 31) {
                    f.Fail("layers", "expected layers from 0 to 31, found " + std::to_string(l));
                    break;
                }
                cullingMask_ |= 1u << l;
            }
        }
    }
    bool en = enabled();
    if (f.Read("enabled", en)) SetEnabled(en);
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : RenderWorld::cameras())
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera") && (!best || c->serial_ < best->serial_))
            best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : RenderWorld::cameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // std::sort is not stable, so the serial settles equal depths and keeps the order the same
    // from frame to frame.
    std::sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->serial_ < b->serial_;
    });
    return out;
}

float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

float Camera::pixelsPerUnit() const { return float(Screen::height()) / (2 * size_); }

Rect Camera::ViewRect() const {
    Vec3 p = transform().position();
    float halfH = size_, halfW = size_ * aspect();
    return {p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 p = transform().position();
    float ppu = pixelsPerUnit();
    return {p.x + (screen.x - Screen::width() * 0.5f) / ppu, p.y - (screen.y - Screen::height() * 0.5f) / ppu, p.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 p = transform().position();
    float ppu = pixelsPerUnit();
    return {(world.x - p.x) * ppu + Screen::width() * 0.5f, Screen::height() * 0.5f - (world.y - p.y) * ppu, world.z - p.z};
}

}  // namespace engine
