#pragma once
// Behaviour attached to a scene object.
//
// Lifecycle, in this order (each at most once unless noted):
//   Awake      when the component comes into existence; for objects built from a content file,
//              after the whole file's objects exist and their fields and references are set.
//              Deferred until the object is first active.
//   OnEnable   after Awake, and each time the component becomes active and enabled again.
//   Start      before the component's first FixedUpdate or Update, after every object of
//              the scene (or template) exists.
//   FixedUpdate / Update / LateUpdate   each fixed step / frame while active and enabled.
//   OnGUI      each pass of the immediate-mode GUI while active and enabled.
//   OnDisable  when it stops being active and enabled (also just before destruction).
//   OnDestroy  when it is destroyed. Its sequences, timers and handles end with it.
//
// Per-frame hooks cost nothing unless a type overrides them: the runtime only calls the ones
// a type defines. Register content-readable types with ENGINE_REGISTER_COMPONENT.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Idle.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Fields;
class Seq;
struct SeqHandle;

enum PhaseBits : std::uint8_t {
    kPhaseUpdate = 1,
    kPhaseFixedUpdate = 2,
    kPhaseLateUpdate = 4,
    kPhaseGui = 8,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    virtual const char* TypeName() const = 0;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    // Reads the component's content fields (scene and template files).
    virtual void Read(Fields&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Asked of an active component whose type has per-frame hooks, when a window shows a still
    // screen: how many real seconds its hooks can go without running before they would change
    // anything (see engine/core/Idle.h; 0, the default: they need every frame). A component that
    // only follows another part (an anchor that follows the camera) answers kIdleForever: the
    // part it follows asks for the frames.
    virtual double IdleSeconds() const { return 0; }

    // Sequences owned by this component (see engine/seq/Seq.h).
    SeqHandle StartSequence(Seq seq);
    void StopSequence(SeqHandle handle);
    void StopAllSequences();
    int RunningSequenceCount() const { return int(seqSlots_.size()); }

    // Timed invocation by name, on game time.
    void Invoke(const std::string& name, double delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scheduler;

    void RefreshActive();  // recomputes activeAndEnabled_ and calls OnEnable/OnDisable

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    std::uint8_t phases_ = 0;
    std::int32_t phaseIndex_[4] = {-1, -1, -1, -1};
    std::vector<std::uint32_t> seqSlots_;
};

namespace detail {
// Which per-frame hooks a type defines, decided at compile time from its member types.
template <typename T>
constexpr std::uint8_t PhasesOf() {
    std::uint8_t p = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) p |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) p |= kPhaseFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) p |= kPhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), decltype(&Component::OnGUI)>) p |= kPhaseGui;
    return p;
}
}  // namespace detail

}  // namespace engine

// Inside a component class: gives it its type name.
#define ENGINE_COMPONENT(T)                                  \
public:                                                      \
    static constexpr const char* kTypeName = #T;             \
    const char* TypeName() const override { return kTypeName; }
