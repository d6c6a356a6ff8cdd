/*
 * Renders one camera's view into a surface in memory through the software canvas and saves it as
 * PNG, needing neither a window nor an SDL renderer.
 */
#include "engine/render/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/Texture.h"

namespace engine {

bool WriteCameraPicture(const Camera& camera, int width, int height, const std::filesystem::path& file, std::string& why) {
    // Checked before anything is allocated; both ends are allowed, so 1x1 passes and 0x10 is
    // refused. At four bytes a pixel, 1920x1080 takes about 8 MB.
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide) {
        why = "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be made";
        return false;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
        why = std::string("no picture: ") + SDL_GetError();
        return false;
    }
    {
        SoftwareCanvas canvas(target);
        canvas.Clear(camera.backgroundColor());
        RenderWorld::DrawView(canvas, camera, width, height);
    }  // the canvas flushes what it holds before the pixels are read
    const bool ok = IMG_SavePNG(target, file.string().c_str()) == 0;
    if (!ok) {
        why = IMG_GetError();
        // With an error code the removal does not throw, so the surface below is still freed and
        // why keeps the reason the save failed.
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    SDL_FreeSurface(target);
    return ok;
}

}  // namespace engine
