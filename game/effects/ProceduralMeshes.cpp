/*
 * Builds meshes and lines from points that other components or the player move. MeshDraw and
 * DrawLineMesh make their strips in Start through AddQuad and MeshOf, then send vertices again
 * only when they differ. Rope checks its chain once in Start and afterwards redraws one line
 * through the segments still there. ProceduralInsert edits a terrain's path on touches. None of
 * them asks for frames itself, so their updates rely on frames requested elsewhere.
 */
#include "game/effects/ProceduralMeshes.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PathTerrain.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MeshDraw);
ENGINE_REGISTER_COMPONENT(DrawLineMesh);
ENGINE_REGISTER_COMPONENT(Rope);
ENGINE_REGISTER_COMPONENT(ProceduralInsert);

namespace {

// The two triangles of quad k of a strip whose vertices go in pairs (bottom, top).
void AddQuad(std::vector<int>& tris, int k) {
    // Neighbouring quads share a pair: quad 0 uses vertices 0 to 3 (0,1,3 and 3,2,0), quad 1 uses
    // 2 to 5. A strip of n quads therefore needs n + 1 pairs.
    const int n = 2 * k;
    tris.insert(tris.end(), {n, n + 1, n + 3, n + 3, n + 2, n});
}

engine::MeshRenderer* MeshOf(engine::GameObject& go) {
    auto* r = go.GetComponent<engine::MeshRenderer>();
    return r ? r : go.AddComponent<engine::MeshRenderer>();
}

}  // namespace

void MeshDraw::Read(engine::Fields& f) {
    f.Read("xSize", xSize);
    f.Read("ySize", ySize);
    f.Read("segXLength", segXLength);
    f.Read("segYLength", segYLength);
    if (xSize < 1) f.Fail("xSize", "must be at least 1");
    // With ySize 0 the copy in Start would write a row of indices into an empty list.
    if (ySize < 1) f.Fail("ySize", "must be at least 1");
}

void MeshDraw::Start() {
    vtXCount = xSize + 1;
    vtYCount = ySize + 1;
    vts.clear();
    uvs.clear();
    // Column by column, so that with ySize 1 vertex 2i is the bottom and 2i + 1 the top of column
    // i, the order AddQuad expects.
    for (int i = 0; i < vtXCount; ++i)
        for (int j = 0; j < vtYCount; ++j) {
            vts.push_back({float(i) * segXLength, float(j) * segYLength, 0});
            // Divided by the number of vertices, not of quads: with xSize 20 the last u is 20/21,
            // and with ySize 1 the upper v is 0.5.
            uvs.push_back({float(i) / float(vtXCount), float(j) / float(vtYCount)});
        }
    // Room for every quad of the grid, of which one row is filled; the rest stay degenerate.
    tris.assign(size_t(6 * xSize * ySize), 0);
    std::vector<int> row;
    for (int k = 0; k < xSize; ++k) AddQuad(row, k);
    std::copy(row.begin(), row.end(), tris.begin());
    meshFilter = MeshOf(gameObject());
    meshFilter->SetSortingOrder(90);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(vts);
    mesh->SetTriangles(tris);
    mesh->SetUVs(uvs);
    meshFilter->SetMesh(std::move(mesh));
}

void MeshDraw::Update() {
    if (!meshFilter) return;
    // Whoever edits vts must keep its length, since the indices set in Start still refer to it.
    if (meshFilter->mesh().vertices() != vts) meshFilter->mesh().SetVertices(vts);
}

double MeshDraw::IdleSeconds() const { return engine::kIdleForever; }

void DrawLineMesh::Read(engine::Fields& f) {
    f.Ref("linePoints", linePoints);
    f.Read("lineOrder", lineOrder);
}

void DrawLineMesh::Start() { CreatMesh(); }

