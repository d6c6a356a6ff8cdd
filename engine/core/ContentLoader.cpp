/*
 * Turns JSON text into scene objects. The text is parsed with a bound on nesting, then BuildObject
 * walks the document recursively and makes objects, transforms, components and children, while
 * BuildInstance switches to a template's document and calls back into BuildObject. One LoadContext
 * per build is shared by these steps: it holds the lookup scopes, the queued references, the
 * counters behind the limits and the failed flag. References are bound by Resolve once the whole
 * tree exists, and only then does Instantiate wake it. A scene takes the same path in slices
 * through SceneBuilder::Step, where a fault empties the scene.
 */
#include "engine/core/ContentLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/core/Fields.h"
#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace engine {

using nlohmann::json;

namespace {
// A function-local static is constructed on first use, so a source can be set even while other
// files' globals are still being initialised.
ContentLoader::TemplateSource& Source() {
    static ContentLoader::TemplateSource source;
    return source;
}
constexpr int kMaxTemplateDepth = 16;
// Objects within objects (children and template instances together): far beyond any scene
// we author, and shallow enough that building them recursively is safe.
constexpr int kMaxObjectDepth = 64;
// Objects one scene build or one instantiation may create: templates that hold several
// copies of each other multiply, and would otherwise run out of memory.
constexpr int kMaxObjectsPerBuild = 20000;
// Nesting of a parsed file (every [ and { counts): the objects above plus their fields.
constexpr int kMaxJsonDepth = 2 * kMaxObjectDepth + 40;
// Nesting inside one field's value.
constexpr int kMaxValueDepth = 16;

// The name an object is placed under, for paths in messages; a name of the wrong type is
// reported where the object itself is read.
std::string NameOf(const nlohmann::json& j) {
    if (j.is_object())
        if (auto it = j.find("name"); it != j.end() && it->is_string()) return it->get<std::string>();
    return j.is_object() ? "GameObject" : "";
}

// A number as a float, refused when it is not finite or does not fit.
bool ToFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The range test comes before the cast because converting a double beyond float's range, such
    // as 1e39, is undefined behaviour. On refusal out keeps its old value.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

// How deeply a value nests, counted no further than `limit` + 1.
int DepthOf(const nlohmann::json& v, int limit) {
    // A plain value counts 0, [] and [1] count 1, and [[1]] counts 2. Once a branch passes the
    // limit its siblings are skipped at each level on the way back, so a huge value costs little
    // more to refuse.
    if (!v.is_structured()) return 0;
    if (limit < 0) return 1;
    int deepest = 0;
    for (auto& e : v) {
        deepest = std::max(deepest, DepthOf(e, limit - 1));
        if (deepest > limit) break;
    }
    return deepest + 1;
}
}  // namespace

