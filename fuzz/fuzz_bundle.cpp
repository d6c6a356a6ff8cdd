// A bundle archive: opened (its directory read and mounted), every entry read, then unloaded
// and closed, as the download cache does with a file from the server.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/assets/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto bundle = engine::Bundle::Open("fuzz", bytes, "fuzz/bundle.zip", &error)) {
        for (const std::string& entry : bundle->entries()) bundle->ReadEntry(entry);
        bundle->AssetNames();
        bundle->SceneNames();
        bundle->Unload(true);
    }
    // Every archive the target opened is closed again: a leak of mounts would show here.
    if (engine::Bundle::openCount() != 0) __builtin_trap();
    return 0;
}
