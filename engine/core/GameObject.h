#pragma once
// A scene object: a name, a tag, an active flag, a transform, ordered children and
// components. A parent owns its children and its components; a scene owns its roots.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Creates a root object in the active scene, or a child of `parent`.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static GameObject* Create(std::string name, Scene& scene);

    // Destroy takes effect at the end of the frame; DestroyImmediate at once.
    static void Destroy(GameObject* go);
    static void Destroy(Component* c);
    static void DestroyImmediate(GameObject* go);
    static void DestroyImmediate(Component* c);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int SiblingIndex() const;

    // Re-parents the object (nullptr: a root of its scene). With worldPositionStays the object
    // keeps its place, rotation and scale in the world; otherwise it keeps its local values.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject* ancestor) const;

    // A child by path relative to this object ("Arm/Hand"); nullptr when there is none.
    GameObject* Find(std::string_view path) const;
    // The first object with that name anywhere below this one (depth first).
    GameObject* FindInChildren(std::string_view name) const;
    // "Root/Child/Grandchild" path from the scene root, for messages.
    std::string Path() const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), detail::PhasesOf<T>());
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed (a cache of what the object has can
    // compare it).
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    // Moves a root object to the scene that is never unloaded.
    void MarkPersistent();
    bool persistent() const;

    // Objects built from a content file stay "unbuilt" until the whole file exists;
    // the loader then wakes them all (see Component lifecycle).
    void WakeTree();
    bool built() const { return built_; }
    // Used by the content loader: the object waits for WakeTree before anything wakes.
    void BeginBuild() { built_ = false; }

private:
    friend class Scene;
    friend class Runtime;
    friend class ContentLoader;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> c, std::uint8_t phases);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<GameObject> DetachFromOwner();
    void DestroyNow();

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool built_ = true;
    bool destroying_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentsVersion_ = 1;
};

}  // namespace engine
