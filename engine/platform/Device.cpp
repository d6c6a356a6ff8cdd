#include "engine/platform/Device.h"

#include <cstdlib>

#include <SDL2/SDL.h>

namespace engine {

std::string PlatformName() { return SDL_GetPlatform(); }

std::string SystemLanguageCode() {
    // SDL reads the desktop's settings (and LANG/LANGUAGE on Linux) without being initialised.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code;
        if (locales[0].language) {
            code = locales[0].language;
            if (locales[0].country) code += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    // The order POSIX gives them: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

void ShutdownPlatform() { SDL_Quit(); }

}  // namespace engine
