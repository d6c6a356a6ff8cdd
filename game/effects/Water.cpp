/*
 * Simulates a water surface as a row of nodes, each a spring pulled to its rest height, and draws
 * it as a mesh. CreateWater builds the arrays, triggers and detectors from size and shape, while
 * Init checks the loaded arrays and derives the running state. A physics step picks the nodes near
 * the camera, adds idle waves, moves the springs, updates the mesh and then lifts floating bodies.
 * WaterDetector children turn crossing bodies into Splash calls, which kick one node's velocity.
 * FloatingObject only holds the data that the buoyancy reads. Physics steps and splashes do
 * nothing until Init has set ready_.
 */
#include "game/effects/Water.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Water);
ENGINE_REGISTER_COMPONENT(WaterDetector);
ENGINE_REGISTER_COMPONENT(FloatingObject);

namespace {

constexpr float kPi = 3.14159265358979f;

// Rounds halves to the even neighbour (the default rounding mode).
int RoundEven(float v) { return int(std::nearbyint(v)); }

// Lands exactly on the target once it is within reach; IdleWave relies on that for its equality
// test.
float MoveTowards(float from, float to, float maxDelta) {
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

template <typename T>
bool AllFinite(const std::vector<T>& v) {
    for (const auto& e : v) {
        if constexpr (std::is_same_v<T, float>) {
            if (!std::isfinite(e)) return false;
        } else if constexpr (std::is_same_v<T, engine::Vec3>) {
            if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) return false;
        } else {
            if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
        }
    }
    return true;
}

}  // namespace

void Water::Read(engine::Fields& f) {
    f.Read("_NodeXs", _NodeXs);
    f.Read("_NodeYs", _NodeYs);
    f.Read("_Vertices", _Vertices);
    f.Read("_Velocities", _Velocities);
    f.Read("_Accelerations", _Accelerations);
    f.Read("_Tops", _Tops);
    f.Read("_Bottoms", _Bottoms);
    f.Read("_ColliderPoints", _ColliderPoints);
    f.ReadNamed("_Type", _Type, {"Animation", "Interaction"});
    f.ReadNamed("_Shape", _Shape,
                {"Rectangle", "BottomEllipse", "RightHalfBottomEllipse", "LeftHalfBottomEllipse", "TopEllipse"});
    f.Read("surfaceColor", surfaceColor);
    f.Read("deepColor", deepColor);
    f.Read("_EdgeFade", _EdgeFade);
    f.Read("_Size", _Size);
    f.Read("_EdgeCount", _EdgeCount);
    f.Read("_MaxActiveNodes", _MaxActiveNodes);
    f.Read("_Tension", _Tension);
    f.Read("_Damping", _Damping);
    f.Read("_Spread", _Spread);
    f.Read("_IdleWaveNum", _IdleWaveNum);
    f.Read("_IdleWaveForce", _IdleWaveForce);
    f.Read("_IdleWavesSpeed", _IdleWavesSpeed);
    if (f.Has("_Splash")) f.Asset("_Splash", _Splash);
    f.Read("_SplashColor", _SplashColor);
    f.Read("_SplashRate", _SplashRate);
    f.Read("_SplashAudios", _SplashAudios);
    f.Read("_IntoWaterAudios", _IntoWaterAudios);
    f.Read("_VelocityScale", _VelocityScale);
    f.Read("_MaxVelocity", _MaxVelocity);
    f.Read("_UseFloatingPhysics", _UseFloatingPhysics);
    f.Read("_Drag", _Drag);
    f.Read("_AngularDrag", _AngularDrag);
    // Written as a negated test so that a NaN is refused too.
    if (!(_EdgeFade >= 0)) f.Fail("_EdgeFade", "must be 0 or more units");
    if (!f.ok()) return;
    // A water whose arrays cannot be simulated would index past them every physics step: the
    // scene is refused with the field named instead.
    const std::string problem = Problem();
    if (!problem.empty()) {
        // Problem answers in the form "field: message", and this splits it into the two arguments
        // of Fail, skipping the colon and the space. A new message there must keep that form.
        const auto colon = problem.find(':');
        f.Fail(problem.substr(0, colon).c_str(), problem.substr(colon + 2));
    }
}

