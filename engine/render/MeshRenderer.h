#pragma once
// Triangles with texture coordinates and vertex colours (water, bands, procedural shapes).
//
// Content fields: "vertices" (list of [x, y] or [x, y, z] in the object's space), "triangles"
// (vertex indices, three per triangle), "uvs" (one [u, v] per vertex, 0..1 over the sprite,
// v = 0 at the bottom; optional), "colors" (one colour per vertex; optional), "sprite" (the
// texture; none: plain colour), "color" (tint), "blend", and the renderer fields.
// A triangle index out of range, or uvs/colors whose count is not the vertex count, fails the
// load with the field named.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Mesh data. Setting the vertices recomputes the bounds.
class Mesh {
public:
    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    void SetVertices(std::vector<Vec3> v);
    void SetTriangles(std::vector<int> t) { triangles_ = std::move(t); }
    void SetUVs(std::vector<Vec2> uv) { uvs_ = std::move(uv); }
    void SetColors(std::vector<Color> c) { colors_ = std::move(c); }
    void Clear();

    // A mesh can be drawn in parts, each a run of its vertices and a run of its triangle indices
    // that name only that part's vertices. Parts are told apart when the screen is redrawn: one
    // that keeps its pixels is not drawn again because another part moved (a sea's still depths
    // under its rippling surface). No parts: the mesh is drawn as one.
    struct Part {
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    const std::vector<Part>& parts() const { return parts_; }
    void SetParts(std::vector<Part> p) { parts_ = std::move(p); }

    // Local bounds of the vertices (empty without vertices).
    const Rect& bounds() const { return bounds_; }
    void RecalculateBounds();
    // "" when the mesh can be drawn; otherwise what is wrong with it.
    std::string Problem() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<Part> parts_;
    Rect bounds_ = Rect::Empty();
};

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer();
    void Read(Fields& f) override;

    Mesh& mesh() { return *mesh_; }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = m ? std::move(m) : std::make_shared<Mesh>(); }

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
    bool SetSprite(const std::string& name);
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode b) { blend_ = b; }

    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;

private:
    std::shared_ptr<Mesh> mesh_;
    SpritePtr sprite_;
    Color color_ = Color::White();
    BlendMode blend_ = BlendMode::Alpha;
    mutable bool warned_ = false;
    std::vector<int> partIndices_;  // a part's indices, counted from its first vertex
};

}  // namespace engine