std::string DescribeJson(const nlohmann::json& v) {
    // Never the whole of a list or object: it may be huge or deep.
    if (v.is_array()) return v.empty() ? "[]" : "a list of " + std::to_string(v.size()) + " values";
    if (v.is_object()) return v.empty() ? "{}" : "an object of " + std::to_string(v.size()) + " fields";
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // Cutting at 37 bytes can split a UTF-8 character. The replace handler substitutes the
        // broken bytes, where the default handler would throw while a message is being written.
        if (s.size() > 40) return nlohmann::json(s.substr(0, 37)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "...";
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return v.dump();
}

// Everything one build of a file needs: the scopes in which references are looked up
// (one for the file, one for each template instance in it), and the references still to bind.
class LoadContext {
public:
    struct Scope {
        std::string origin;
        // Raw pointers, so objects already built must stay alive until Resolve has run, also
        // between two calls of SceneBuilder::Step.
        std::map<std::string, GameObject*> byId, byPath;
    };
    struct PendingRef {
        Scope* scope;
        std::string objectPath, type, key, ref;
        Fields::Binder bind;
    };

    Scope* NewScope(const std::string& origin) {
        scopes_.push_back(std::make_unique<Scope>());
        scopes_.back()->origin = origin;
        return scopes_.back().get();
    }

    // Builds one line from the parts that are not empty, such as "level.json: Cart/Wheel:
    // Sprite.image: message". It does not unwind anything: callers must check failed, or return by
    // themselves.
    void Error(const std::string& origin, const std::string& objectPath, const std::string& field, const std::string& message) {
        if (failed) return;  // the first fault is the one to fix; the rest often follow from it
        failed = true;
        std::string line = origin;
        if (!objectPath.empty()) line += ": " + objectPath;
        if (!field.empty()) line += ": " + field;
        Log::Error(line + ": " + message);
    }

    void Resolve() {
        // Runs in the order the references were queued. When a template and an override both set
        // the same field, the override's reference was queued later and is bound last, but the
        // template's own must still resolve or the build fails.
        for (auto& p : refs) {
            if (failed) return;
            GameObject* target = nullptr;
            // "#door" looks up the id "door", and other text is taken as a path such as
            // "Cart/Wheel". Both maps belong to the scope the field was read in, so a template's
            // references do not see the ids of the file that places it.
            if (!p.ref.empty() && p.ref[0] == '#') {
                auto it = p.scope->byId.find(p.ref.substr(1));
                if (it != p.scope->byId.end()) target = it->second;
            } else {
                auto it = p.scope->byPath.find(p.ref);
                if (it != p.scope->byPath.end()) target = it->second;
            }
            if (!target) {
                Error(p.scope->origin, p.objectPath, p.type + "." + p.key, "reference '" + p.ref + "' resolves to nothing");
                return;
            }
            // The binder returns null when it accepted the target, or else the reason it refused,
            // which goes into the message.
            if (const char* why = p.bind(target))
                Error(p.scope->origin, p.objectPath, p.type + "." + p.key, "reference '" + p.ref + "': " + why);
        }
    }

    Scope* current = nullptr;
    std::vector<PendingRef> refs;
    bool failed = false;
    int depth = 0;         // template instances within instances
    int objectDepth = 0;   // objects within objects
    int objectCount = 0;   // objects created so far
    std::string building;  // the scene or template being built, for messages

private:
    // Held through pointers so that a Scope keeps its address when the vector grows: current, the
    // queued references and callers up the recursion all hold a Scope*.
    std::vector<std::unique_ptr<Scope>> scopes_;
};

// --- Fields ------------------------------------------------------------------------------------------

Fields::Fields(const FieldValue& data, LoadContext& ctx, GameObject& object, const char* typeName)
    : data_(data), ctx_(ctx), object_(object), typeName_(typeName) {}

const FieldValue* Fields::Raw(const char* key) const {
    // Noted even when the key turns out to be absent or unusable, because Unread reports the keys
    // no one asked for. It must stay ahead of the early returns.
    asked_.emplace_back(key);
    const json& data = AsJson(data_);
    if (!data.is_object()) return nullptr;
    auto it = data.find(key);
    if (it == data.end()) return nullptr;
    // A value that is too deep gives null just as a missing key does, but the build is marked
    // failed too, so ok() tells the two apart.
    if (DepthOf(*it, kMaxValueDepth) > kMaxValueDepth) {
        const_cast<Fields*>(this)->Fail(key, "the value nests deeper than " + std::to_string(kMaxValueDepth) + " levels");
        return nullptr;
    }
    return &AsFieldValue(*it);
}

bool Fields::IsNull(const FieldValue& v) { return AsJson(v).is_null(); }
const std::string* Fields::Text(const FieldValue& v) {
    return AsJson(v).is_string() ? AsJson(v).get_ptr<const std::string*>() : nullptr;
}
bool Fields::IsList(const FieldValue& v) { return AsJson(v).is_array(); }
size_t Fields::ListSize(const FieldValue& v) { return AsJson(v).is_array() ? AsJson(v).size() : 0; }
// The index is not checked here: callers must keep i below ListSize, which is 0 for a value that
// is not a list.
const FieldValue& Fields::ListItem(const FieldValue& v, size_t i) { return AsFieldValue(AsJson(v)[i]); }

void Fields::Fail(const char* key, const std::string& message) {
    // The file named in the message comes from ctx_.current, which ReadComponent sets around each
    // Read.
    ctx_.Error(ctx_.current ? ctx_.current->origin : "", object_.Path(), std::string(typeName_) + "." + key, message);
}

bool Fields::ok() const { return !ctx_.failed; }

std::vector<std::string> Fields::Unread() const {
    std::vector<std::string> out;
    const json& data = AsJson(data_);
    if (!data.is_object()) return out;
    for (auto& [key, value] : data.items()) {
        // BuildObject uses "type" to pick the component, so no Read asks for it and it must not be
        // reported as misspelt.
        if (key == "type") continue;
        if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) out.push_back(key);
    }
    return out;
}

