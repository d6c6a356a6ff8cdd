/*
 * Keeps one process-wide table of layer names and, for each layer, a bit mask of the layers it
 * meets. A layer's index is its position in the name list and also its bit in the masks. Lookups
 * read the current table; Set builds and checks a complete new one before swapping it in, so a
 * refused change leaves the old table intact. Every replacement raises the epoch, which tells
 * holders of older masks that theirs are out of date.
 */
#include "engine/physics/CollisionLayers.h"

#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Table {
    std::vector<std::string> names;
    // Bit b of meets[a] is set when layers a and b meet; Set writes both directions, so the matrix
    // stays symmetric.
    std::array<std::uint32_t, CollisionLayers::kMaxLayers> meets{};
    // Starts above the 0 that a new collider holds in filterEpoch_.
    std::uint32_t epoch = 1;
};

Table MakeDefault() {
    Table t;
    t.names = {"Default", "UI"};
    t.meets[0] = 1u;  // Default meets Default; UI meets nothing
    return t;
}

Table& Current() {
    static Table t = MakeDefault();
    return t;
}

}  // namespace

int CollisionLayers::Find(std::string_view name) {
    const auto& n = Current().names;
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return int(i);
    return -1;
}

// The reference lasts only until the table is next replaced; an index out of range gives an empty
// string.
const std::string& CollisionLayers::NameOf(int layer) {
    static const std::string none;
    const auto& n = Current().names;
    return layer >= 0 && size_t(layer) < n.size() ? n[size_t(layer)] : none;
}

const std::vector<std::string>& CollisionLayers::Names() { return Current().names; }

std::uint32_t CollisionLayers::MeetMask(int layer) {
    return layer >= 0 && layer < kMaxLayers ? Current().meets[size_t(layer)] : 0u;
}

// The check on b keeps the shift within the mask's width; a bad a gets mask 0 from MeetMask and so
// meets nothing.
bool CollisionLayers::Meets(int a, int b) { return b >= 0 && b < kMaxLayers && ((MeetMask(a) >> b) & 1u); }

std::uint32_t CollisionLayers::epoch() { return Current().epoch; }

bool CollisionLayers::Set(std::vector<std::string> names, const std::vector<std::pair<std::string, std::string>>& meets,
                          std::string* error) {
    auto fail = [error](std::string m) {
        if (error) *error = std::move(m);
        return false;
    };
    std::set<std::string> seen;
    for (const auto& n : names) {
        if (n.empty()) return fail("a layer needs a name");
        if (!seen.insert(n).second) return fail("the layer \"" + n + "\" is named twice");
    }
    // Must precede the matrix loop, which uses indices as shift counts and array positions.
    if (names.size() > size_t(kMaxLayers)) return fail("at most " + std::to_string(kMaxLayers) + " layers");
    if (!seen.count("Default") || !seen.count("UI")) return fail("the layers must include \"Default\" and \"UI\"");
    Table t;
    t.names = std::move(names);
    auto index = [&t](const std::string& n) {
        for (size_t i = 0; i < t.names.size(); ++i)
            if (t.names[i] == n) return int(i);
        return -1;
    };
    for (const auto& [a, b] : meets) {
        const int ia = index(a), ib = index(b);
        if (ia < 0 || ib < 0) return fail("no layer named \"" + (ia < 0 ? a : b) + "\"");
        // With Default, UI, Boxes, the pair Default and Boxes has indices 0 and 2: meets[0] gains
        // 4 and meets[2] gains 1. A layer paired with itself sets the same bit twice.
        t.meets[size_t(ia)] |= 1u << ib;
        t.meets[size_t(ib)] |= 1u << ia;
    }
    if (t.meets[size_t(index("UI"))] != 0) return fail("the \"UI\" layer meets nothing");
    t.epoch = Current().epoch + 1;
    Current() = std::move(t);
    return true;
}

void CollisionLayers::ResetToDefault() {
    // Read before the table is overwritten, since MakeDefault starts again at 1 and the epoch must
    // not go back.
    const std::uint32_t e = Current().epoch + 1;
    Current() = MakeDefault();
    Current().epoch = e;
}

void CollisionLayers::LoadFromProject() {
    // Done first, so that each early return below leaves the defaults in force.
    ResetToDefault();
    const auto file = Resources::root() / "project.json";
    auto text = Resources::ReadFile(file);
    if (!text) return;
    auto j = ParseJson(*text);
    if (!j.is_object() || (!j.contains("collisionLayers") && !j.contains("collisionMatrix"))) return;
    auto fail = [&file](const char* field, const std::string& what) {
        Log::Error(file.string() + ": " + field + ": " + what + "; using the layers Default and UI");
    };
    std::vector<std::string> names;
    const auto& list = j.contains("collisionLayers") ? j["collisionLayers"] : nlohmann::json::array({"Default", "UI"});
    if (!list.is_array()) return fail("collisionLayers", "expected a list of layer names");
    for (const auto& n : list) {
        if (!n.is_string()) return fail("collisionLayers", "expected a list of layer names, found " + n.dump());
        names.push_back(n.get<std::string>());
    }
    std::vector<std::pair<std::string, std::string>> meets;
    // Without a matrix no pairs are collected, so named layers meet nothing, not even Default with
    // itself.
    if (j.contains("collisionMatrix")) {
        const auto& m = j["collisionMatrix"];
        if (!m.is_object()) return fail("collisionMatrix", "expected {\"Layer\": [\"Layer\", ...], ...}");
        for (auto it = m.begin(); it != m.end(); ++it) {
            const std::string field = "collisionMatrix." + it.key();
            if (!it->is_array()) return fail(field.c_str(), "expected a list of layer names");
            for (const auto& other : *it) {
                if (!other.is_string()) return fail(field.c_str(), "expected a list of layer names, found " + other.dump());
                meets.emplace_back(it.key(), other.get<std::string>());
            }
        }
    }
    std::string error;
    // Names are tried alone first, so a fault here belongs to collisionLayers and one in the
    // second call to collisionMatrix.
    if (!Set(names, {}, &error)) return fail("collisionLayers", error);
    if (!Set(std::move(names), meets, &error)) {
        // The first Set has already installed the names with an empty matrix, so the defaults must
        // be put back.
        ResetToDefault();
        fail("collisionMatrix", error);
    }
}

}  // namespace engine
