// Physics answers "which collider at this point is on top" by the draw order of the objects,
// which only the renderers know. Neither module includes the other; the engine puts them
// together here, at start-up, before any scene is loaded.
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
const bool kDrawOrderSet = (Physics2D::SetDrawOrderSource(RendererDrawOrder), true);
}  // namespace
}  // namespace engine