std::string Fields::Describe(const FieldValue& v) { return DescribeJson(AsJson(v)); }

void Fields::QueueRef(const char* key, const std::string& ref, Binder bind) {
    // Scope, object path and names are captured now because this Fields object lives only as long
    // as one ReadComponent call, while the reference is bound after all objects are made.
    ctx_.refs.push_back({ctx_.current, object_.Path(), typeName_, key, ref, std::move(bind)});
}

void Fields::Asset(const char* key, std::string& templateName) {
    std::string name;
    // An empty name counts as not given, so templateName keeps the value it had. It is also left
    // alone when the template does not exist.
    if (!Read(key, name) || name.empty()) return;
    if (!ContentLoader::FindTemplate(name)) return Fail(key, "template '" + name + "' does not exist");
    templateName = name;
}

void Fields::Asset(const char* key, std::vector<std::string>& templateNames) {
    std::vector<std::string> names;
    if (!Read(key, names)) return;
    // Unlike the single form, empty entries are accepted and kept, so positions in the list stay
    // as written. One unknown name rejects the whole list and leaves templateNames unchanged.
    for (auto& n : names)
        if (!n.empty() && !ContentLoader::FindTemplate(n)) return Fail(key, "template '" + n + "' does not exist");
    templateNames = std::move(names);
}