std::string Water::Problem() const {
    if (_EdgeCount < 2) return "_EdgeCount: a water body needs at least 2 edges, found " + std::to_string(_EdgeCount);
    if (!(_Size.x > 0) || !(_Size.y > 0)) return "_Size: width and height must be above 0";
    if (_MaxActiveNodes < 1) return "_MaxActiveNodes: must be at least 1";
    // One node more than edges, and two vertices per node: 40 edges need 41 entries in the node
    // arrays and 82 vertices.
    const size_t m = size_t(_EdgeCount) + 1;
    struct Array {
        const char* name;
        size_t size;
        bool finite;
        size_t want;
    };
    const Array arrays[] = {
        {"_NodeXs", _NodeXs.size(), AllFinite(_NodeXs), m},
        {"_NodeYs", _NodeYs.size(), AllFinite(_NodeYs), m},
        {"_Velocities", _Velocities.size(), AllFinite(_Velocities), m},
        {"_Accelerations", _Accelerations.size(), AllFinite(_Accelerations), m},
        {"_Tops", _Tops.size(), AllFinite(_Tops), m},
        {"_Bottoms", _Bottoms.size(), AllFinite(_Bottoms), m},
        {"_Vertices", _Vertices.size(), AllFinite(_Vertices), 2 * m},
    };
    for (const Array& a : arrays) {
        if (a.size != a.want)
            return std::string(a.name) + ": expected " + std::to_string(a.want) + " entries for " +
                   std::to_string(_EdgeCount) + " edges, found " + std::to_string(a.size) +
                   (a.size == 0 ? " (the water was never built)" : "");
        if (!a.finite) return std::string(a.name) + ": every entry must be a finite number";
    }
    if (!AllFinite(_ColliderPoints)) return "_ColliderPoints: every entry must be a finite number";
    // The sizes were checked above, so front and back exist. Only the two ends are compared, which
    // keeps the width that Splash divides by above zero.
    if (!(_NodeXs.back() > _NodeXs.front())) return "_NodeXs: the nodes must run from left to right";
    return "";
}

float Water::StepLength() const {
    const double dt = engine::Time::fixedDeltaTime();
    // A fixed step of zero would stop the idle waves from advancing, so 1/60 s stands in.
    return dt > 0 ? float(dt) : 1.0f / 60.0f;
}

void Water::Start() { Init(); }

void Water::Init() {
    // Cleared first, so that a failed check leaves the water standing still instead of stepping
    // with unusable arrays.
    ready_ = false;
    const std::string problem = Problem();
    if (!problem.empty()) {
        engine::Log::Error("Water '" + gameObject().Path() + "': " + problem);
        return;
    }
    m_Gravity = std::fabs(engine::Physics2D::gravity().y);
    m_NodeCount = _EdgeCount + 1;
    m_IdleForces.assign(size_t(m_NodeCount), 0.0f);
    if (auto* cam = engine::Camera::main()) m_CameraTra = &cam->gameObject();
    m_EdgeUnit = _NodeXs[1] - _NodeXs[0];
    // The limits reach half an active window past each end: with nodes 0.25 apart and 40 active
    // ones that is 5 units. UpdateRange freezes the water when the camera is further out. The
    // spacing comes from the first two nodes, so the nodes must be evenly spaced.
    m_MinX = _NodeXs[0] - 0.5f * m_EdgeUnit * float(_MaxActiveNodes);
    m_MaxX = _NodeXs[size_t(m_NodeCount - 1)] + 0.5f * m_EdgeUnit * float(_MaxActiveNodes);
    m_NodeFrom = 0;
    m_NodeTo = m_NodeCount;
    renderer_ = gameObject().GetComponent<engine::MeshRenderer>();
    BuildMesh();
    ready_ = true;
}

// The drawn mesh comes in two parts, so that a rippling surface does not redraw the whole sea:
// the depths (each column from its bottom up to a line kSurfaceBand below where its surface
// rests) and the band from that line up to the moving surface. The line keeps its colour, so the
// two meet unseen; the depths stay still unless a wave reaches deeper than the band.
namespace {
constexpr float kSurfaceBand = 0.35f;
}

