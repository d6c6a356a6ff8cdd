// A picture's header (PNG or JPEG): the size read before anything is decoded.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    int width = 0, height = 0;
    if (engine::PictureSize(std::string_view(reinterpret_cast<const char*>(data), size), width, height)) {
        // A size the reader accepts is one a texture can be made of.
        if (width <= 0 || height <= 0) __builtin_trap();
    }
    return 0;
}