bool Fields::Convert(const char* key, const FieldValue& fv, bool& out) {
    const json& v = AsJson(fv);
    if (!v.is_boolean()) {
        Fail(key, "expected true or false, found " + DescribeJson(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, std::string& out) {
    const json& v = AsJson(fv);
    if (!v.is_string()) {
        Fail(key, "expected a text, found " + DescribeJson(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, double& out) {
    const json& v = AsJson(fv);
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        Fail(key, "expected a number, found " + DescribeJson(v));
        return false;
    }
    out = v.get<double>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, float& out) {
    const json& v = AsJson(fv);
    if (!ToFloat(v, out)) {
        Fail(key, v.is_number() ? "the number " + DescribeJson(v) + " is too large" : "expected a number, found " + DescribeJson(v));
        return false;
    }
    return true;
}

bool Fields::ConvertInt(const char* key, const FieldValue& fv, long long& out) {
    const json& v = AsJson(fv);
    // The library counts signed and unsigned integers alike as integers, but 5.0 is a
    // floating-point number and is refused. Values from 9223372036854775808 upwards arrive as
    // unsigned and would turn negative in a long long, hence the second test.
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() && v.get<unsigned long long>() > (unsigned long long)std::numeric_limits<long long>::max())) {
        Fail(key, "expected a whole number, found " + DescribeJson(v));
        return false;
    }
    out = v.get<long long>();
    return true;
}

void Fields::FailRange(const char* key, long long n) { Fail(key, "the number " + std::to_string(n) + " is out of range"); }

bool Fields::Convert(const char* key, const FieldValue& fv, Vec2& out) {
    const json& v = AsJson(fv);
    if (!v.is_array() || v.size() != 2 || !ToFloat(v[0], out.x) || !ToFloat(v[1], out.y)) {
        Fail(key, "expected [x, y], found " + DescribeJson(v));
        return false;
    }
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, Vec3& out) {
    const json& v = AsJson(fv);
    bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
    // Filled in a local first, so a bad element leaves out untouched. With two elements z stays 0:
    // [4, 5] gives (4, 5, 0).
    float c[3] = {0, 0, 0};
    for (size_t i = 0; ok && i < v.size(); ++i) ok = ToFloat(v[i], c[i]);
    if (!ok) {
        Fail(key, "expected [x, y] or [x, y, z], found " + DescribeJson(v));
        return false;
    }
    out = {c[0], c[1], c[2]};
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, Color& out) {
    const json& v = AsJson(fv);
    if (v.is_string()) {
        // A string that FromHex refuses falls through to the shared message below, as does a list
        // with a bad element.
        if (Color::FromHex(v.get<std::string>().c_str(), out)) return true;
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // The preset 1 makes a three-element list opaque: [1, 0, 0] becomes (1, 0, 0, 1).
        float c[4] = {0, 0, 0, 1};
        bool ok = true;
        for (size_t i = 0; ok && i < v.size(); ++i) ok = ToFloat(v[i], c[i]);
        if (ok) {
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
    }
    Fail(key, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1), found " + DescribeJson(v));
    return false;
}

// --- Building ---------------------------------------------------------------------------------------

namespace {

using Scope = LoadContext::Scope;

// Returns false only on a fault; a missing key is fine and leaves out as it was. A single number
// means z alone when numberIsZ is set, so rotation 90 gives (0, 0, 90), and all three axes
// otherwise, so scale 2 gives (2, 2, 2). A two-element list takes z from fill: scale [2, 3] gives
// (2, 3, 1), where position [2, 3] gives (2, 3, 0).
bool ReadTransformValue(const json& j, const char* key, Vec3& out, bool numberIsZ, float fill, LoadContext& ctx,
                        const Scope& scope, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    const json& v = *it;
    float f = 0;
    if (ToFloat(v, f)) {
        out = numberIsZ ? Vec3{0, 0, f} : Vec3{f, f, f};
        return true;
    }
    bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
    float c[3] = {0, 0, fill};
    for (size_t i = 0; ok && i < v.size(); ++i) ok = ToFloat(v[i], c[i]);
    if (!ok) {
        ctx.Error(scope.origin, path, key, "expected [x, y, z] or a number, found " + DescribeJson(v));
        return false;
    }
    out = {c[0], c[1], c[2]};
    return true;
}

void ReadComponent(Component* c, const json& data, LoadContext& ctx, Scope& scope, GameObject& go, const char* type) {
    // Fail and QueueRef find their scope through ctx.current, so it must be set before Read and
    // put back afterwards.
    LoadContext::Scope* saved = ctx.current;
    ctx.current = &scope;
    Fields f(AsFieldValue(data), ctx, go, type);
    c->Read(f);
    // A misspelt field would otherwise be ignored without a word.
    if (!ctx.failed)
        for (auto& key : f.Unread())
            Log::Warning(scope.origin + ": " + go.Path() + ": " + type + "." + key + ": no such field (ignored)");
    ctx.current = saved;
}

// Declared ahead because BuildInstance and BuildObject call each other.
GameObject* BuildObject(const json& j, GameObject* parent, Scene* scene, LoadContext& ctx, Scope& scope,
                        const std::string& filePath);

void RegisterDescendants(GameObject& go, const std::string& path, Scope& scope) {
    for (auto& c : go.children()) {
        std::string p = path + "/" + c->name();
        // emplace keeps the first entry, so of two children with the same path the earlier one is
        // found. BuildObject writes its own path by assignment instead, so there the later object
        // wins.
        scope.byPath.emplace(p, c.get());
        RegisterDescendants(*c, p, scope);
    }
}

GameObject* BuildInstance(const json& j, GameObject* parent, Scene* scene, LoadContext& ctx, Scope& scope,
                          const std::string& filePath) {
    // The key must exist, since a const lookup of a missing key is not allowed; BuildObject calls
    // this only after checking for it.
    const json& t = j["template"];
    if (!t.is_string()) {
        ctx.Error(scope.origin, filePath, "template", "expected a template name, found " + DescribeJson(t));
        return nullptr;
    }
    const std::string name = t.get<std::string>();
    TemplatePtr tpl = ContentLoader::FindTemplate(name);
    if (!tpl) {
        ctx.Error(scope.origin, filePath, "template", "template '" + name + "' does not exist");
        return nullptr;
    }
    // A template that contains itself ends here: 16 instances may be open inside each other and
    // the next one is refused.
    if (ctx.depth >= kMaxTemplateDepth) {
        ctx.Error(scope.origin, filePath, "template", "templates nest deeper than " + std::to_string(kMaxTemplateDepth) +
                                                         " levels (does '" + name + "' contain itself?)");
        return nullptr;
    }
    ++ctx.depth;
    // Each instance gets its own scope, so two copies of one template can both use the same id
    // without clashing, and messages name the template's origin. Paths inside it start at the
    // template root's own name, not at the name the placing file gives.
    Scope* inner = ctx.NewScope(tpl->origin);
    GameObject* go = BuildObject(tpl->data, parent, scene, ctx, *inner, NameOf(tpl->data));
    --ctx.depth;
    return go;
}

GameObject* BuildObject(const json& j, GameObject* parent, Scene* scene, LoadContext& ctx, Scope& scope,
                        const std::string& filePath) {
    if (!j.is_object()) {
        ctx.Error(scope.origin, filePath, "", "expected an object, found " + DescribeJson(j));
        return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(scope.origin, filePath, "name", "expected a text, found " + DescribeJson(*it));
            return nullptr;
        }
        name = it->get<std::string>();
    }
    if (ctx.objectDepth >= kMaxObjectDepth) {
        ctx.Error(scope.origin, filePath, "children", "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // An instance passes through this function twice, once for the entry that places it and once
    // for the template's root, so it counts as 2 here and in objectDepth. The count runs over the
    // whole build, across all steps of a scene.
    if (++ctx.objectCount > kMaxObjectsPerBuild) {
        ctx.Error(scope.origin, filePath, "", "building '" + ctx.building + "' makes more than " + std::to_string(kMaxObjectsPerBuild) +
                                                 " objects (do templates hold several copies of each other?)");
        return nullptr;
    }
    // Lowers the depth again on whichever of the many returns below is taken. It starts after the
    // limit checks, so a refused object never changes the depth.
    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(++depth) {}
        ~DepthGuard() { --d; }
    } depthGuard(ctx.objectDepth);

    const bool isInstance = j.contains("template");
    GameObject* go = nullptr;
    if (isInstance) {
        go = BuildInstance(j, parent, scene, ctx, scope, filePath);
        if (!go) return nullptr;
        // Only a name that was written replaces the template's, because name holds the default
        // "GameObject" otherwise. An unnamed instance thus keeps the template's name on the
        // object, while filePath lists it under "GameObject" in this file.
        if (j.contains("name")) go->SetName(name);
        // The file that places an instance can reach into it by path ("MyCart/Wheel").
        RegisterDescendants(*go, filePath, scope);
    } else {
        // scene is null when Instantiate was given a parent, so it may be used only for an object
        // without one.
        go = parent ? GameObject::Create(name, parent) : GameObject::Create(name, *scene);
        go->BeginBuild();
    }
    // Taken after any renaming. This is the object's path in the scene and serves messages, while
    // filePath is its path within the file and serves lookups; they differ when the object is
    // built under an existing parent.
    const std::string path = go->Path();

    scope.byPath[filePath] = go;
    if (auto it = j.find("id"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(scope.origin, path, "id", "expected a text, found " + DescribeJson(*it));
            // From here on a fault returns the object rather than null. ctx.failed carries the
            // failure, and Instantiate needs the pointer to destroy the half-built tree.
            return go;
        }
        // emplace reports false for an id that is already present and leaves the first owner in
        // place.
        if (!scope.byId.emplace(it->get<std::string>(), go).second) {
            ctx.Error(scope.origin, path, "id", "the id '" + it->get<std::string>() + "' is used twice in this file");
            return go;
        }
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(scope.origin, path, "tag", "expected a text, found " + DescribeJson(*it));
            return go;
        }
        go->SetTag(it->get<std::string>());
    }

    Transform& tr = go->transform();
    Vec3 pos = tr.localPosition(), rot = tr.localEulerAngles(), scale = tr.localScale();
    if (!ReadTransformValue(j, "position", pos, false, 0, ctx, scope, path) ||
        !ReadTransformValue(j, "rotation", rot, true, 0, ctx, scope, path) ||
        !ReadTransformValue(j, "scale", scale, false, 1, ctx, scope, path))
        return go;
    // Only keys that are present are written, so an instance keeps the template's position,
    // rotation or scale where the file gives none.
    if (j.contains("position")) tr.SetLocalPosition(pos);
    if (j.contains("rotation")) tr.SetLocalEulerAngles(rot);
    if (j.contains("scale")) tr.SetLocalScale(scale);

    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Error(scope.origin, path, "components", "expected a list of components");
            return go;
        }
        // On an instance these components are added to the ones the template made. Changing an
        // existing one is the job of "override" below.
        for (size_t i = 0; i < it->size() && !ctx.failed; ++i) {
            const json& cj = (*it)[i];
            std::string field = "components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                ctx.Error(scope.origin, path, field, "expected {\"type\": \"ComponentType\", ...}");
                return go;
            }
            std::string type = cj["type"].get<std::string>();
            auto factory = ComponentRegistry::Find(type);
            if (!factory) {
                ctx.Error(scope.origin, path, field, "unknown component type '" + type + "'");
                return go;
            }
            Component* c = factory(*go);
            ReadComponent(c, cj, ctx, scope, *go, c->TypeName());
        }
    }

    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Error(scope.origin, path, "children", "expected a list of objects");
            return go;
        }
        for (auto& cj : *it) {
            if (ctx.failed) return go;
            // The child's path is extended with its name in the file, so "Wheel" inside "Cart" is
            // registered as "Cart/Wheel". Faults in the child are seen through ctx.failed, not
            // through the returned pointer.
            BuildObject(cj, go, scene, ctx, scope, filePath + "/" + NameOf(cj));
        }
    }

    // Comes after components and children, so that an override can reach all parts of the
    // instance, including those this same entry added.
    if (auto it = j.find("override"); it != j.end() && !ctx.failed) {
        if (!isInstance) {
            ctx.Error(scope.origin, path, "override", "only a template instance can override fields");
            return go;
        }
        if (!it->is_object()) {
            ctx.Error(scope.origin, path, "override", "expected {\"Type\": {...}, \"Child/Path:Type\": {...}}");
            return go;
        }
        for (auto& [key, fields] : it->items()) {
            if (ctx.failed) return go;
            // Splits at the last colon: "Body/Wheel:Sprite" is the Sprite on child "Body/Wheel",
            // and plain "Sprite" is the one on the instance itself. Searching from the end lets a
            // child's name contain a colon.
            size_t colon = key.rfind(':');
            std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
            std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
            GameObject* target = childPath.empty() ? go : go->Find(childPath);
            if (!target) {
                ctx.Error(scope.origin, path, "override." + key, "the instance has no child '" + childPath + "'");
                return go;
            }
            Component* comp = nullptr;
            // Takes the first component whose type name matches, so a second one of the same type
            // on that object cannot be overridden.
            for (auto& c : target->components())
                if (type == c->TypeName()) {
                    comp = c.get();
                    break;
                }
            if (!comp) {
                ctx.Error(scope.origin, path, "override." + key, "the instance has no component '" + type + "' there");
                return go;
            }
            // Read runs again on a component that is already filled, this time with the override's
            // keys alone, so a Read must leave a member as it is when its key is absent. The outer
            // scope is passed on purpose: references in an override are looked up in the placing
            // file, not in the template.
            ReadComponent(comp, fields, ctx, scope, *target, comp->TypeName());
        }
    }

    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) {
            ctx.Error(scope.origin, path, "active", "expected true or false, found " + DescribeJson(*it));
            return go;
        }
        // Applied after the parts are in place. For an instance it comes after the template's own
        // "active", so the placing file has the last word.
        go->SetActive(it->get<bool>());
    }
    return go;
}

