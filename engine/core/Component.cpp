#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/seq/Scheduler.h"

namespace engine {

Component::~Component() {
    // Normally torn down by the object's destruction already; this covers odd paths.
    if (!seqSlots_.empty()) Runtime::Get().scheduler().StopAll(this);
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
        if (destroyed_) return;
    }
    const bool now = awoken_ && enabled_ && gameObject_->activeInHierarchy() && gameObject_->built();
    if (now == activeAndEnabled_) return;
    activeAndEnabled_ = now;
    if (now) {
        OnEnable();
        if (!started_ && !destroyed_) Runtime::Get().QueueStart(this);
    } else {
        OnDisable();
    }
}

SeqHandle Component::StartSequence(Seq seq) { return Runtime::Get().scheduler().Start(this, std::move(seq)); }
void Component::StopSequence(SeqHandle handle) { Runtime::Get().scheduler().Stop(handle); }
void Component::StopAllSequences() { Runtime::Get().scheduler().StopAll(this); }

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
    Runtime::Get().scheduler().Invoke(this, name, delay, 0, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn) {
    Runtime::Get().scheduler().Invoke(this, name, delay, rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { Runtime::Get().scheduler().CancelInvoke(this, &name); }
void Component::CancelInvoke() { Runtime::Get().scheduler().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return Runtime::Get().scheduler().IsInvoking(this, name); }

}  // namespace engine
