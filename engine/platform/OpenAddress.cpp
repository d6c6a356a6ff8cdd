/*
 * Hands an address to the installed opener if there is one, otherwise to SDL, and only when a real
 * video driver is running.
 */
#include "engine/platform/OpenAddress.h"

#include <cstring>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
AddressOpener& Opener() {
    static AddressOpener opener;
    return opener;
}
}  // namespace

bool OpenAddress(const std::string& url) {
    if (const AddressOpener& opener = Opener()) return opener(url);
    // The driver is null until video is initialised; testing that first keeps strcmp from reading
    // a null pointer.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) {
        Log::Info("No display: not opening " + url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("The platform could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void SetAddressOpener(AddressOpener opener) { Opener() = std::move(opener); }

}  // namespace engine