std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

void ContentLoader::SetTemplateSource(TemplateSource source) { Source() = std::move(source); }

TemplatePtr ContentLoader::FindTemplate(const std::string& name) {
    // With no source set, every lookup gives null, the same answer as for an unknown template.
    return Source() ? Source()(name) : nullptr;
}

namespace {
// The document builder of the JSON library, with a bound on nesting: everything that later
// walks a document (building, messages, freeing) may then recurse safely.
class BoundedSax {
public:
    // The builder writes straight into doc, so doc must outlive this object. A parse that stops
    // early can leave a partial document there, which Parse does not hand out.
    explicit BoundedSax(json& doc) : dom_(doc, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    // Deeper is asked first so that the builder never opens a level beyond the limit. Returning
    // false from a handler makes the parser stop at once.
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool end_object() { --depth_; return dom_.end_object(); }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() { --depth_; return dom_.end_array(); }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        errorByte = byte;
        error = e.what();
        return false;
    }
    std::size_t errorByte = 0;
    std::string error;
    bool tooDeep = false;

private:
    bool Deeper() {
        // The limit works out at 2 * 64 + 40 = 168. A nested object costs two levels, its own
        // brace and the bracket of the children list around it, and the 40 leave room for field
        // values.
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
};
}  // namespace

std::shared_ptr<json> ContentLoader::Parse(const std::string& text, const std::string& origin, std::string* error) {
    auto doc = std::make_shared<json>();
    BoundedSax sax(*doc);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &sax);
    } catch (const json::exception& e) {  // the builder's own faults; numbers and syntax come to parse_error
        sax.error = e.what();
    }
    if (ok) return doc;
    // Stopping for depth does not go through parse_error, so errorByte is still 0 then and no
    // position could be given. That is why this case has its own message.
    const std::string line = sax.tooDeep ? origin + ": lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                                         : origin + ": not valid JSON at " + LineAndColumn(text, sax.errorByte) + ": " + sax.error;
    // A caller that passes error receives the text and nothing is logged; without it the message
    // goes to the log. The result is null either way.
    if (error) *error = line;
    else Log::Error(line);
    return nullptr;
}

