#pragma once
// The top of a user interface: scales itself so that the interface keeps its size relative
// to the screen height, whatever the screen.
//
// The interface is laid out in UI units on a screen `manualHeight` units tall. With
// FixedSize, that many units always fill the height of the screen (a button is the same
// fraction of the screen on a phone and on a tablet); with PixelPerfect, one unit is one
// screen pixel, the height held between minimumHeight and maximumHeight. The scale is worked
// out against the UI camera (a Camera on the root or below it, else the main camera) and
// follows every change of the screen size or of the camera's size.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Camera;

class UIRoot : public Component {
    ENGINE_COMPONENT(UIRoot)
public:
    enum class Scaling { FixedSize, PixelPerfect };
    Scaling scalingStyle = Scaling::FixedSize;
    int manualHeight = 720;
    int minimumHeight = 320, maximumHeight = 1536;

    // UI units from the bottom to the top of the screen.
    int activeHeight() const;
    // The camera the interface is drawn with, or nullptr.
    Camera* uiCamera() const;
    // Brings the scale up to date now.
    void UpdateScale();

    // Roots in order of creation.
    static const std::vector<UIRoot*>& list();
    static UIRoot* first();

    void Read(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { UpdateScale(); }
    // Follows the screen and the camera, whose changes come with input or keep frames coming.
    double IdleSeconds() const override { return kIdleForever; }
};

}  // namespace engine
