#include "engine/core/ContentLoader.h"

#include <algorithm>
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
ContentLoader::TemplateSource& Source() {
    static ContentLoader::TemplateSource source;
    return source;
}
constexpr int kMaxTemplateDepth = 16;
}  // namespace

// Everything one build of a file needs: the scopes in which references are looked up
// (one for the file, one for each template instance in it), and the references still to bind.
class LoadContext {
public:
    struct Scope {
        std::string origin;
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

    void Error(const std::string& origin, const std::string& objectPath, const std::string& field, const std::string& message) {
        if (failed) return;  // the first fault is the one to fix; the rest often follow from it
        failed = true;
        std::string line = origin;
        if (!objectPath.empty()) line += ": " + objectPath;
        if (!field.empty()) line += ": " + field;
        Log::Error(line + ": " + message);
    }

    void Resolve() {
        for (auto& p : refs) {
            if (failed) return;
            GameObject* target = nullptr;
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
            if (const char* why = p.bind(target))
                Error(p.scope->origin, p.objectPath, p.type + "." + p.key, "reference '" + p.ref + "': " + why);
        }
    }

    Scope* current = nullptr;
    std::vector<PendingRef> refs;
    bool failed = false;
    int depth = 0;

private:
    std::vector<std::unique_ptr<Scope>> scopes_;
};

// --- Fields ------------------------------------------------------------------------------------------

Fields::Fields(const FieldValue& data, LoadContext& ctx, GameObject& object, const char* typeName)
    : data_(data), ctx_(ctx), object_(object), typeName_(typeName) {}

const FieldValue* Fields::Raw(const char* key) const {
    asked_.emplace_back(key);
    const json& data = AsJson(data_);
    if (!data.is_object()) return nullptr;
    auto it = data.find(key);
    return it == data.end() ? nullptr : &AsFieldValue(*it);
}

void Fields::Fail(const char* key, const std::string& message) {
    ctx_.Error(ctx_.current ? ctx_.current->origin : "", object_.Path(), std::string(typeName_) + "." + key, message);
}

bool Fields::ok() const { return !ctx_.failed; }

bool Fields::IsNull(const FieldValue& v) { return AsJson(v).is_null(); }
const std::string* Fields::Text(const FieldValue& v) {
    return AsJson(v).is_string() ? AsJson(v).get_ptr<const std::string*>() : nullptr;
}
bool Fields::IsList(const FieldValue& v) { return AsJson(v).is_array(); }
size_t Fields::ListSize(const FieldValue& v) { return AsJson(v).is_array() ? AsJson(v).size() : 0; }
const FieldValue& Fields::ListItem(const FieldValue& v, size_t i) { return AsFieldValue(AsJson(v)[i]); }

std::vector<std::string> Fields::Unread() const {
    std::vector<std::string> out;
    const json& data = AsJson(data_);
    if (!data.is_object()) return out;
    for (auto& [key, value] : data.items()) {
        if (key == "type") continue;
        if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) out.push_back(key);
    }
    return out;
}

