#pragma once
// Builds scene objects from scene and template files (JSON).
//
// A file holds objects; an object has a name, optional "id", "tag", "active", "position",
// "rotation" (degrees: [x, y, z] or a number for z), "scale" ([x, y, z] or a number),
// "components" (a list of {"type": ..., fields...}) and "children". An object with
// "template" is an instance of another template file; "override" then sets fields of the
// instance's components: {"Type": {...}} for the instance root, {"Child/Path:Type": {...}}
// below it. A scene file is {"objects": [...], "gravity": [x, y]}; a template file is one
// object. Content/scenes/FORMAT.md documents the format for content authors.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

// A parsed template, shared: the asset cache hands out the same one to every caller. Its
// definition, with the JSON, is in engine/core/Template.h.
struct Template;
using TemplatePtr = std::shared_ptr<const Template>;

class ContentLoader {
public:
    // Where templates come from (the resource folder, bundles). Returns nullptr when the
    // name is unknown; it may log a parse error itself and return nullptr.
    using TemplateSource = std::function<TemplatePtr(const std::string& name)>;
    static void SetTemplateSource(TemplateSource source);
    static TemplatePtr FindTemplate(const std::string& name);

    // Parses text as JSON; on failure logs "<origin>: not valid JSON: ..." (or puts that line
    // into `error` when given) and returns null. Numbers beyond a double and lists or objects
    // nested deeper than any content needs are refused here, so nothing later can overflow.
    static std::shared_ptr<nlohmann::json> Parse(const std::string& text, const std::string& origin,
                                                 std::string* error = nullptr);

    static bool BuildScene(const std::string& text, const std::string& origin, Scene& scene);

    // A scene file built a piece at a time, so that a big scene can be made over several
    // frames (Runtime::LoadSceneAsync). The first Step reads the file; each further Step
    // makes top-level objects until it has made at least `objectBudget` objects (a top-level
    // object and everything under it are made together), and the last one binds the file's
    // references. The objects stay unbuilt (nothing wakes) until the scene is activated.
    // The budget counts objects, never time, so that a run takes the same frames everywhere.
    class SceneBuilder {
    public:
        SceneBuilder(std::string text, std::string origin, Scene& scene);
        ~SceneBuilder();
        SceneBuilder(const SceneBuilder&) = delete;
        SceneBuilder& operator=(const SceneBuilder&) = delete;
        // False on a fault (logged with the file, object and field; the scene is emptied).
        bool Step(int objectBudget);
        bool done() const;
        // How much of the file is made, 0 to 1.
        float progress() const;

    private:
        struct State;
        std::unique_ptr<State> s_;
    };

    // A new instance of a template, as a root of the active scene or a child of `parent`,
    // awake before this returns. nullptr (with an error line) when it cannot be built.
    static GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr);
    static GameObject* Instantiate(const Template& tpl, GameObject* parent = nullptr);
};

}  // namespace engine
