// Template files that may name each other ("Prefabs/f0" ... "Prefabs/f3", one per part of the
// input): instances, overrides, references and fan-out, built under an object still being
// built so that no component wakes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    std::map<std::string, engine::TemplatePtr> files;
    auto parts = fuzz::SplitParts(data, size, 4);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string name = "Prefabs/f" + std::to_string(i);
        auto doc = engine::ContentLoader::Parse(parts[i], name + ".json");
        if (doc) files[name] = std::make_shared<engine::Template>(engine::Template{name, name + ".json", std::move(*doc)});
    }
    engine::ContentLoader::SetTemplateSource([&files](const std::string& name) -> engine::TemplatePtr {
        auto it = files.find(name);
        return it == files.end() ? nullptr : it->second;
    });
    if (auto it = files.find("Prefabs/f0"); it != files.end()) {
        engine::GameObject* holder = engine::GameObject::Create("holder", engine::Runtime::Get().activeScene());
        holder->BeginBuild();
        engine::ContentLoader::Instantiate(*it->second, holder);
        engine::GameObject::DestroyImmediate(holder);
    }
    engine::ContentLoader::SetTemplateSource(nullptr);
    return 0;
}
