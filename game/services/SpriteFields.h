#pragma once
// A content field that lists sprites by name ("numberSprites": ["digits/1", ...]): each name is
// loaded, an empty name stands for no sprite. The list is left as it was when the field is absent.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"

namespace game {

inline void ReadSprites(engine::Fields& f, const char* key, std::vector<engine::SpritePtr>& out) {
    std::vector<std::string> names;
    if (!f.Read(key, names)) return;
    out.clear();
    for (auto& n : names) out.push_back(n.empty() ? nullptr : engine::Sprites::Load(n));
}

}  // namespace game
