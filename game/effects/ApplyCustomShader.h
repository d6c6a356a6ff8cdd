#pragma once
// Gives the materials of its object's renderer the game's own shader of the same name when the
// scene starts: a material read from an asset bundle names its shader, and this makes it use
// the game's instance of it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace game {

class ApplyCustomShader : public engine::Component {
    ENGINE_COMPONENT(ApplyCustomShader)

public:
    std::vector<engine::MaterialPtr> m_Materials;  // the renderer's shared materials
    std::vector<std::string> m_Shaders;            // their shaders' names

    void Start() override;
};

}  // namespace game
