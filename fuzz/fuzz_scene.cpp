// A scene file: parsed, every object and component built and every field read, then freed.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    engine::ContentLoader::SetTemplateSource(nullptr);
    engine::Scene scene("fuzz");
    engine::ContentLoader::BuildScene(std::string(reinterpret_cast<const char*>(data), size), "fuzz/scene.json", scene);
    scene.DestroyAll();
    return 0;
}
