/*
 * Readies the engine once, then cuts inputs into separate texts.
 */
#include "FuzzSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace fuzz {

void Init() {
    // The static's initialiser runs on the first call only.
    static bool done = [] {
        engine::Log::SetEcho(false);
        engine::Runtime::Get().Reset();
        return true;
    }();
    (void)done;
}

std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t maxParts) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last part keeps later separators: with maxParts 2, a, b, c gives "a" and "b\n===\nc".
    while (parts.size() + 1 < maxParts) {
        const std::size_t cut = text.find("\n===\n", start);
        if (cut == std::string::npos) break;
        parts.push_back(text.substr(start, cut - start));
        start = cut + 5;
    }
    // Runs even for empty input, so parts[0] exists.
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace fuzz
