#pragma once
// A scene: a name and the root objects it owns.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    size_t rootCount() const { return roots_.size(); }

    // Object by path from the scene's roots ("Canvas/Button"), or nullptr.
    GameObject* Find(std::string_view path) const;
    // First active object with the tag, searching depth first in root order.
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;

    template <typename T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = true) const {
        for (auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // Physics settings read from the scene file; the physics system applies them.
    float gravityX = 0, gravityY = -9.81f;

    // Destroys every root at once (used when the scene is unloaded).
    void DestroyAll();

private:
    friend class GameObject;
    friend class Runtime;
    friend class ContentLoader;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