void DrawLineMesh::CreatMesh() {
    meshFilter = MeshOf(gameObject());
    meshFilter->SetSortingOrder(lineOrder);
    const int count = int(linePoints.size());
    // Six points give 3 pairs and 2 quads. An odd last point joins no triangle, and with fewer
    // than two points quads is -1, so the loop below does nothing.
    const int pairs = count / 2, quads = pairs - 1;
    tris.clear();
    for (int k = 0; k < quads; ++k) AddQuad(tris, k);
    uvs.assign(size_t(count), {});
    // u advances by a little more than one repeat per pair, as the band's art is drawn for.
    const float step = quads > 0 ? 1.0f / float(quads) + 1 : 1;
    // With 2 quads the step is 1.5, so u runs 0, 1.5, 3 along the band while v is 0 or 0.5 across
    // it.
    for (int j = 0; j < pairs; ++j)
        for (int k = 0; k < 2; ++k) uvs[size_t(2 * j + k)] = {float(j) * step, float(k) * 0.5f};
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "LineMesh";
    // The mesh has to be on the renderer before Refresh, which writes through meshFilter->mesh().
    meshFilter->SetMesh(mesh);
    meshVertices.assign(size_t(count), {});
    Refresh();
    mesh->SetTriangles(tris);
    mesh->SetUVs(uvs);
}

bool DrawLineMesh::Refresh() {
    bool changed = false;
    for (size_t i = 0; i < linePoints.size(); ++i) {
        if (!linePoints[i]) continue;  // a point that went keeps its last place
        const engine::Vec3 p = linePoints[i]->transform().position();
        if (!(p == meshVertices[i])) {
            meshVertices[i] = p;
            changed = true;
        }
    }
    // The size test forces the first upload: when every point stands at the origin nothing has
    // changed, yet the new mesh has no vertices.
    if (changed || meshFilter->mesh().vertices().size() != meshVertices.size()) meshFilter->mesh().SetVertices(meshVertices);
    return changed;
}

void DrawLineMesh::Update() {
    if (meshFilter) Refresh();
}

double DrawLineMesh::IdleSeconds() const { return engine::kIdleForever; }  // its points' movers ask

void Rope::Read(engine::Fields& f) {
    f.Read("segmentSprites", segmentSprites);
    f.Read("SegmentsMode", SegmentsMode);
    f.Read("OverflowMode", OverflowMode);
    f.Read("useBendLimit", useBendLimit);
    f.Read("bendLimit", bendLimit);
    f.Read("HangFirstSegment", HangFirstSegment);
    f.Read("FirstSegmentConnectionAnchor", FirstSegmentConnectionAnchor);
    f.Read("LastSegmentConnectionAnchor", LastSegmentConnectionAnchor);
    f.Read("HangLastSegment", HangLastSegment);
    f.Read("BreakableJoints", BreakableJoints);
    f.Read("BreakForce", BreakForce);
    f.Read("overlapFactor", overlapFactor);
    f.Read("nodes", nodes);
    f.Read("EnablePhysics", EnablePhysics);
    f.Read("UseLineRenderer", UseLineRenderer);
    f.Read("Width", Width);
    f.Read("RenderOrder", RenderOrder);
    f.Read("RopeMaterial", RopeMaterial);
    f.Ref("Chains", Chains);
}

// Reports the first break it finds. With physics off only an empty chain counts, as Refresh can
// skip missing segments.
std::string Rope::Problem() const {
    if (Chains.empty()) return "it has no segments";
    if (!EnablePhysics) return "";
    for (size_t i = 0; i < Chains.size(); ++i) {
        const auto& c = Chains[i];
        const std::string which = "segment " + std::to_string(i);
        if (!c) return which + " is missing";
        auto* rb = c->GetComponent<engine::RigidBody2D>();
        if (!rb) return which + " '" + c->name() + "' has no RigidBody2D";
        // The first segment needs a body for the next one to hang on, but no hinge of its own.
        if (i == 0) continue;
        // Each segment hangs on the one before it.
        auto* previous = Chains[i - 1] ? Chains[i - 1]->GetComponent<engine::RigidBody2D>() : nullptr;
        // A segment may have several hinges; one to the body before it is enough. That body is not
        // null here, since the previous round would have returned, so an unconnected hinge cannot
        // pass as the link.
        std::vector<engine::HingeJoint2D*> joints;
        c->GetComponents(joints);
        bool linked = false;
        for (auto* j : joints)
            if (j->connectedBody.get() == previous) linked = true;
        if (!linked) return which + " '" + c->name() + "' has no hinge to the segment before it";
    }
    return "";
}

