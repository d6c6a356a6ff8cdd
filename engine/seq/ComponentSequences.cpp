// A component's sequences and named timers: the parts of Component that the sequence module
// serves (the core declares them, and knows the scheduler only as a SequenceRunner).
#include "engine/core/Component.h"
#include "engine/seq/Scheduler.h"

namespace engine {

SeqHandle Component::StartSequence(Seq seq) { return Scheduler::Get().Start(this, std::move(seq)); }
void Component::StopSequence(SeqHandle handle) { Scheduler::Get().Stop(handle); }
void Component::StopAllSequences() { Scheduler::Get().StopAll(this); }

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
    Scheduler::Get().Invoke(this, name, delay, 0, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn) {
    Scheduler::Get().Invoke(this, name, delay, rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { Scheduler::Get().CancelInvoke(this, &name); }
void Component::CancelInvoke() { Scheduler::Get().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return Scheduler::Get().IsInvoking(this, name); }

}  // namespace engine
