#pragma once
// Named collision layers and the matrix of which layers meet.
//
// Every collider is on one layer ("Default" unless its content says "layer": NAME). Two
// colliders touch (push each other, or notify as triggers) only when the matrix says their
// layers meet; queries (Physics2D::Raycast, OverlapPoint, ...) take a mask of the layers they
// look at. A layer that meets nothing, like "UI", holds colliders that only queries find:
// they never take part in contacts.
//
// Without settings the layers are "Default" (meets "Default") and "UI" (meets nothing). The
// content's project.json names its own:
//   "collisionLayers": ["Default", "UI", "Boxes"],
//   "collisionMatrix": { "Default": ["Default", "Boxes"], "Boxes": ["Boxes"] }
// The matrix is symmetric: a pair listed under either layer meets; a layer not listed under
// any key meets nothing. At most 16 layers (Box2D's category bits); "Default" and "UI" must
// be among them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class CollisionLayers {
public:
    static constexpr int kMaxLayers = 16;
    static constexpr std::uint32_t kAll = 0xffffffffu;

    // The index of a layer by name, or -1 when there is none.
    static int Find(std::string_view name);
    static const std::string& NameOf(int layer);
    static const std::vector<std::string>& Names();
    // The layers (bits) that `layer` meets.
    static std::uint32_t MeetMask(int layer);
    static bool Meets(int a, int b);

    // Replaces the layers and the matrix (pairs of names). On a fault nothing changes and
    // `error` (when given) says what is wrong.
    static bool Set(std::vector<std::string> names, const std::vector<std::pair<std::string, std::string>>& meets,
                    std::string* error = nullptr);
    static void ResetToDefault();
    // Reads "collisionLayers" and "collisionMatrix" from <assets>/project.json when present
    // (the physics backend calls this); a fault is logged with the file and the field, and
    // the defaults stay.
    static void LoadFromProject();
    // Changes with every Set: colliders pick up their new filters.
    static std::uint32_t epoch();
};

}  // namespace engine