std::string Fields::Describe(const FieldValue& fv) {
    const json& v = AsJson(fv);
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

void Fields::QueueRef(const char* key, const std::string& ref, Binder bind) {
    ctx_.refs.push_back({ctx_.current, object_.Path(), typeName_, key, ref, std::move(bind)});
}

void Fields::Asset(const char* key, std::string& templateName) {
    std::string name;
    if (!Read(key, name) || name.empty()) return;
    if (!ContentLoader::FindTemplate(name)) return Fail(key, "template '" + name + "' does not exist");
    templateName = name;
}

void Fields::Asset(const char* key, std::vector<std::string>& templateNames) {
    std::vector<std::string> names;
    if (!Read(key, names)) return;
    for (auto& n : names)
        if (!n.empty() && !ContentLoader::FindTemplate(n)) return Fail(key, "template '" + n + "' does not exist");
    templateNames = std::move(names);
}

bool Fields::Convert(const char* key, const FieldValue& fv, bool& out) {
    const json& v = AsJson(fv);
    if (!v.is_boolean()) {
        Fail(key, "expected true or false, found " + Describe(fv));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, std::string& out) {
    const json& v = AsJson(fv);
    if (!v.is_string()) {
        Fail(key, "expected a text, found " + Describe(fv));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, double& out) {
    const json& v = AsJson(fv);
    if (!v.is_number()) {
        Fail(key, "expected a number, found " + Describe(fv));
        return false;
    }
    out = v.get<double>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, float& out) {
    double d;
    if (!Convert(key, fv, d)) return false;
    out = float(d);
    return true;
}

bool Fields::ConvertInt(const char* key, const FieldValue& fv, long long& out) {
    const json& v = AsJson(fv);
    if (!v.is_number_integer()) {
        Fail(key, "expected a whole number, found " + Describe(fv));
        return false;
    }
    out = v.get<long long>();
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, Vec2& out) {
    const json& v = AsJson(fv);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        Fail(key, "expected [x, y], found " + Describe(fv));
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, Vec3& out) {
    const json& v = AsJson(fv);
    bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
    for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_number();
    if (!ok) {
        Fail(key, "expected [x, y] or [x, y, z], found " + Describe(fv));
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    return true;
}

bool Fields::Convert(const char* key, const FieldValue& fv, Color& out) {
    const json& v = AsJson(fv);
    if (v.is_string()) {
        if (Color::FromHex(v.get<std::string>().c_str(), out)) return true;
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        bool ok = true;
        for (auto& e : v) ok = ok && e.is_number();
        if (ok) {
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
            return true;
        }
    }
    Fail(key, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1), found " + Describe(fv));
    return false;
}

// --- Building ---------------------------------------------------------------------------------------

namespace {

using Scope = LoadContext::Scope;

bool ReadTransformValue(const json& j, const char* key, Vec3& out, bool numberIsZ, float fill, LoadContext& ctx,
                        const Scope& scope, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    const json& v = *it;
    if (v.is_number()) {
        float f = v.get<float>();
        out = numberIsZ ? Vec3{0, 0, f} : Vec3{f, f, f};
        return true;
    }
    bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
    for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_number();
    if (!ok) {
        ctx.Error(scope.origin, path, key, "expected [x, y, z] or a number, found " + v.dump());
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fill};
    return true;
}

void ReadComponent(Component* c, const json& data, LoadContext& ctx, Scope& scope, GameObject& go, const char* type) {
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

GameObject* BuildObject(const json& j, GameObject* parent, Scene* scene, LoadContext& ctx, Scope& scope,
                        const std::string& filePath);

void RegisterDescendants(GameObject& go, const std::string& path, Scope& scope) {
    for (auto& c : go.children()) {
        std::string p = path + "/" + c->name();
        scope.byPath.emplace(p, c.get());
        RegisterDescendants(*c, p, scope);
    }
}

GameObject* BuildInstance(const json& j, GameObject* parent, Scene* scene, LoadContext& ctx, Scope& scope,
                          const std::string& filePath) {
    const json& t = j["template"];
    if (!t.is_string()) {
        ctx.Error(scope.origin, filePath, "template", "expected a template name, found " + t.dump());
        return nullptr;
    }
    const std::string name = t.get<std::string>();
    TemplatePtr tpl = ContentLoader::FindTemplate(name);
    if (!tpl) {
        ctx.Error(scope.origin, filePath, "template", "template '" + name + "' does not exist");
        return nullptr;
    }
    if (ctx.depth >= kMaxTemplateDepth) {
        ctx.Error(scope.origin, filePath, "template", "templates nest deeper than " + std::to_string(kMaxTemplateDepth) +
                                                         " levels (does '" + name + "' contain itself?)");
        return nullptr;
    }
    ++ctx.depth;
    Scope* inner = ctx.NewScope(tpl->origin);
    std::string innerRoot = tpl->data.is_object() ? tpl->data.value("name", std::string("GameObject")) : "";
    GameObject* go = BuildObject(tpl->data, parent, scene, ctx, *inner, innerRoot);
    --ctx.depth;
    return go;
}

GameObject* BuildObject(const json& j, GameObject* parent, Scene* scene, LoadContext& ctx, Scope& scope,
                        const std::string& filePath) {
    if (!j.is_object()) {
        ctx.Error(scope.origin, filePath, "", "expected an object, found " + j.dump().substr(0, 40));
        return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(scope.origin, filePath, "name", "expected a text, found " + it->dump());
            return nullptr;
        }
        name = it->get<std::string>();
    }

    const bool isInstance = j.contains("template");
    GameObject* go = nullptr;
    if (isInstance) {
        go = BuildInstance(j, parent, scene, ctx, scope, filePath);
        if (!go) return nullptr;
        if (j.contains("name")) go->SetName(name);
        // The file that places an instance can reach into it by path ("MyCart/Wheel").
        RegisterDescendants(*go, filePath, scope);
    } else {
        go = parent ? GameObject::Create(name, parent) : GameObject::Create(name, *scene);
        go->BeginBuild();
    }
    const std::string path = go->Path();

    scope.byPath[filePath] = go;
    if (auto it = j.find("id"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(scope.origin, path, "id", "expected a text, found " + it->dump());
            return go;
        }
        if (!scope.byId.emplace(it->get<std::string>(), go).second) {
            ctx.Error(scope.origin, path, "id", "the id '" + it->get<std::string>() + "' is used twice in this file");
            return go;
        }
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) {
            ctx.Error(scope.origin, path, "tag", "expected a text, found " + it->dump());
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
    if (j.contains("position")) tr.SetLocalPosition(pos);
    if (j.contains("rotation")) tr.SetLocalEulerAngles(rot);
    if (j.contains("scale")) tr.SetLocalScale(scale);

    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Error(scope.origin, path, "components", "expected a list of components");
            return go;
        }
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
            std::string childName = cj.is_object() ? cj.value("name", std::string("GameObject")) : "";
            BuildObject(cj, go, scene, ctx, scope, filePath + "/" + childName);
        }
    }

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
            size_t colon = key.rfind(':');
            std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
            std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
            GameObject* target = childPath.empty() ? go : go->Find(childPath);
            if (!target) {
                ctx.Error(scope.origin, path, "override." + key, "the instance has no child '" + childPath + "'");
                return go;
            }
            Component* comp = nullptr;
            for (auto& c : target->components())
                if (type == c->TypeName()) {
                    comp = c.get();
                    break;
                }
            if (!comp) {
                ctx.Error(scope.origin, path, "override." + key, "the instance has no component '" + type + "' there");
                return go;
            }
            ReadComponent(comp, fields, ctx, scope, *target, comp->TypeName());
        }
    }

    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) {
            ctx.Error(scope.origin, path, "active", "expected true or false, found " + it->dump());
            return go;
        }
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
    return Source() ? Source()(name) : nullptr;
}