void Water::BuildMesh() {
    const int m = _EdgeCount + 1;
    // Copied before the early return, because the simulation and CreateWater use these vertices
    // even when nothing is drawn.
    meshVertices_ = _Vertices;
    if (!renderer_ || meshVertices_.size() != size_t(2 * m)) return;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "WaterMesh";
    const size_t band = size_t(2 * m);  // the band's vertices follow the depths'
    std::vector<engine::Vec2> uvs(2 * band);
    std::vector<engine::Color> colors(2 * band);
    splitYs_.assign(size_t(m), 0);
    for (int k = 0; k < m; ++k) {
        const size_t i = size_t(2 * k);
        const float bottom = meshVertices_[i].y, top = meshVertices_[i + 1].y;
        const float rest = size_t(k) < _Tops.size() ? _Tops[size_t(k)] : top;
        // For a column from -2 to 2 that rests at 2, the line lies at 1.65 and v becomes 3.65 / 4
        // = 0.9125. The outer bound keeps the line inside columns shorter than the band, such as
        // the ends of a bowl.
        const float split = std::max(bottom, std::min(top, rest - kSurfaceBand));
        splitYs_[size_t(k)] = split;
        const float v = top > bottom ? (split - bottom) / (top - bottom) : 0.0f;
        // The mix follows the local height clamped to 0..1: at or below 0 a vertex has the deep
        // colour, at 1 and above the surface colour, and at 0.25 a quarter of the way.
        const engine::Color deep = engine::Lerp(deepColor, surfaceColor, engine::Clamp01(bottom));
        const engine::Color surface = engine::Lerp(deepColor, surfaceColor, engine::Clamp01(top));
        const engine::Color middle = engine::Lerp(deep, surface, v);
        const float u = float(k) / float(_EdgeCount);
        uvs[i] = {u, 0};
        uvs[i + 1] = uvs[band + i] = {u, v};
        uvs[band + i + 1] = {u, 1};
        // The line's vertices exist twice, as the top of the depths and the bottom of the band,
        // because each part has its own vertex range. Both copies must get the same values or a
        // seam shows.
        colors[i] = deep;
        colors[i + 1] = colors[band + i] = middle;
        colors[band + i + 1] = surface;
    }
    if (_EdgeFade > 0) {
        // Both parts' columns fade in from the ends, so the bowl's ends leave no line.
        for (size_t j = 0; j < colors.size(); ++j) {
            // The remainder folds both parts onto the same columns, and halving gives a pair one
            // u. With a width of 20 and a fade of 2, the column at u = 0.05 is 1 unit from the end
            // and keeps half its alpha.
            const float u = float((j % band) / 2) / float(_EdgeCount);
            colors[j].a *= engine::Clamp01(std::min(u, 1 - u) * _Size.x / _EdgeFade);
        }
    }
    std::vector<int> tris;
    tris.reserve(size_t(12 * _EdgeCount));
    for (int part = 0; part < 2; ++part)
        for (int e = 0; e < _EdgeCount; ++e) {
            const int n = part * int(band) + 2 * e;
            tris.insert(tris.end(), {n, n + 1, n + 3, n + 3, n + 2, n});
        }
    // Must be sized before DrawnVertices runs, which takes the length of a part from half of this
    // list.
    drawnVertices_.assign(2 * band, {});
    mesh->SetVertices(DrawnVertices(0, m));
    mesh->SetTriangles(std::move(tris));
    mesh->SetUVs(std::move(uvs));
    mesh->SetColors(std::move(colors));
    // Each part names its vertex range and its index range: with 40 edges, 82 vertices and 240
    // indices apiece.
    mesh->SetParts({{0, int(band), 0, 6 * _EdgeCount}, {int(band), int(band), 6 * _EdgeCount, 6 * _EdgeCount}});
    renderer_->SetMesh(std::move(mesh));
}

// Recomputes only the columns from `from` up to but not including `to`, yet returns the whole
// list, so columns outside the range keep their last drawn place. If a line at 1.65 meets a trough
// at 1.4, it drops to 1.4 and the band has no height there.
std::vector<engine::Vec3> Water::DrawnVertices(int from, int to) {
    const size_t band = drawnVertices_.size() / 2;
    for (int k = from; k < to; ++k) {
        const size_t i = size_t(2 * k);
        if (i + 1 >= meshVertices_.size() || i + 1 >= band || size_t(k) >= splitYs_.size()) break;
        const engine::Vec3 bottom = meshVertices_[i], top = meshVertices_[i + 1];
        // A trough below the line takes the line down with it, so no column turns inside out.
        const engine::Vec3 split{bottom.x, std::max(bottom.y, std::min(splitYs_[size_t(k)], top.y)), 0};
        drawnVertices_[i] = bottom;
        drawnVertices_[i + 1] = drawnVertices_[band + i] = split;
        drawnVertices_[band + i + 1] = top;
    }
    return drawnVertices_;
}

void Water::DestroyColliders() {
    std::vector<engine::GameObject*> doomed;
    // Collected first, because destroying a child while walking the list would change the list
    // under the loop.
    for (auto& c : gameObject().children())
        if (c->name() == kTriggerName) doomed.push_back(c.get());
    for (auto* g : doomed) engine::GameObject::DestroyImmediate(g);
}

