#pragma once
// A 2D body of water: a strip of columns whose top edge moves like a row of coupled springs.
//
// The surface ripples by itself (idle crests sweeping left to right), takes a kick where a body
// crosses it (with, now and then, a particle splash and a sound), and in Interaction mode lifts
// and drags the bodies that carry a FloatingObject. Only the nodes near the camera's x are
// simulated; a camera far beyond either end freezes the whole surface (and lets a still screen
// sleep).
//
// The node arrays are made once, by CreateWater (tools/generate/build_water.py does the same
// for the scene files), and stored with the scene; at run time the water starts from them.
// The mesh (two vertices per node) and its colours are rebuilt from the arrays when the scene
// starts, so the scene file holds them only once.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics2D.h"

namespace engine {
class MeshRenderer;
class RigidBody2D;
}  // namespace engine

namespace game {

class FloatingObject;

class Water : public engine::Component, public engine::ContactListener2D {
    ENGINE_COMPONENT(Water)

public:
    enum class Type { Animation, Interaction };
    enum class Shape { Rectangle, BottomEllipse, RightHalfBottomEllipse, LeftHalfBottomEllipse, TopEllipse };

    std::vector<float> _NodeXs, _NodeYs;
    std::vector<engine::Vec3> _Vertices;
    std::vector<float> _Velocities, _Accelerations, _Tops, _Bottoms;
    std::vector<engine::Vec2> _ColliderPoints;
    Type _Type = Type::Interaction;
    Shape _Shape = Shape::Rectangle;
    engine::Color surfaceColor{1, 1, 1, 0.5f};
    engine::Color deepColor{0, 0.5f, 0.5f, 1};
    // Units at each end over which the water fades in from clear, so a body that ends in the
    // open (over a painted sea) shows no edge; 0: it ends sharp.
    float _EdgeFade = 0;
    engine::Vec2 _Size{10, 4};
    int _EdgeCount = 0;
    int _MaxActiveNodes = 200;
    float _Tension = 0.02f, _Damping = 0.04f, _Spread = 0.05f;
    int _IdleWaveNum = 0;
    float _IdleWaveForce = 0, _IdleWavesSpeed = 0;
    std::string _Splash;  // particle template, optional
    engine::Color _SplashColor = engine::Color::White();
    float _SplashRate = 0.1f;
    std::vector<std::string> _SplashAudios, _IntoWaterAudios;
    engine::Vec2 _VelocityScale{1, 1}, _MaxVelocity{30, 30};
    bool _UseFloatingPhysics = true;
    float _Drag = 0.4f, _AngularDrag = 0.1f;

    float m_Gravity = 9.81f;
    std::vector<engine::Ref<engine::RigidBody2D>> m_Rigidbodies;
    std::vector<engine::Ref<FloatingObject>> m_FloatingObjects;
    int m_NodeCount = 0;
    int m_NodeFrom = 0, m_NodeTo = 0;
    float m_MinX = 0, m_MaxX = 0, m_EdgeUnit = 0;
    double m_LastWaterAudioTime = -1e9;
    float m_IdleWaveCounter = 0;
    int m_LastIdleWaveColumn = -1;
    std::vector<float> m_IdleForces;

    static constexpr const char* kTriggerName = "Trigger";

    void Read(engine::Fields& f) override;
    void Start() override;
    void FixedUpdate() override;
    // Busy while any node is simulated; a frozen surface needs no frames.
    double IdleSeconds() const override;

    // The set-up step: the arrays, the mesh, the body's own triggers and the per-edge triggers
    // from _Size, _EdgeCount and _Shape, with a second of idle waves run in.
    void CreateWater();
    void DestroyColliders();
    void Init();
    void UpdateRange();
    void IdleWave();
    void WaveLaw();
    void UpdateWater();
    void BufferEdge();
    void WaterFloatingPhysics();
    // A crossing at local x with the crossing body's velocity.
    void Splash(float x, float vx, float vy);

    // "" when the arrays can be simulated; otherwise the field and what is wrong with it.
    std::string Problem() const;
    int simulatedNodes() const { return m_NodeTo - m_NodeFrom; }

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    void BuildMesh();
    // The drawn mesh's vertices with columns [from, to) brought up to date from meshVertices_.
    std::vector<engine::Vec3> DrawnVertices(int from, int to);
    void PlayTemporary(const std::string& clip, float volume);
    float StepLength() const;

    engine::Ref<engine::GameObject> m_CameraTra;
    engine::Ref<engine::MeshRenderer> renderer_;
    bool ready_ = false;
    std::vector<float> leftDeltas_, rightDeltas_;
    std::vector<engine::Vec3> meshVertices_;  // bottom and surface of each column, as in _Vertices
    std::vector<engine::Vec3> drawnVertices_;  // the depths' columns, then the surface band's
    std::vector<float> splitYs_;               // where each column's depths end, at rest
};

// On each per-edge trigger: tells its parent's water where a body crossed the surface.
class WaterDetector : public engine::Component, public engine::ContactListener2D {
    ENGINE_COMPONENT(WaterDetector)

public:
    engine::Ref<Water> m_Water;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    void Report(engine::Collider2D& other);
};

// On a body that floats (it also carries a RigidBody2D): where it is lifted and how much.
class FloatingObject : public engine::Component {
    ENGINE_COMPONENT(FloatingObject)

public:
    engine::Vec2 _Center{};
    engine::Vec2 _Size{1, 1};
    float _Density = 1;
    float _SinkDepth = 0;
    bool _FixRotation = false;
    bool useSway = false;
    float _SwayRange = 0.1f;
    float _SwaySpeed = 0.2f;

    void Read(engine::Fields& f) override;
    // The world position of the buoyancy centre.
    engine::Vec2 m_Pos() const;
};

}  // namespace game
