/*
 * Keeps a name-sorted table of component factories, filled by Register and read by Find, which
 * gives null for an unknown name.
 */
#include "engine/core/Registry.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Made on first use, because registrations run during static initialisation, in no fixed order
// between source files.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
    return table;
}
}  // namespace

bool ComponentRegistry::Register(const char* typeName, Factory factory) {
    // The first factory for a name stays; a second is refused.
    auto [it, inserted] = Table().emplace(typeName, factory);
    if (!inserted) Log::Error(std::string("Component type registered twice: ") + typeName);
    return inserted;
}

ComponentRegistry::Factory ComponentRegistry::Find(std::string_view typeName) {
    auto it = Table().find(typeName);
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, f] : Table()) out.push_back(name);
    return out;
}

}  // namespace engine