// Builds the water afresh in its own space, centred on the origin, replacing the arrays and the
// old detectors. It does not set ready_; that is left to Init.
void Water::CreateWater() {
    const float w = _Size.x, h = _Size.y;
    const int n = _EdgeCount;
    if (n < 2 || !(w > 0) || !(h > 0)) {
        engine::Log::Error("Water '" + gameObject().Path() + "': cannot build " + std::to_string(n) +
                           " edges of size " + std::to_string(w) + " x " + std::to_string(h));
        return;
    }
    const size_t m = size_t(n) + 1;
    _NodeXs.assign(m, 0);
    _NodeYs.assign(m, 0);
    _Velocities.assign(m, 0);
    _Accelerations.assign(m, 0);
    _Tops.assign(m, 0);
    _Bottoms.assign(m, 0);
    _Vertices.assign(2 * m, {});
    _ColliderPoints.clear();
    m_IdleForces.assign(m, 0);
    if (auto* cam = engine::Camera::main()) m_CameraTra = &cam->gameObject();
    // The old detectors go before new ones of the same name are added, or a rebuilt water would
    // report each crossing twice.
    DestroyColliders();
    for (size_t k = 0; k < m; ++k) _NodeXs[k] = -w / 2 + w * float(k) / float(n);
    m_NodeCount = int(m);
    m_EdgeUnit = _NodeXs[1] - _NodeXs[0];
    m_MinX = _NodeXs[0] - 0.5f * m_EdgeUnit * float(_MaxActiveNodes);
    m_MaxX = _NodeXs[m - 1] + 0.5f * m_EdgeUnit * float(_MaxActiveNodes);
    m_NodeFrom = 0;
    m_NodeTo = int(m);

    // The body's own trigger: a box for the rectangle and the bowls, the dome's outline else.
    if (_Shape == Shape::TopEllipse) {
        auto* poly = gameObject().GetComponent<engine::PolygonCollider2D>();
        if (!poly) poly = gameObject().AddComponent<engine::PolygonCollider2D>();
        poly->SetTrigger(true);
    } else {
        auto* box = gameObject().GetComponent<engine::BoxCollider2D>();
        if (!box) box = gameObject().AddComponent<engine::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({w, h});
        box->SetOffset({0, 0});
    }
    for (size_t k = 0; k < m; ++k) {
        const float fk = float(k) / float(n);
        float u = 0;
        // u is the place on a unit circle: -1 to 1 for a whole ellipse, 0 to 1 for the right half,
        // which is deepest at its left end, and -1 to 0 for the left half, deepest at its right
        // end.
        switch (_Shape) {
            case Shape::Rectangle: break;
            case Shape::BottomEllipse:
            case Shape::TopEllipse: u = (w * fk - w / 2) / (w / 2); break;
            case Shape::RightHalfBottomEllipse: u = fk; break;
            case Shape::LeftHalfBottomEllipse: u = (w * fk - w) / w; break;
        }
        // The max guards the root against a tiny negative from rounding at the ends. At u = 0.6
        // the arc is 0.8, so a bowl of height 4 has its bottom there at 2 - 3.2 = -1.2.
        const float arc = std::sqrt(std::max(0.0f, 1 - u * u));
        if (_Shape == Shape::Rectangle) {
            _Bottoms[k] = -h / 2;
            _Tops[k] = h / 2;
        } else if (_Shape == Shape::TopEllipse) {
            _Bottoms[k] = -h / 2;
            _Tops[k] = -h / 2 + h * arc;
            _ColliderPoints.push_back({_NodeXs[k], _Tops[k]});
        } else {
            _Tops[k] = h / 2;
            _Bottoms[k] = h / 2 - h * arc;
        }
        _NodeYs[k] = _Tops[k];
        _Vertices[2 * k] = {_NodeXs[k], _Bottoms[k], 0};
        _Vertices[2 * k + 1] = {_NodeXs[k], _NodeYs[k], 0};
    }
    if (_Shape == Shape::TopEllipse) {
        // The outline closes along the flat bottom; points that coincide (the dome's feet) are
        // dropped so the polygon stays simple.
        std::vector<engine::Vec2> outline;
        for (auto p : _ColliderPoints)
            if (outline.empty() || std::fabs(outline.back().y - p.y) + std::fabs(outline.back().x - p.x) > 1e-5f)
                outline.push_back(p);
        gameObject().GetComponent<engine::PolygonCollider2D>()->SetPoints(outline);
    }
    renderer_ = gameObject().GetComponent<engine::MeshRenderer>();
    BuildMesh();

    // One trigger per edge, as wide as the edge and centred half a unit below the rest height of
    // its left node. They must stay direct children of the water: WaterDetector finds the water
    // through its parent and reports its own local x.
    for (int e = 0; e < n; ++e) {
        auto* t = engine::GameObject::Create(kTriggerName, &gameObject());
        t->transform().SetLocalPosition({-w / 2 + w * (float(e) + 0.5f) / float(n), _Tops[size_t(e)] - 0.5f, 0});
        t->transform().SetLocalScale({w / float(n), 1, 1});
        t->AddComponent<engine::BoxCollider2D>()->SetTrigger(true);
        t->AddComponent<WaterDetector>();
    }
    // Sixty steps run ahead so that the water starts already rippling. They cover the whole body,
    // since the active range was set to every node above.
    if (int(m) >= 10 * _IdleWaveNum) {
        for (int i = 0; i < 60; ++i) {
            IdleWave();
            WaveLaw();
            UpdateWater();
        }
    }
    // Stores the rippled surface as the starting vertices, from which BuildMesh takes its copy.
    _Vertices = meshVertices_;
    // Splash ignores water of this type, so the detectors would have nothing to do.
    if (_Type == Type::Animation) DestroyColliders();
}

