/*
 * Runs once at start and changes the shared materials themselves, so whatever else draws with one
 * of them gets the replaced shader too.
 */
#include "game/effects/ApplyCustomShader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"
#include "game/app/App.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ApplyCustomShader);

void ApplyCustomShader::Start() {
    m_Materials.clear();
    m_Shaders.clear();
    std::vector<engine::Renderer*> renderers;
    gameObject().GetComponents(renderers);
    for (auto* r : renderers)
        if (r->sharedMaterial()) m_Materials.push_back(r->sharedMaterial());
    for (auto& m : m_Materials) {
        // A material without a shader is looked up as "Sprites/Default". One name is stored per
        // material, found or not, so m_Shaders[i] belongs to m_Materials[i].
        const std::string name = m->shader ? m->shader->name : "Sprites/Default";
        m_Shaders.push_back(name);
        if (const engine::Shader* own = engine::Shader::Find(name))
            m->shader = own;
        else  // keep what it had: a material that draws somehow beats one that vanishes
            App::LogWarning(gameObject().Path() + ": ApplyCustomShader: no shader '" + name + "' in the game (material '" +
                            m->name + "')");
    }
}

}  // namespace game
