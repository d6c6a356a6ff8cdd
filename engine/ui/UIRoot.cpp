/*
 * Fits an interface to the screen by giving its root a uniform scale, worked out from the camera's
 * size and a height in UI units. Enabling a root lists it and scales it at once; LateUpdate
 * repeats the sum from then on. The static list holds the roots that are enabled now.
 */
#include "engine/ui/UIRoot.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
std::vector<UIRoot*>& Roots() {
    static std::vector<UIRoot*> roots;
    return roots;
}
}  // namespace

const std::vector<UIRoot*>& UIRoot::list() { return Roots(); }
UIRoot* UIRoot::first() { return Roots().empty() ? nullptr : Roots().front(); }

int UIRoot::activeHeight() const {
    if (scalingStyle == Scaling::FixedSize) return std::max(1, manualHeight);
    // With the default limits a screen 2000 pixels tall gives 1536 units, and one 200 pixels tall
    // gives 320.
    return std::clamp(Screen::height(), std::max(1, minimumHeight), std::max(minimumHeight, maximumHeight));
}

Camera* UIRoot::uiCamera() const {
    if (Camera* c = gameObject().GetComponentInChildren<Camera>()) return c;
    return Camera::main();
}

void UIRoot::UpdateScale() {
    Camera* cam = uiCamera();
    if (!cam) return;
    // The camera shows 2·size world units from bottom to top; activeHeight UI units must fill them.
    const float s = 2.0f * cam->size() / float(activeHeight());
    // With a camera size of 5 and 720 units, s is 10 / 720, about 0.0139.
    const Vec3 now = transform().localScale();
    if (now.x != s || now.y != s || now.z != s) transform().SetLocalScale({s, s, s});
}

void UIRoot::Read(Fields& f) {
    f.ReadNamed("scalingStyle", scalingStyle, {"FixedSize", "PixelPerfect"});
    f.Read("manualHeight", manualHeight);
    f.Read("minimumHeight", minimumHeight);
    f.Read("maximumHeight", maximumHeight);
    if (manualHeight <= 0) f.Fail("manualHeight", "expected a height above 0");
}

void UIRoot::OnEnable() {
    // A root switched off and on again goes to the end, so first() may then name another root.
    Roots().push_back(this);
    UpdateScale();
}

void UIRoot::OnDisable() { std::erase(Roots(), this); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UIRoot);