void Water::FixedUpdate() {
    if (!ready_) return;
    // The order matters: the range decides which nodes the later steps touch, and WaveLaw reads
    // the forces that IdleWave has just set.
    UpdateRange();
    IdleWave();
    WaveLaw();
    UpdateWater();
    if (_UseFloatingPhysics && _Type == Type::Interaction) WaterFloatingPhysics();
}

double Water::IdleSeconds() const {
    // Nothing steps while game time stands still (under the back key's dialog).
    if (!ready_ || m_NodeTo <= m_NodeFrom || engine::Time::timeScale() <= 0) return engine::kIdleForever;
    // The same condition as in IdleWave. The two must change together, or the water could be left
    // without frames while waves are still being fed in.
    const bool waves = m_NodeCount >= 10 * _IdleWaveNum && _IdleWaveNum >= 1 && _IdleWaveForce > 0;
    if (waves) return 0;
    // A calm surface with no idle waves changes nothing until something crosses it.
    for (int i = m_NodeFrom; i < m_NodeTo; ++i)
        if (std::fabs(_Velocities[size_t(i)]) > 1e-5f || std::fabs(_NodeYs[size_t(i)] - _Tops[size_t(i)]) > 1e-4f)
            return 0;
    return engine::kIdleForever;
}

void Water::UpdateRange() {
    const int m = m_NodeCount;
    if (!m_CameraTra) {
        m_NodeFrom = 0;
        m_NodeTo = m;
        return;
    }
    const float p = transform().InverseTransformPoint(m_CameraTra->transform().position()).x;
    // An empty range freezes the water: WaveLaw and UpdateWater both return at once on it.
    if (p < m_MinX || p > m_MaxX) {
        m_NodeFrom = m_NodeTo = 0;
        return;
    }
    if (m < _MaxActiveNodes) {
        m_NodeFrom = 0;
        m_NodeTo = m;
        return;
    }
    const float half = 0.5f * float(_MaxActiveNodes) * m_EdgeUnit;
    // The window is centred on the camera and m_NodeTo is exclusive. With the first node at -20, a
    // spacing of 0.5 and 40 active nodes, a camera at 0 gives nodes 20 to 59. Near an end the
    // clamp makes the window shorter.
    m_NodeFrom = std::clamp(RoundEven((p - half - _NodeXs[0]) / m_EdgeUnit), 0, m);
    m_NodeTo = std::clamp(RoundEven((p + half - _NodeXs[0]) / m_EdgeUnit), 0, m);
}

void Water::IdleWave() {
    const int m = m_NodeCount;
    if (!(m >= 10 * _IdleWaveNum && _IdleWaveNum >= 1 && _IdleWaveForce > 0)) return;
    std::fill(m_IdleForces.begin(), m_IdleForces.end(), 0.0f);
    // 81 nodes and 4 waves give a spacing of 20. The column stays below the spacing, so the
    // highest index pushed is 19 + 3 * 20 = 79, inside the array.
    const int spacing = m / _IdleWaveNum;
    m_IdleWaveCounter = MoveTowards(m_IdleWaveCounter, float(spacing - 1), StepLength() * _IdleWavesSpeed);
    const int column = int(m_IdleWaveCounter);
    // Pushes only on the step that enters a new column, so a slow wave does not push the same
    // nodes again and again.
    if (column != m_LastIdleWaveColumn) {
        // Negative because WaveLaw negates the whole sum: the nodes are pushed upwards.
        for (int j = 0; j < _IdleWaveNum; ++j) m_IdleForces[size_t(column + j * spacing)] -= _IdleWaveForce;
        m_LastIdleWaveColumn = column;
    }
    if (m_IdleWaveCounter == float(spacing - 1)) m_IdleWaveCounter = 0;
}

