/*
 * Keeps one program-wide list of layer names in which a name's index is its rank. Replacements
 * pass one check, so the list in use is never empty, has no repeats and holds "Default". Loading
 * from the project puts the built-in names back first, so a missing or refused setting leaves
 * those in force.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
const std::vector<std::string> kDefault = {"Background", "Default", "Foreground", "Effects", "UI"};
std::vector<std::string>& List() {
    static std::vector<std::string> list = kDefault;
    return list;
}
}  // namespace

int SortingLayers::Find(std::string_view name) {
    auto& l = List();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return int(i);
    return -1;
}

const std::string& SortingLayers::NameOf(int rank) {
    static const std::string none;
    auto& l = List();
    return rank >= 0 && size_t(rank) < l.size() ? l[size_t(rank)] : none;
}

// The live list, not a copy: after a later Set or reset a held reference shows the new names, and
// a rank taken earlier may mean another layer.
const std::vector<std::string>& SortingLayers::Names() { return List(); }

bool SortingLayers::Set(std::vector<std::string> names) {
    // The set drops repeats, so {"Default", "UI", "Default"} gives 2 against 3 and is refused
    // before the list is touched.
    std::set<std::string> seen(names.begin(), names.end());
    if (names.empty() || seen.size() != names.size() || !seen.count("Default")) return false;
    List() = std::move(names);
    return true;
}

void SortingLayers::ResetToDefault() { List() = kDefault; }

void SortingLayers::LoadFromProject() {
    ResetToDefault();
    auto file = Resources::root() / "project.json";
    auto text = Resources::ReadFile(file);
    if (!text) return;
    auto j = ParseJson(*text);
    if (!j.is_object() || !j.contains("sortingLayers")) return;
    const auto& v = j["sortingLayers"];
    std::vector<std::string> names;
    bool ok = v.is_array();
    for (size_t i = 0; ok && i < v.size(); ++i) {
        ok = v[i].is_string();
        if (ok) names.push_back(v[i].get<std::string>());
    }
    if (!ok || !Set(names))
        Log::Error(file.string() + ": sortingLayers: expected a list of distinct layer names that includes \"Default\"; "
                                   "using Background, Default, Foreground, Effects, UI");
}

}  // namespace engine
