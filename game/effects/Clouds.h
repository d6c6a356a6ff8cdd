#pragma once
// Background decoration that drifts: clouds that cross the camera's view and come back from
// the other side, clouds that wrap inside their parent, and a switch for scenery that only
// needs to exist while a marker is in view.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

namespace game {

// Drifts right across the main camera's view; past either edge (a fast camera can leave it
// behind on the left) it re-enters from the other side with a new speed, height and size, and
// three times in ten it first stays away for 3 s.
class CloudSmartMove : public engine::Component {
    ENGINE_COMPONENT(CloudSmartMove)

public:
    float _MoveWidth = 80;
    float _MinSpeed = 0.1f, _MaxSpeed = 0.5f;
    float m_Speed = 0;
    float m_Y = 0;
    bool m_HideFlag = false;
    static constexpr double kHideSeconds = 3;

    void Read(engine::Fields& f) override;
    void Start() override;
    void FixedUpdate() override;
    double IdleSeconds() const override;

private:
    void ReEnter(float side);
    void Place(float side);
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::Renderer> m_Sprite;
    engine::Vec3 baseScale_{1, 1, 1};
};

// Drifts right in its parent's space and wraps from +_MoveWidth/2 to -_MoveWidth/2.
class CloudMove : public engine::Component {
    ENGINE_COMPONENT(CloudMove)

public:
    int _MoveWidth = 4096;
    float _MinSpeed = 0.01f, _MaxSpeed = 0.05f;
    float m_Speed = 0;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    double IdleSeconds() const override;
};

// On a marker with a renderer (as big as the area to watch): its target exists only while the
// marker is in view of a camera. The marker moves itself under the shared "Visible Root", so
// switching the target off never switches the marker off.
class VisibleRange : public engine::Component {
    ENGINE_COMPONENT(VisibleRange)

public:
    engine::Ref<engine::GameObject> _Target;
    inline static engine::Ref<engine::GameObject> VisibleRoot;
    std::string m_StartName;
    static constexpr const char* kRootName = "Visible Root";

    void Read(engine::Fields& f) override;
    void Start() override;

private:
    void Show(bool visible);
    engine::Subscription onVisible_, onInvisible_;
};

}  // namespace game
