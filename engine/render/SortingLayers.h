#pragma once
// Named sorting layers, drawn in the order of the list: everything on a later layer covers
// everything on an earlier one, whatever their sorting orders.
//
// The list is "Background", "Default", "Foreground", "Effects", "UI" unless the content's
// project.json names its own with "sortingLayers": [...] (it must contain "Default").
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    // The rank of a layer by name, or -1 when there is no such layer.
    static int Find(std::string_view name);
    static int DefaultLayer() { return Find("Default"); }
    static const std::string& NameOf(int rank);
    static const std::vector<std::string>& Names();
    // Replaces the list; false (list unchanged) when it is empty, has duplicates or lacks "Default".
    static bool Set(std::vector<std::string> names);
    static void ResetToDefault();
    // Reads "sortingLayers" from <assets>/project.json when present (the render backend calls this).
    static void LoadFromProject();
};

}  // namespace engine
