/*
 * Runs the life of a scene object: creation, waking, activation, moving in the tree, lookup and
 * destruction. Each object is held by one unique_ptr, in its parent's child list or, for a root,
 * in its scene's root list, so a move takes that pointer out of one list and puts it in another.
 * Creation and moves carry the parent's scene, active state and built flag downwards, and
 * component callbacks follow from those states. Callbacks may change the tree while it is being
 * walked, which is why walks hold Refs or indexes and destruction sets its flags before calling
 * out.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SequenceRunner.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // A child takes its scene, active state and built flag from the parent: under an inactive
    // parent it starts inactive, and under an unbuilt one it waits for that tree's WakeTree.
    if (parent) {
        auto* go = new GameObject(std::move(name));
        go->parent_ = parent;
        go->scene_ = parent->scene_;
        go->activeInHierarchy_ = parent->activeInHierarchy_;
        go->built_ = parent->built_;
        parent->children_.emplace_back(go);
        return go;
    }
    return Create(std::move(name), Runtime::Get().activeScene());
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
    auto* go = new GameObject(std::move(name));
    go->scene_ = &scene;
    scene.roots_.emplace_back(go);
    return go;
}

void GameObject::Destroy(GameObject* go) {
    if (go) Runtime::Get().QueueDestroy(go);
}

void GameObject::Destroy(Component* c) {
    if (c) Runtime::Get().QueueDestroy(c);
}

void GameObject::DestroyImmediate(GameObject* go) {
    if (go) go->DestroyNow();
}

namespace {
// Ends a component's life: OnDisable, its sequences and timers, OnDestroy.
void TearDown(Component* c, bool& activeAndEnabled, bool awoken) {
    Runtime::Get().sequences().StopAll(c);
    Runtime::Get().sequences().CancelInvoke(c, nullptr);
    if (activeAndEnabled) {
        // The caller's flag is cleared first, so code reached from OnDisable already sees the
        // component as inactive.
        activeAndEnabled = false;
        c->OnDisable();
    }
    if (awoken) c->OnDestroy();
    Runtime::Get().sequences().StopAll(c);  // OnDestroy may have started one
}
}  // namespace

void GameObject::DestroyImmediate(Component* c) {
    if (!c || c->destroyed_) return;
    GameObject* go = c->gameObject_;
    // Set before the callbacks, so that a nested destroy of the same component returns at the top
    // and GetComponent no longer finds it.
    c->destroyed_ = true;
    TearDown(c, c->activeAndEnabled_, c->awoken_);
    Runtime::Get().UnregisterPhases(c);
    auto& list = go->components_;
    // Looked up only now, because the callbacks may have added or removed components and moved the
    // entries. The erase deletes c, which is why its object was read beforehand.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    ++go->componentsVersion_;
}

void GameObject::DestroyNow() {
    // A callback that destroys this object again ends here, so teardown runs once.
    if (!life()->object || destroying_) return;
    destroying_ = true;

    // Everything below goes too; collect handles first, since callbacks may destroy more.
    std::vector<Ref<GameObject>> subtree;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.emplace_back(g);
        // Children are pushed in reverse so that the first is popped first: A with children B and
        // C, and D under B, gives A, B, D, C. Parents are thus torn down before their children.
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& ref : subtree) {
        GameObject* g = ref.get();
        if (!g) continue;
        g->destroying_ = true;
        g->activeInHierarchy_ = false;
        // Indexed, with the size read again on each pass, since a callback may add a component and
        // reallocate the list.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            TearDown(c, c->activeAndEnabled_, c->awoken_);
            Runtime::Get().UnregisterPhases(c);
        }
    }
    std::unique_ptr<GameObject> self = DetachFromOwner();
    // `self` going out of scope deletes the subtree.
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    // The owner is chosen by parent_ and scene_, so callers must change those only after this
    // call. The result is null when the list does not hold the object.
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self;
    if (it != list.end()) {
        self = std::move(*it);
        list.erase(it);
    }
    return self;
}

int GameObject::SiblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes; the hierarchy state stays false until the
    // parent becomes active.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroying_;
    if (now == activeInHierarchy_) {
        if (!now) return;  // nothing below can change either
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
        return;
    }
    activeInHierarchy_ = now;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!now) c->StopAllSequences();  // deactivation ends the object's sequences
        c->RefreshActive();
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

void GameObject::Attach(std::unique_ptr<Component> c, std::uint8_t phases) {
    // Taken before the move, which leaves c empty.
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->phases_ = phases;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    Runtime::Get().RegisterPhases(raw);
    raw->RefreshActive();
}

void GameObject::WakeTree() {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->built_ = true;
        order.push_back(g);
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    // The whole tree is marked built before the first component is refreshed, so no callback meets
    // a half-marked tree. Refs let the loop skip objects that an earlier callback destroyed.
    std::vector<Ref<GameObject>> refs(order.begin(), order.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->RefreshActive();
    }
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    // Starts at the parent, so an object is not its own child; a null ancestor gives false.
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Such a move would make the subtree own itself, cut off from every scene.
    if (newParent == this || (newParent && newParent->IsChildOf(this))) {
        Log::Error("Cannot make " + Path() + " a child of its own descendant " + newParent->Path());
        return;
    }
    // World values depend on the parent chain, so they are read before it changes.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.WorldRotation();
    const Vec3 worldScale = transform_.lossyScale();

    std::unique_ptr<GameObject> self = DetachFromOwner();
    if (!self) return;
    if (newParent) {
        // The object becomes the last sibling, whatever its place was before.
        newParent->children_.push_back(std::move(self));
        parent_ = newParent;
        SetSceneRecursive(newParent->scene_);
    } else {
        scene_->roots_.push_back(std::move(self));
        parent_ = nullptr;
    }
    transform_.ForceInvalidate();

    if (worldPositionStays) {
        if (parent_) {
            const Transform& pt = parent_->transform_;
            Vec3 ps = pt.lossyScale();
            // World scale 6 under a parent scale of 2 becomes local 3. A parent scale of 0 has no
            // inverse, so the world value is kept as the local one.
            auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
            transform_.SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
            transform_.SetLocalEulerAngles((pt.WorldRotation().Inverse() * worldRot).ToEuler());
            transform_.SetLocalPosition(pt.WorldToLocal().MultiplyPoint(worldPos));
        } else {
            transform_.SetLocalScale(worldScale);
            transform_.SetLocalEulerAngles(worldRot.ToEuler());
            transform_.SetLocalPosition(worldPos);
        }
    }
    if (parent_ && !parent_->built_) built_ = false;
    // Comes last, so callbacks it sets off see the new parent, scene and transform.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* g = this;
    while (!path.empty() && g) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Arm" equals "Arm" and an empty path returns this object.
        // "Arm/../Leg" enters Arm, steps back and finds Leg; ".." at a root gives nullptr.
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        if (part == "..") {
            next = g->parent_;
        } else {
            for (auto& c : g->children_)
                if (c->name_ == part && !c->destroying_) {
                    // The first match in child order wins, with no return to a later namesake if
                    // the rest of the path fails.
                    next = c.get();
                    break;
                }
        }
        g = next;
    }
    return const_cast<GameObject*>(g);
}

GameObject* GameObject::FindInChildren(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name && !c->destroying_) return c.get();
        // A child's whole subtree is searched before its next sibling.
        if (GameObject* g = c->FindInChildren(name)) return g;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string p = name_;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

void GameObject::MarkPersistent() {
    Scene& target = Runtime::Get().persistentScene();
    if (scene_ == &target && !parent_) return;
    // The object first becomes a root of its present scene, keeping its place in the world, so the
    // detach below finds it in that scene's root list.
    if (parent_) SetParent(nullptr, true);  // only roots can move between scenes
    std::unique_ptr<GameObject> self = DetachFromOwner();
    if (!self) return;
    target.roots_.push_back(std::move(self));
    SetSceneRecursive(&target);
}

bool GameObject::persistent() const { return scene_ == &Runtime::Get().persistentScene(); }

}  // namespace engine