void Water::WaveLaw() {
    const int m = m_NodeCount, from = m_NodeFrom, to = m_NodeTo;
    if (to <= from) return;
    float* y = _NodeYs.data();
    float* v = _Velocities.data();
    for (int i = from; i < to; ++i) {
        // Spring and damping in one: with a tension of 0.025, a node at rest speed 0.4 above its
        // level gets -0.01. No time step enters, so the constants hold per physics step and
        // another step rate changes how fast the waves run.
        const float a = -(_Tension * (y[i] - _Tops[size_t(i)]) + v[i] * _Damping + m_IdleForces[size_t(i)]);
        _Accelerations[size_t(i)] = a;
        y[i] += v[i];
        v[i] += a;
    }
    leftDeltas_.assign(size_t(m), 0.0f);
    rightDeltas_.assign(size_t(m), 0.0f);
    float* left = leftDeltas_.data();
    float* right = rightDeltas_.data();
    // Each pass carries a height difference one node further, so a disturbance can travel up to
    // eight nodes in one step.
    for (int pass = 0; pass < 8; ++pass) {
        for (int i = from; i < to; ++i) {
            if (i > 0) {
                left[i] = _Spread * (y[i] - y[i - 1]);
                // The node just outside the range is not stepped, so its velocity is held at zero
                // instead of building up until the camera gets there.
                if (i == from)
                    v[i - 1] = 0;
                else
                    v[i - 1] += left[i];
            }
            if (i < m - 1) {
                right[i] = _Spread * (y[i] - y[i + 1]);
                if (i == to - 1)
                    v[i + 1] = 0;
                else
                    v[i + 1] += right[i];
            }
        }
        // Heights move only after all differences of the pass are known; otherwise the result
        // would depend on the left-to-right order of the loop.
        for (int i = from; i < to; ++i) {
            if (i > 0) y[i - 1] += left[i];
            if (i < m - 1) y[i + 1] += right[i];
        }
    }
}

void Water::UpdateWater() {
    if (m_NodeTo <= m_NodeFrom) return;  // frozen: nothing moves, nothing to draw anew
    if (meshVertices_.size() != size_t(2 * m_NodeCount)) meshVertices_.assign(size_t(2 * m_NodeCount), {});
    for (int i = m_NodeFrom; i < m_NodeTo; ++i) {
        meshVertices_[size_t(2 * i)] = {_NodeXs[size_t(i)], _Bottoms[size_t(i)], 0};
        meshVertices_[size_t(2 * i + 1)] = {_NodeXs[size_t(i)], _NodeYs[size_t(i)], 0};
    }
    // The size test holds only after BuildMesh has prepared the doubled list, so a water without a
    // drawn mesh skips the upload.
    if (renderer_ && drawnVertices_.size() == 2 * meshVertices_.size())
        renderer_->mesh().SetVertices(DrawnVertices(m_NodeFrom, m_NodeTo));
    // Runs after the upload, so the calmed ends show from the next step on.
    BufferEdge();
}

void Water::BufferEdge() {
    const int m = m_NodeCount;
    // Short bodies blend only as far as their middle.
    for (int i = 0; i < 6 && i < m - 1 - i; ++i) {
        // The outermost node is pinned to its rest height and the pull fades inwards: the fourth
        // node, at t = 0.5, keeps half its offset. The loop stops before the two sides meet, so no
        // node is blended twice.
        const float t = float(i) / 6.0f;
        const size_t a = size_t(i), b = size_t(m - 1 - i);
        _NodeYs[a] = _Tops[a] + t * (_NodeYs[a] - _Tops[a]);
        _NodeYs[b] = _Tops[b] + t * (_NodeYs[b] - _Tops[b]);
    }
}

