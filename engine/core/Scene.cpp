/*
 * Finds objects in a scene's trees by path or tag and tears those trees down. Searches take the
 * roots in order, and tag searches skip inactive branches.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() { DestroyAll(); }

void Scene::DestroyAll() {
    // Destroying one object may create or destroy others: loop until nothing is left.
    while (!roots_.empty()) roots_.front()->DestroyNow();
}

// Leading slashes are dropped, so "/Canvas/Button" matches root "Canvas" and passes "Button" on.
// When roots share a name, one without the rest of the path does not end the search.
GameObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

namespace {
void CollectTag(GameObject* g, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!g->activeInHierarchy()) return;
    if (g->CompareTag(tag)) {
        out.push_back(g);
        if (firstOnly) return;
    }
    for (auto& c : g->children()) {
        CollectTag(c.get(), tag, out, firstOnly);
        // Needs `out` empty at the start, as FindWithTag ensures.
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) {
        CollectTag(r.get(), tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

// Appends to `out` without clearing it.
void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (auto& r : roots_) CollectTag(r.get(), tag, out, false);
}

}  // namespace engine
