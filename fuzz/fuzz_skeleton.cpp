// A skeleton file, and a look on it: the input's first part is the skeleton, the second (if
// any) a look that extends it.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    auto parts = fuzz::SplitParts(data, size, 2);
    auto base = engine::skeleton::ParseSkeleton(parts[0], "base", "fuzz/base.json", nullptr);
    if (parts.size() > 1) {
        auto loadBase = [&base](const std::string& name, std::string& error) -> engine::skeleton::SkeletonDataPtr {
            if (name != "base" || !base.data) {
                error = base.error;
                return nullptr;
            }
            return base.data;
        };
        engine::skeleton::ParseSkeleton(parts[1], "look", "fuzz/look.json", loadBase);
    }
    return 0;
}
