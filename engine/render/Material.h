#pragma once
// Materials and shaders by name.
//
// There are no programmable shaders in this renderer: a shader is the way a material's pixels
// meet the screen (alpha blending, adding light, multiplying), looked up by the names the
// content uses. A material is a shader with a picture and a tint, kept in the resource folder
// as "Materials/NAME.json":
//     {"shader": "Particles/Additive", "sprite": "common/sparkle", "color": "#ffffffcc"}
// Renderers name one with their "material" field; their own sprite, colour and blend fields
// win over the material's where both are given.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Shader {
    std::string name;
    BlendMode blend;

    // The game's shaders: "Sprites/Default", "Unlit/Transparent", "Unlit/Texture",
    // "Particles/Alpha Blended" (alpha blending); "Particles/Additive", "Sprites/Additive"
    // (adding light); "Sprites/Multiply", "Particles/Multiply" (darkening). nullptr for others.
    static const Shader* Find(const std::string& name);
    static const std::vector<Shader>& All();
};

class Material {
public:
    std::string name;
    const Shader* shader = nullptr;  // nullptr: "Sprites/Default"
    SpritePtr sprite;
    Color color = Color::White();

    BlendMode blend() const { return shader ? shader->blend : BlendMode::Alpha; }

    // "Materials/NAME" from the resource folder, cached and shared. nullptr with an error line
    // naming the file and the field when it is missing or broken.
    static std::shared_ptr<Material> Load(const std::string& name);
    static int ReleaseUnused();
    static size_t cachedCount();
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
