#pragma once
// Keeps its object at a side or corner of the screen, as a UI camera sees it: e.g. a back
// button in the top left corner whatever the shape of the screen.
//
// The point is the chosen side of the camera's view, moved by relativeOffset (fractions of the
// view's width and height) and pixelOffset (screen pixels, x right, y up). The object's world
// x and y are set there in every LateUpdate (its z is kept); with runOnlyOnce it
// is placed once, when it starts, and the component then switches itself off.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;

class UIAnchor : public Component {
    ENGINE_COMPONENT(UIAnchor)
public:
    enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };
    Side side = Side::Center;
    Vec2 relativeOffset{};
    Vec2 pixelOffset{};
    bool runOnlyOnce = false;
    // The camera to anchor to; empty: a camera on a parent, else the main camera.
    Ref<Camera> uiCamera;

    // Places the object now.
    void Apply();

    void Read(Fields& f) override;
    void Start() override;
    void LateUpdate() override { Apply(); }
    // Follows the screen and the camera (see UIRoot).
    double IdleSeconds() const override { return kIdleForever; }
};

}  // namespace engine