std::shared_ptr<json> ContentLoader::Parse(const std::string& text, const std::string& origin) {
    try {
        return std::make_shared<json>(json::parse(text));
    } catch (const json::parse_error& e) {
        Log::Error(origin + ": not valid JSON at " + LineAndColumn(text, e.byte) + ": " + e.what());
    }
    return nullptr;
}

bool ContentLoader::BuildScene(const std::string& text, const std::string& origin, Scene& scene) {
    auto doc = Parse(text, origin);
    if (!doc) return false;
    LoadContext ctx;
    Scope* scope = ctx.NewScope(origin);
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        ctx.Error(origin, "", "objects", "a scene file is {\"objects\": [...]}");
        return false;
    }
    if (auto it = doc->find("gravity"); it != doc->end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            ctx.Error(origin, "", "gravity", "expected [x, y], found " + it->dump());
            return false;
        }
        scene.gravityX = (*it)[0].get<float>();
        scene.gravityY = (*it)[1].get<float>();
    }
    for (auto& oj : (*doc)["objects"]) {
        std::string rootName = oj.is_object() ? oj.value("name", std::string("GameObject")) : "";
        BuildObject(oj, nullptr, &scene, ctx, *scope, rootName);
        if (ctx.failed) break;
    }
    if (!ctx.failed) ctx.Resolve();
    if (ctx.failed) {
        scene.DestroyAll();
        return false;
    }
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
    Scope* scope = ctx.NewScope(tpl.origin);
    std::string rootName = tpl.data.is_object() ? tpl.data.value("name", std::string("GameObject")) : "";
    Scene* scene = parent ? nullptr : &Runtime::Get().activeScene();
    GameObject* go = BuildObject(tpl.data, parent, scene, ctx, *scope, rootName);
    if (!ctx.failed) ctx.Resolve();
    if (ctx.failed) {
        if (go) go->DestroyNow();
        return nullptr;
    }
    if (!parent || parent->built()) go->WakeTree();
    return go;
}

}  // namespace engine