void Water::WaterFloatingPhysics() {
    // Bodies float on the flat top of the water's box, not on the moving waves.
    const float s = transform().TransformPoint({_Size.x / 2, _Size.y / 2, 0}).y;
    const float now = float(engine::Time::time());
    for (size_t i = 0; i < m_Rigidbodies.size();) {
        engine::RigidBody2D* rb = m_Rigidbodies[i].get();
        // The two lists are paired by index, so an entry has to leave both at once, and i must not
        // advance after an erase.
        FloatingObject* f = i < m_FloatingObjects.size() ? m_FloatingObjects[i].get() : nullptr;
        if (!rb || !f) {  // gone with its object
            m_Rigidbodies.erase(m_Rigidbodies.begin() + long(i));
            if (i < m_FloatingObjects.size()) m_FloatingObjects.erase(m_FloatingObjects.begin() + long(i));
            continue;
        }
        ++i;
        // How far the body's lower edge is under the surface, less its sink depth: surface 5,
        // centre 5, height 2 and sink depth 0.5 give 0.5, so k is 0.25. Sway takes off between 0
        // and _SwayRange, which makes the body bob.
        float depth = s - (f->m_Pos().y - f->_Size.y / 2) - f->_SinkDepth;
        if (f->useSway) depth -= f->_SwayRange * 0.5f * (std::sin(f->_SwaySpeed * 2 * kPi * now) + 1);
        const float k = f->_Size.y > 0 ? engine::Clamp01(depth / f->_Size.y) : 0;
        const float mass = rb->mass();
        // At full depth the lift is the body's weight divided by its density. Lift and weight
        // balance where k equals the density, so 0.5 floats half under and anything above 1 sinks.
        const engine::Vec2 buoyancy{0, k * mass * rb->gravityScale() * m_Gravity / (f->_Density > 0 ? f->_Density : 1)};
        const engine::Vec2 drag = rb->velocity() * (-_Drag * mass);
        rb->AddForce(buoyancy + drag);
        if (f->_FixRotation) {
            // Folds the angle into -180..180 so that the body rights itself the short way round:
            // 350 degrees becomes -10 and gets a torque of 10 times its mass.
            float z = std::fmod(rb->rotation(), 360.0f);
            if (z < 0) z += 360;
            const float a = z > 180 ? z - 360 : z;
            rb->AddTorque(-a * mass);
        }
        rb->AddTorque(-rb->angularVelocity() * _AngularDrag);
    }
}

void Water::PlayTemporary(const std::string& clip, float volume) {
    auto* holder = engine::GameObject::Create(std::string(MgrAudio::kObjectPrefix) + clip, &gameObject());
    auto* source = App::MgrAudio().Play(holder, clip, false, volume, 1);
    // When no clip plays, the length is 0 and the holder is removed without waiting for a sound.
    const double length = source && source->clip() ? source->clip()->length() : 0;
    engine::Ref<engine::GameObject> ref = holder;
    Invoke("RemoveAudio", length, [ref] {
        if (ref) engine::GameObject::Destroy(ref.get());
    });
}

// Takes x in the water's own space, as WaterDetector gives it. The surface is disturbed first;
// spray and sound come after and may be left out.
void Water::Splash(float x, float vx, float vy) {
    if (!ready_ || _Type != Type::Interaction) return;
    vx *= 0.1f;
    vy *= 0.1f;
    const float cx = engine::Clamp(vx * _VelocityScale.x, -0.05f * _MaxVelocity.x, 0.05f * _MaxVelocity.x);
    // With a scale of 1 and a maximum of 10, a fall at -20 becomes -2 and is then held to -0.5.
    const float cy = engine::Clamp(vy * _VelocityScale.y, -0.05f * _MaxVelocity.y, 0.05f * _MaxVelocity.y);
    const int m = m_NodeCount;
    const float x0 = _NodeXs[0], x1 = _NodeXs[size_t(m - 1)];
    if (x < x0 || x > x1) return;
    // The nearest node: on 41 nodes from -5 to 5, x = 1.3 gives 25.2 and so node 25.
    const size_t index = size_t(std::clamp(RoundEven((x - x0) / (x1 - x0) * float(m - 1)), 0, m - 1));
    // Follows the body's vertical direction, while sideways speed lifts the node whichever way it
    // goes: cy = -0.5 alone adds -0.4.
    _Velocities[index] += 0.8f * cy + 0.2f * std::fabs(cx);
    if (_Splash.empty()) return;
    if (!(engine::Random::Value() < _SplashRate)) return;
    // One strength serves as the particles' lifetime, the delay before the splash is removed and,
    // halved, the volume. For cx = 0 and cy = -0.5 it is 2.5.
    const float c = 2 * std::fabs(cx) + 0.5f + 4 * std::fabs(cy);
    const double now = engine::Time::time();
    if (renderer_ && renderer_->isVisible() && !_SplashAudios.empty() &&
        now - m_LastWaterAudioTime > double(engine::Random::Range(0.15f, 0.3f))) {
        const std::string& clip = _SplashAudios[size_t(engine::Random::Range(0, int(_SplashAudios.size())))];
        PlayTemporary(clip, 0.5f * c);
        m_LastWaterAudioTime = now;
    }
    engine::GameObject* splash = engine::ContentLoader::Instantiate(_Splash, &gameObject());
    if (!splash) return;
    splash->transform().SetLocalPosition({_NodeXs[index], _NodeYs[index] - 0.5f, 0});
    // The particles leave along the object's up: a body moving sideways tilts the spray its way.
    splash->transform().SetLocalEulerAngles({0, 0, -engine::Clamp(45 * cx, -75, 75)});
    if (auto* ps = splash->GetComponentInChildren<engine::ParticleSystem>()) {
        ps->SetStartColor(_SplashColor);
        // Grows with the square of the vertical speed from a base of 6: cy = -0.5 gives 2.25 *
        // 2.25 + 5, about 10.1.
        const float speed = (std::fabs(2.5f * cy) + 1) * (std::fabs(2.5f * cy) + 1) + 5;
        ps->startSpeed = engine::FloatRange(speed);
        ps->startLifetime = engine::FloatRange(c);
        if (renderer_) {
            ps->SetSortingLayer(renderer_->sortingLayerName());
            ps->SetSortingOrder(renderer_->sortingOrder());
        }
        ps->Play();
    }
    engine::Ref<engine::GameObject> ref = splash;
    Invoke("RemoveSplash", c, [ref] {
        if (ref) engine::GameObject::Destroy(ref.get());
    });
}

