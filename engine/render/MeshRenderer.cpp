/*
 * Guards triangle meshes against bad counts and indices, then sends them to the draw context whole
 * or part by part. The same check serves both ends: loading turns its message into a field error,
 * and drawing runs it again on each call because code may change a mesh at any time. A mesh that
 * fails is skipped as a whole. The setters do not check anything, so vertices, triangles,
 * coordinates and colours can be set one after another and need to agree only when the mesh is
 * drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
}

// The name stays. The bounds are reset by hand because the vertices are emptied here without going
// through SetVertices.
void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    uvs_.clear();
    colors_.clear();
    parts_.clear();
    bounds_ = Rect::Empty();
}

// Bounds are flat: z is dropped, and vertices that no triangle uses count too.
void Mesh::RecalculateBounds() {
    bounds_ = Rect::Empty();
    for (auto& p : vertices_) bounds_.Encapsulate(p.xy());
}

// Each message starts with a field name, sometimes with an index in brackets, then a colon and a
// space. Read cuts the text at those marks, so a new message must keep that shape.
std::string Mesh::Problem() const {
    if (triangles_.size() % 3 != 0)
        return "triangles: " + std::to_string(triangles_.size()) + " indices is not a whole number of triangles";
    for (size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] < 0 || size_t(triangles_[i]) >= vertices_.size())
            return "triangles[" + std::to_string(i) + "]: index " + std::to_string(triangles_[i]) + " is not one of the " +
                   std::to_string(vertices_.size()) + " vertices";
    if (!uvs_.empty() && uvs_.size() != vertices_.size())
        return "uvs: " + std::to_string(uvs_.size()) + " texture coordinates for " + std::to_string(vertices_.size()) + " vertices";
    if (!colors_.empty() && colors_.size() != vertices_.size())
        return "colors: " + std::to_string(colors_.size()) + " colours for " + std::to_string(vertices_.size()) + " vertices";
    if (parts_.size() > 255) return "parts: " + std::to_string(parts_.size()) + " parts (at most 255)";
    for (size_t k = 0; k < parts_.size(); ++k) {
        const Part& p = parts_[k];
        const std::string at = "parts[" + std::to_string(k) + "]: ";
        // The signs are tested before the casts, since a negative int would become a huge size_t.
        // Adding as size_t also keeps two large ints from overflowing.
        if (p.firstVertex < 0 || p.vertexCount < 0 || size_t(p.firstVertex) + size_t(p.vertexCount) > vertices_.size())
            return at + "vertices " + std::to_string(p.firstVertex) + " + " + std::to_string(p.vertexCount) +
                   " lie beyond the " + std::to_string(vertices_.size()) + " vertices";
        if (p.firstIndex < 0 || p.indexCount < 0 || p.indexCount % 3 != 0 ||
            size_t(p.firstIndex) + size_t(p.indexCount) > triangles_.size())
            return at + "indices " + std::to_string(p.firstIndex) + " + " + std::to_string(p.indexCount) +
                   " are not whole triangles among the " + std::to_string(triangles_.size()) + " indices";
        // Draw hands over only the part's own vertices, so an index outside them would read the
        // wrong memory. A part with firstVertex 4 and vertexCount 4 may use indices 4 to 7.
        for (int i = p.firstIndex; i < p.firstIndex + p.indexCount; ++i)
            if (triangles_[size_t(i)] < p.firstVertex || triangles_[size_t(i)] >= p.firstVertex + p.vertexCount)
                return at + "index " + std::to_string(triangles_[size_t(i)]) + " names a vertex of another part";
    }
    return "";
}

// mesh_ is never null: it starts as an empty mesh, and SetMesh swaps a null for a new one. The
// other methods dereference it without a test.
MeshRenderer::MeshRenderer() : mesh_(std::make_shared<Mesh>()) {}

void MeshRenderer::Read(Fields& f) {
    ReadRendererFields(f);
    std::vector<Vec3> v;
    if (f.Read("vertices", v)) mesh_->SetVertices(std::move(v));
    std::vector<int> t;
    if (f.Read("triangles", t)) mesh_->SetTriangles(std::move(t));
    std::vector<Vec2> uv;
    if (f.Read("uvs", uv)) mesh_->SetUVs(std::move(uv));
    std::vector<Color> c;
    if (f.Read("colors", c)) mesh_->SetColors(std::move(c));
    // Checked only after all four lists are in, because their counts are judged against each
    // other.
    std::string problem = mesh_->Problem();
    if (!problem.empty()) {
        // "triangles[5]: index 9 is not one of the 4 vertices" fails the field "triangles" with
        // the text "index 9 is not one of the 4 vertices (triangles[5])". Without a bracket the
        // field name is the key as it stands.
        std::string field = problem.substr(0, problem.find(':'));
        auto bracket = field.find('[');
        std::string key = bracket == std::string::npos ? field : field.substr(0, bracket);
        f.Fail(key.c_str(), problem.substr(problem.find(':') + 2) + (bracket == std::string::npos ? "" : " (" + field + ")"));
    }
    std::string name;
    if (f.Read("sprite", name) && !name.empty()) {
        sprite_ = Sprites::TryLoad(name);
        if (!sprite_) f.Fail("sprite", "there is no sprite '" + name + "' (Textures/" + name + ".png)");
    }
    f.Read("color", color_);
    ReadBlendMode(f, "blend", blend_);
}

bool MeshRenderer::SetSprite(const std::string& name) {
    return Sprites::Assign(sprite_, name);
}

// All four corners are transformed because a rotation can make any of them the outermost: a square
// from -1 to 1 turned by 45 degrees reaches about 1.41 each way. Returns false without triangles,
// as there is nothing to see.
bool MeshRenderer::WorldBounds(Rect& out) const {
    const Rect& b = mesh_->bounds();
    if (b.empty() || mesh_->triangles().empty()) return false;
    const Mat4& m = transform().LocalToWorld();
    out = Rect::Empty();
    out.Encapsulate(m.MultiplyPoint({b.xMin, b.yMin, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({b.xMax, b.yMin, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({b.xMax, b.yMax, 0}).xy());
    out.Encapsulate(m.MultiplyPoint({b.xMin, b.yMax, 0}).xy());
    return true;
}

void MeshRenderer::Draw(DrawContext& ctx) {
    const Mesh& mesh = *mesh_;
    std::string problem = mesh.Problem();
    if (!problem.empty()) {
        // Code that builds meshes at run time can get the counts wrong for a frame; say so once.
        if (!warned_) Log::Error(gameObject().Path() + ": MeshRenderer: mesh '" + mesh.name + "' cannot be drawn: " + problem);
        warned_ = true;
        return;
    }
    // A mesh that is good again rearms the warning, so a later break is logged once more.
    warned_ = false;
    const Sprite* sprite = SpriteOrMaterial(sprite_);
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    const Mat4& m = transform().LocalToWorld();
    const Color tint = TintWithMaterial(color_);
    const BlendMode blend = BlendOrMaterial(blend_);
    // Missing lists are passed as null, since data() of an empty vector need not be null.
    const Vec2* uvs = mesh.uvs().empty() ? nullptr : mesh.uvs().data();
    const Color* colors = mesh.colors().empty() ? nullptr : mesh.colors().data();
    if (mesh.parts().empty()) {
        ctx.DrawMesh(tex, sprite, m, mesh.vertices().data(), uvs, colors, int(mesh.vertices().size()), mesh.triangles().data(),
                     int(mesh.triangles().size()), tint, blend);
        return;
    }
    // With parts set, triangles that belong to no part are not drawn.
    for (size_t k = 0; k < mesh.parts().size(); ++k) {
        const Mesh::Part& p = mesh.parts()[k];
        // The first part goes out under the item already begun; each later one announces itself
        // before its triangles, so its output is told apart.
        if (k > 0) ctx.NextPart(int(k));
        partIndices_.assign(mesh.triangles().begin() + p.firstIndex, mesh.triangles().begin() + p.firstIndex + p.indexCount);
        // The vertex pointer below starts at the part's first vertex, so the indices must count
        // from there: with firstVertex 4, the triangle 4, 5, 6 becomes 0, 1, 2. The member vector
        // keeps its capacity between parts and frames.
        for (int& i : partIndices_) i -= p.firstVertex;
        ctx.DrawMesh(tex, sprite, m, mesh.vertices().data() + p.firstVertex, uvs ? uvs + p.firstVertex : nullptr,
                     colors ? colors + p.firstVertex : nullptr, p.vertexCount, partIndices_.data(), p.indexCount, tint, blend);
    }
}

}  // namespace engine
