// The root template (App.json) as the game reads it at start-up: from the top of a resource
// folder holding the input, then built with every field of the root read. It is built under
// an object still being built, so the managers are not created for every input.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace {
std::filesystem::path Folder() {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ti-fuzz-root-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "resources");
        std::ofstream(d / "resources" / "GestureInput.json") << R"({"name": "GestureInput"})";
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    {
        std::ofstream out(Folder() / "resources" / "App.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::Resources::Mount(Folder());  // forgets the template read last time
    if (engine::TemplatePtr tpl = engine::Resources::LoadTemplate("App")) {
        engine::GameObject* holder = engine::GameObject::Create("holder", engine::Runtime::Get().activeScene());
        holder->BeginBuild();
        engine::ContentLoader::Instantiate(*tpl, holder);
        engine::GameObject::DestroyImmediate(holder);
    }
    return 0;
}
