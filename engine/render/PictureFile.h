#pragma once
// Pictures of the world written to files on request, apart from the screen: what one camera
// shows, drawn by the software canvas at a size of the caller's choosing, as a PNG. The same
// world, camera and size give the same bytes on every run, whatever is on the screen and
// whether or not anything renders in this run.
#include <filesystem>
#include <string>

namespace engine {

class Camera;

// Draws `camera`'s view on a `width` x `height` picture (RenderWorld::DrawView) and writes it
// to `file` as PNG. False, with the reason in `why`, when the size is not 1..4096 a side, the
// picture cannot be made, or the file cannot be written; a file left half-written is removed.
bool WriteCameraPicture(const Camera& camera, int width, int height, const std::filesystem::path& file, std::string& why);

}  // namespace engine
