/*
 * Turns a component's enabled flag and its object's active and built state into Awake, OnEnable,
 * OnDisable and a queued Start, all through RefreshActive.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SequenceRunner.h"

namespace engine {

Component::~Component() {
    // Normally torn down by the object's destruction already; this covers odd paths.
    if (!seqSlots_.empty()) Runtime::Get().sequences().StopAll(this);
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    RefreshActive();
}

void Component::RefreshActive() {
    if (destroyed_) return;
    const bool objectActive = gameObject_->activeInHierarchy() && gameObject_->built();
    if (!awoken_ && objectActive) {
        awoken_ = true;
        Awake();
        // Awake may destroy this component, and then no OnEnable may follow.
        if (destroyed_) return;
    }
    const bool now = awoken_ && enabled_ && gameObject_->activeInHierarchy() && gameObject_->built();
    if (now == activeAndEnabled_) return;
    // Stored before the hook runs, so a nested refresh from inside OnEnable or OnDisable compares
    // against the new state.
    activeAndEnabled_ = now;
    if (now) {
        OnEnable();
        if (!started_ && !destroyed_) Runtime::Get().QueueStart(this);
    } else {
        OnDisable();
    }
}

}  // namespace engine