void Rope::Start() {
    if (!UseLineRenderer) return;
    // Listed segments win; the children are used only when the list is empty. Their order then has
    // to be the chain's order, as both Problem and the line follow it.
    if (Chains.empty())
        for (auto& c : gameObject().children()) Chains.emplace_back(c.get());
    const std::string problem = Problem();
    if (!problem.empty()) {
        // A rope that cannot hang together would draw a line through nothing: it goes, once.
        engine::Log::Warning("Rope '" + gameObject().Path() + "': " + problem + "; the rope is removed");
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    LineRend = gameObject().GetComponent<engine::LineRenderer>();
    if (!LineRend) {
        LineRend = gameObject().AddComponent<engine::LineRenderer>();
        LineRend->SetPositionCount(int(Chains.size()));
        // Only a line renderer added here gets RopeMaterial; one already on the object keeps its
        // own material.
        if (!RopeMaterial.empty()) LineRend->SetMaterial(engine::Material::Load(RopeMaterial));
    }
    if (Width <= 0) Width = 0.5f;
    LineRend->SetSortingOrder(RenderOrder);
    LineRend->SetWidth(Width, Width);
    LineRend->SetUseWorldSpace(true);
    std::vector<engine::SpriteRenderer*> sprites;
    gameObject().GetComponentsInChildren(sprites, true);
    for (auto* s : sprites) s->SetEnabled(false);
    Refresh();
}

void Rope::Refresh() {
    if (!LineRend) return;
    std::vector<engine::Vec3> points;
    points.reserve(Chains.size());
    // A segment that has gone is skipped, so the line runs straight between its neighbours: 5
    // segments with one gone give 4 points.
    for (auto& c : Chains)
        if (c) points.push_back(c->transform().position());
    if (points != LineRend->positions()) LineRend->SetPositions(std::move(points));
}

void Rope::Update() {
    if (!UseLineRenderer) return;
    // Counts children, not entries of Chains, so anything still parented to the rope keeps it
    // alive.
    if (gameObject().childCount() == 0) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    Refresh();
}

double Rope::IdleSeconds() const { return engine::kIdleForever; }  // its bodies ask while they move

void ProceduralInsert::Read(engine::Fields& f) { f.Ref("terrain", terrain); }

void ProceduralInsert::Insert(engine::Vec2 world) {
    if (!terrain) return;
    const engine::Vec3 origin = terrain->transform().position();
    // Path points are relative to the terrain's position: a click at (5, 3) on a terrain at (2, 1)
    // adds (3, 2). Mesh and collider are both rebuilt so that what is drawn and what is hit stay
    // alike.
    terrain->AddAutoPoint({world.x - origin.x, world.y - origin.y});
    terrain->RebuildMesh();
    terrain->RecreateCollider();
}

void ProceduralInsert::Reset() {
    if (!terrain) return;
    terrain->ClearPoints();
    // The corners go clockwise from the upper left, in the terrain's own space.
    for (engine::Vec2 p : {engine::Vec2{-16, 4}, engine::Vec2{16, 4}, engine::Vec2{16, -4}, engine::Vec2{-16, -4}})
        terrain->AddPoint(p);
    terrain->RebuildMesh();
    terrain->RecreateCollider();
}

void ProceduralInsert::Update() {
    const auto* cam = engine::Camera::main();
    for (const auto& t : engine::Input::touches()) {
        // Only the start of a touch counts, so a held finger adds one point rather than one per
        // frame.
        if (t.phase != engine::TouchPhase::Began) continue;
        if (t.fingerId == 0 && cam) Insert(cam->ScreenToWorld(t.position));
        if (t.fingerId == 1) Reset();
    }
}

double ProceduralInsert::IdleSeconds() const { return engine::kIdleForever; }  // a touch wakes it

}  // namespace game
