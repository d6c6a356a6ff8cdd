#pragma once
// Geometry made or fed at run time: a strip of quads others may bend, a band through pairs of
// objects, a rope drawn as one line through its segments, and an editing aid that grows a path
// terrain where the mouse clicks.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
class MeshRenderer;
class PathTerrain;
}  // namespace engine

namespace game {

// A flat strip of xSize x ySize quads (one row is filled: it is meant for ySize 1). Its vertex
// list `vts` (vertex i·(ySize+1) + j at (i·segXLength, j·segYLength)) goes to the mesh each
// frame it has changed, so another component may bend the strip by editing it.
class MeshDraw : public engine::Component {
    ENGINE_COMPONENT(MeshDraw)

public:
    int xSize = 20, ySize = 1;
    float segXLength = 1, segYLength = 1;
    int vtXCount = 0, vtYCount = 0;
    std::vector<engine::Vec3> vts;
    std::vector<engine::Vec2> uvs;
    std::vector<int> tris;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    // Whoever edits vts asks for the frames.
    double IdleSeconds() const override;

private:
    engine::Ref<engine::MeshRenderer> meshFilter;
};

// A textured band through the world positions of linePoints, taken in pairs (0-1, 2-3, ...):
// each two pairs make a quad. Drawn right when its object stands at the origin unturned.
class DrawLineMesh : public engine::Component {
    ENGINE_COMPONENT(DrawLineMesh)

public:
    std::vector<engine::Ref<engine::GameObject>> linePoints;
    std::vector<engine::Vec3> meshVertices;
    int lineOrder = 90;
    std::vector<engine::Vec2> uvs;
    std::vector<int> tris;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    double IdleSeconds() const override;
    void CreatMesh();

private:
    bool Refresh();
    engine::Ref<engine::MeshRenderer> meshFilter;
};

// A chain of segments (its children, each a body hinged to the one before) drawn as one line.
// When every segment has gone (broken off and removed), the rope removes itself.
class Rope : public engine::Component {
    ENGINE_COMPONENT(Rope)

public:
    // How the segments were built (kept for the generator that builds them).
    std::vector<std::string> segmentSprites;
    int SegmentsMode = 0, OverflowMode = 0;
    bool useBendLimit = true;
    float bendLimit = 45;
    bool HangFirstSegment = false, HangLastSegment = false;
    engine::Vec2 FirstSegmentConnectionAnchor{}, LastSegmentConnectionAnchor{};
    bool BreakableJoints = false;
    float BreakForce = 100;
    float overlapFactor = 0;
    std::vector<engine::Vec3> nodes{{-3, 0, 0}, {3, 0, 0}};
    bool EnablePhysics = true;
    // Drawing.
    bool UseLineRenderer = false;
    float Width = 0.5f;
    int RenderOrder = 0;
    std::string RopeMaterial;
    std::vector<engine::Ref<engine::GameObject>> Chains;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    double IdleSeconds() const override;

    // "" when the segments hang together; otherwise what is broken.
    std::string Problem() const;

private:
    void Refresh();
    engine::Ref<engine::LineRenderer> LineRend;
};

// Editing aid: a click adds the point under the mouse to the terrain's path where it fits;
// a second finger (or the second button) starts the path again as a 32 x 8 slab.
class ProceduralInsert : public engine::Component {
    ENGINE_COMPONENT(ProceduralInsert)

public:
    engine::Ref<engine::PathTerrain> terrain;

    void Read(engine::Fields& f) override;
    void Update() override;
    double IdleSeconds() const override;

    void Insert(engine::Vec2 world);
    void Reset();
};

}  // namespace game
