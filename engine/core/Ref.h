#pragma once
// Handles to scene objects and components that read as empty once the target is gone.
//
// Every Object carries a small shared "life" block; the Object's destructor clears it.
// A Ref keeps the block alive (not the object), so checking a Ref after its target was
// destroyed is always safe. Keep Refs, never raw pointers, across frames.
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object() : life_(std::make_shared<detail::Life>(detail::Life{this})) {}
    virtual ~Object() { life_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Life>& life() const { return life_; }
    // True from Destroy until the end of the frame, when the object really goes.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Runtime;
    std::shared_ptr<detail::Life> life_;
    bool destroyPending_ = false;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->life();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { life_.reset(); ptr_ = nullptr; }

private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

// A handle to "any object" for callers that only ask whether the target still exists.
class Alive {
public:
    Alive() = default;
    explicit Alive(const Object* o) {
        if (o) life_ = o->life();
    }
    bool operator()() const { return life_ && life_->object; }
    const Object* get() const { return life_ ? life_->object : nullptr; }

private:
    std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
