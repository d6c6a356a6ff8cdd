/*
 * Places an object at a point of a camera's view, worked out as a fraction of the view plus
 * offsets and written as a world position. Start places it once and may then disable the
 * component; otherwise LateUpdate repeats the same calculation.
 */
#include "engine/ui/UIAnchor.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace engine {

void UIAnchor::Apply() {
    Camera* cam = uiCamera.get();
    if (!cam) cam = gameObject().GetComponentInParent<Camera>();
    if (!cam) cam = Camera::main();
    // Without a camera the object stays where it is.
    if (!cam) return;
    const Rect view = cam->ViewRect();
    // Starts at the centre, so each case sets only the axes that differ.
    float fx = 0.5f, fy = 0.5f;  // where on the view, from its bottom left
    switch (side) {
        case Side::BottomLeft: fx = 0, fy = 0; break;
        case Side::Left: fx = 0; break;
        case Side::TopLeft: fx = 0, fy = 1; break;
        case Side::Top: fy = 1; break;
        case Side::TopRight: fx = 1, fy = 1; break;
        case Side::Right: fx = 1; break;
        case Side::BottomRight: fx = 1, fy = 0; break;
        case Side::Bottom: fy = 0; break;
        case Side::Center: break;
    }
    const float ppu = cam->pixelsPerUnit();
    // With xMin −10, width 20, Left, a relative offset of 0.1 and 50 pixels at 100 per unit: −10 +
    // 2 + 0.5 = −7.5.
    const float x = view.xMin + view.width() * (fx + relativeOffset.x) + pixelOffset.x / ppu;
    const float y = view.yMin + view.height() * (fy + relativeOffset.y) + pixelOffset.y / ppu;
    const Vec3 now = transform().position();
    if (now.x != x || now.y != y) transform().SetPosition({x, y, now.z});
}

void UIAnchor::Read(Fields& f) {
    f.ReadNamed("side", side, {"BottomLeft", "Left", "TopLeft", "Top", "TopRight", "Right", "BottomRight", "Bottom", "Center"});
    f.Read("relativeOffset", relativeOffset);
    f.Read("pixelOffset", pixelOffset);
    f.Read("runOnlyOnce", runOnlyOnce);
    f.Ref("uiCamera", uiCamera);
}

void UIAnchor::Start() {
    Apply();
    if (runOnlyOnce) SetEnabled(false);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UIAnchor);