void Water::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* f = other.gameObject().GetComponent<FloatingObject>();
    auto* rb = other.attachedRigidbody();
    if (!f || !rb) return;
    // A body with several colliders enters once for each; it is listed once, and sounds once, or
    // it would be lifted twice.
    for (auto& known : m_FloatingObjects)
        if (known.get() == f) return;
    if (_Type == Type::Interaction && !_IntoWaterAudios.empty()) {
        const std::string& clip = _IntoWaterAudios[size_t(engine::Random::Range(0, int(_IntoWaterAudios.size())))];
        const engine::Vec2 v = rb->velocity();
        PlayTemporary(clip, 0.05f * std::sqrt(v.x * v.x + v.y * v.y));
    }
    m_Rigidbodies.emplace_back(rb);
    m_FloatingObjects.emplace_back(f);
}

void Water::OnTriggerExit2D(engine::Collider2D& other) {
    auto* f = other.gameObject().GetComponent<FloatingObject>();
    if (!f) return;
    for (size_t i = 0; i < m_FloatingObjects.size(); ++i) {
        if (m_FloatingObjects[i].get() != f) continue;
        m_FloatingObjects.erase(m_FloatingObjects.begin() + long(i));
        if (i < m_Rigidbodies.size()) m_Rigidbodies.erase(m_Rigidbodies.begin() + long(i));
        return;
    }
}

void WaterDetector::Start() {
    if (auto* parent = gameObject().parent()) m_Water = parent->GetComponent<Water>();
}

// Runs on entering and on leaving, so a body that jumps out pulls the surface up just as a falling
// one pushes it down.
void WaterDetector::Report(engine::Collider2D& other) {
    auto* rb = other.attachedRigidbody();
    if (!rb || !m_Water) return;
    const engine::Vec2 v = rb->velocity();
    m_Water->Splash(transform().localPosition().x, v.x, v.y);
}

void WaterDetector::OnTriggerEnter2D(engine::Collider2D& other) { Report(other); }
void WaterDetector::OnTriggerExit2D(engine::Collider2D& other) { Report(other); }

void FloatingObject::Read(engine::Fields& f) {
    f.Read("_Center", _Center);
    f.Read("_Size", _Size);
    f.Read("_Density", _Density);
    f.Read("_SinkDepth", _SinkDepth);
    f.Read("_FixRotation", _FixRotation);
    f.Read("useSway", useSway);
    f.Read("_SwayRange", _SwayRange);
    f.Read("_SwaySpeed", _SwaySpeed);
    // The buoyancy divides by the density, so zero is refused here.
    if (!(_Density > 0)) f.Fail("_Density", "must be above 0");
}

// The centre is turned and scaled with the object before it is used as a world position.
engine::Vec2 FloatingObject::m_Pos() const { return transform().TransformPoint({_Center.x, _Center.y, 0}).xy(); }

}  // namespace game
