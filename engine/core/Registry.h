#pragma once
// Component types that content files can name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Component;
class GameObject;

class ComponentRegistry {
public:
    using Factory = Component* (*)(GameObject&);
    static bool Register(const char* typeName, Factory factory);
    template <typename T>
    static bool Register() {
        return Register(T::kTypeName, [](GameObject& g) -> Component* { return g.template AddComponent<T>(); });
    }
    static Factory Find(std::string_view typeName);
    static std::vector<std::string> Names();
};

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// At namespace scope in the component's source file. The engine and game are linked as
// object libraries, so these registrations are never dropped by the linker.
#define ENGINE_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool ENGINE_CONCAT(kRegistered_, __LINE__) = ::engine::ComponentRegistry::Register<T>()
