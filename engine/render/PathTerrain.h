#pragma once
// A filled shape of ground made from a closed path of points: its mesh (on the object's
// MeshRenderer) and its collider (a PolygonCollider2D on the object) are rebuilt from the path
// when asked, so a tool or an editing aid can grow the shape point by point.
//
// Content fields: "points" (the path, [x, y] in the object's space, in order around the
// shape), "uvScale" (world units per repeat of the texture, 4), "collider" (whether to keep a
// collider, true). The path is rebuilt when the object starts.
//
// A path that crosses itself or has fewer than three distinct points draws nothing and has
// no collider (the previous shape goes) until points make it whole again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PathTerrain : public Component {
    ENGINE_COMPONENT(PathTerrain)
public:
    std::vector<Vec2> points;
    float uvScale = 4;
    bool collider = true;

    void Read(Fields& f) override;
    void Start() override;

    // Puts the point where it lengthens the outline least: between the two neighbours of the
    // edge it lies nearest to. Returns its index.
    int AddAutoPoint(Vec2 local);
    // Appends the point at the end of the path.
    void AddPoint(Vec2 local);
    void ClearPoints() { points.clear(); }
    // Fills the path with triangles; false (and no triangles) when the path is no simple shape.
    bool RebuildMesh();
    // Gives the collider the path's outline; removes it when the path is no simple shape.
    bool RecreateCollider();

    // Triangles (three indices each) filling a simple polygon in either winding, by clipping
    // ears; empty for fewer than three points or a self-crossing outline.
    static std::vector<int> Triangulate(const std::vector<Vec2>& outline);
    static bool IsSimple(const std::vector<Vec2>& outline);
};

}  // namespace engine