bool ContentLoader::BuildScene(const std::string& text, const std::string& origin, Scene& scene) {
    SceneBuilder build(text, origin, scene);
    while (!build.done())
        if (!build.Step(std::numeric_limits<int>::max())) return false;
    return true;
}

struct ContentLoader::SceneBuilder::State {
    State(std::string t, std::string o, Scene& s) : text(std::move(t)), origin(std::move(o)), scene(s) {}
    std::string text, origin;
    Scene& scene;
    std::shared_ptr<json> doc;
    // Kept across steps, since references queued in an early step may point to objects made in a
    // later one.
    LoadContext ctx;
    Scope* scope = nullptr;
    size_t next = 0, count = 0;  // top-level objects made, and in all
    bool parsed = false, finished = false, failed = false;
};

ContentLoader::SceneBuilder::SceneBuilder(std::string text, std::string origin, Scene& scene)
    : s_(std::make_unique<State>(std::move(text), std::move(origin), scene)) {}

// Defined here because State is a complete type only in this file, and the unique_ptr needs that
// to delete it.
ContentLoader::SceneBuilder::~SceneBuilder() = default;

// True after a failure as well; the result of Step tells which it was.
bool ContentLoader::SceneBuilder::done() const { return s_->finished || s_->failed; }

float ContentLoader::SceneBuilder::progress() const {
    if (s_->finished) return 1;
    if (!s_->parsed || s_->count == 0) return 0;
    // Counts top-level objects only: 3 of 12 gives 0.25, however many children each one has.
    return float(s_->next) / float(s_->count);
}

// Returns false only on failure; true means either finished or more to do, which done() tells
// apart. After the end, further calls repeat the same answer and change nothing.
bool ContentLoader::SceneBuilder::Step(int objectBudget) {
    State& st = *s_;
    if (st.failed) return false;
    if (st.finished) return true;
    LoadContext& ctx = st.ctx;
    auto fail = [&st] {
        st.failed = true;
        // Empties the whole scene, not just what this builder made, so a failed load leaves no
        // partial content.
        st.scene.DestroyAll();
        return false;
    };
    if (!st.parsed) {
        // Measured before the text is cleared below, because the size still decides whether
        // reading was a step of its own.
        const size_t bytes = st.text.size();
        st.doc = Parse(st.text, st.origin);
        st.text.clear();
        // Parse has already logged its message, so no further error is raised here.
        if (!st.doc) return fail();
        ctx.building = st.origin;
        st.scope = ctx.NewScope(st.origin);
        json& doc = *st.doc;
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            ctx.Error(st.origin, "", "objects", "a scene file is {\"objects\": [...]}");
            return fail();
        }
        if (auto it = doc.find("gravity"); it != doc.end()) {
            // Both numbers go through a local, so the scene's gravity is not changed when the
            // second one is bad.
            float g[2];
            if (!it->is_array() || it->size() != 2 || !ToFloat((*it)[0], g[0]) || !ToFloat((*it)[1], g[1])) {
                ctx.Error(st.origin, "", "gravity", "expected [x, y], found " + DescribeJson(*it));
                return fail();
            }
            st.scene.gravityX = g[0];
            st.scene.gravityY = g[1];
        }
        st.count = doc["objects"].size();
        st.parsed = true;
        // Reading a big file is a step of its own when the objects are to be spread out (by
        // its size, so that the same file always takes the same steps).
        constexpr size_t kReadAlone = 64 * 1024;
        if (objectBudget < std::numeric_limits<int>::max() && bytes > kReadAlone) return true;
    }
    const json& objects = (*st.doc)["objects"];
    const int before = ctx.objectCount;
    // The budget is checked between top-level objects, and each is built whole. With a budget of
    // 10 and objects of 6 parts, two are built, 12 in all, before the step ends. A budget of 0
    // builds nothing, so callers need at least 1 to get ahead.
    while (st.next < st.count && (ctx.objectCount - before < objectBudget)) {
        const json& oj = objects[st.next++];
        BuildObject(oj, nullptr, &st.scene, ctx, *st.scope, NameOf(oj));
        if (ctx.failed) return fail();
    }
    if (st.next < st.count) return true;
    // Reached only when the last top-level object exists, so a reference may point to an object
    // further down the file.
    ctx.Resolve();
    if (ctx.failed) return fail();
    // The document can go now: names and reference texts were copied out of it while building.
    st.doc.reset();
    st.finished = true;
    return true;
}

GameObject* ContentLoader::Instantiate(const std::string& templateName, GameObject* parent) {
    TemplatePtr tpl = FindTemplate(templateName);
    if (!tpl) {
        Log::Error("Template '" + templateName + "' does not exist");
        return nullptr;
    }
    return Instantiate(*tpl, parent);
}

GameObject* ContentLoader::Instantiate(const Template& tpl, GameObject* parent) {
    LoadContext ctx;
    ctx.building = tpl.name;
    Scope* scope = ctx.NewScope(tpl.origin);
    // A parent already fixes where the object belongs; without one it goes into the scene that is
    // active at this moment.
    Scene* scene = parent ? nullptr : &Runtime::Get().activeScene();
    GameObject* go = BuildObject(tpl.data, parent, scene, ctx, *scope, NameOf(tpl.data));
    if (!ctx.failed) ctx.Resolve();
    if (ctx.failed) {
        // Removes all that was built up to the fault. The tree has not been woken by this function
        // at that point.
        if (go) go->DestroyNow();
        return nullptr;
    }
    // Waking waits until references are bound, so that Awake can use them. Under a parent that is
    // not yet built itself, the new tree is not woken here.
    if (!parent || parent->built()) go->WakeTree();
    return go;
}

}  // namespace engine
