/*
 * Runs coroutines from one suspension to the next and calls named timers. Each sequence lives in a
 * slot, and a slot number with its generation identifies it, so references left in wait lists
 * after it ended are recognised and skipped. Start runs a sequence to its first wait, the
 * awaitables put it in a list or heap, and RunDue or RunEndOfFrame resumes it. When a sequence
 * ends, those waiting for it go to ready_, which DrainReady empties once no sequence is on the
 * stack.
 */
#include "engine/seq/Scheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

std::unique_ptr<SequenceRunner> MakeSequenceRunner() { return std::make_unique<Scheduler>(); }

// The runtime makes its runner with MakeSequenceRunner above, so it is a Scheduler.
Scheduler& Scheduler::Get() { return static_cast<Scheduler&>(Runtime::Get().sequences()); }

namespace {
Scheduler& Sched() { return Scheduler::Get(); }

// Heap order: earliest due first, then the order the waits were made.
struct Later {
    template <typename T>
    bool operator()(const T& a, const T& b) const {
        // The standard heap keeps the largest element in front, so the comparison is reversed to
        // bring the earliest there. Of two waits due together with orders 5 and 7, the one with 5
        // resumes first.
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};
}  // namespace

// --- Seq and its awaitables ----------------------------------------------------------------

void Seq::promise_type::unhandled_exception() {
    // Rethrown only to find out what it was. Nothing leaves this function, so whoever resumed the
    // sequence is not disturbed; the sequence ends as if finished and its waiters are woken.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("A sequence stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A sequence stopped on an unknown exception");
    }
}

bool SeqHandle::Running() const { return gen != 0 && Sched().Running(*this); }

// StartChild runs the child at once, up to its first wait. Returning false lets the parent
// continue without suspending; true parks it until Free of the child's slot puts it in ready_.
bool Seq::Awaiter::await_suspend(Handle parent) {
    Scheduler& s = Sched();
    child = s.StartChild(parent.promise().slot, std::move(*seq));
    if (!child.Running()) return false;  // ended at once: go straight on
    return s.WaitFor(parent.promise().slot, child);
}

void Wait::await_suspend(Seq::Handle h) const { Sched().WaitSeconds(h.promise().slot, seconds); }
void WaitRealtime::await_suspend(Seq::Handle h) const { Sched().WaitRealtime(h.promise().slot, seconds); }
void NextFrame::await_suspend(Seq::Handle h) const { Sched().WaitNextFrame(h.promise().slot); }
void EndOfFrame::await_suspend(Seq::Handle h) const { Sched().WaitEndOfFrame(h.promise().slot); }
void WaitUntil::await_suspend(Seq::Handle h) { Sched().WaitUntil(h.promise().slot, std::move(condition)); }
void WaitFor::await_suspend(Seq::Handle h) const {
    // Ended between await_ready and now: resume on the next frame rather than never.
    if (!Sched().WaitFor(h.promise().slot, other)) Sched().WaitNextFrame(h.promise().slot);
}

// --- Scheduler ------------------------------------------------------------------------------

bool Scheduler::Valid(SlotRef r) const {
    // Slots are used again, so the number alone proves nothing and gen must match. A cancelled
    // sequence already counts as ended, though its frame still exists.
    return r.slot < slots_.size() && slots_[r.slot].inUse && slots_[r.slot].gen == r.gen &&
           !slots_[r.slot].cancelled;
}

bool Scheduler::Running(SeqHandle h) const { return Valid({h.slot, h.gen}); }

// The sequence runs inside this call up to its first wait. An empty handle means it was not
// started. If it ended within the call, the handle is already out of date and Running is false.
SeqHandle Scheduler::Start(Component* owner, Seq seq) {
    if (!owner) return {};
    if (!owner->gameObject().activeInHierarchy()) {
        Log::Warning("A sequence was not started: " + owner->gameObject().Path() + " is inactive");
        return {};
    }
    Seq::Handle h = seq.Release();
    if (!h) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = std::uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.h = h;
    s.owner = owner;
    s.ownerIndex = std::uint32_t(owner->seqSlots_.size());
    s.inUse = true;
    s.running = false;
    s.cancelled = false;
    owner->seqSlots_.push_back(slot);
    h.promise().slot = slot;
    ++live_;
    // Taken before Resume, which may grow slots_ and leave s dangling, or end the sequence and
    // change the generation.
    SeqHandle out{slot, s.gen};
    Resume(Ref(slot));
    DrainReady();
    return out;
}

// The child gets the parent's owner, so StopAll on that component ends both. A parent cancelled
// while running starts no more children.
SeqHandle Scheduler::StartChild(std::uint32_t parentSlot, Seq seq) {
    if (!Valid(Ref(parentSlot)) || !slots_[parentSlot].owner) return {};
    return Start(slots_[parentSlot].owner, std::move(seq));
}

void Scheduler::Cancel(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.inUse || s.cancelled) return;
    if (!s.running) {
        Free(slot);
        return;
    }
    // It is on the stack right now: let it reach its next suspension, then destroy it.
    // Detach it from its owner at once, since the owner may be gone by then.
    DetachFromOwner(slot);
    s.cancelled = true;
}

void Scheduler::Stop(SeqHandle h) {
    if (Running(h)) Cancel(h.slot);
}

void Scheduler::StopAll(Component* owner) {
    // A copy, because Cancel removes entries from the owner's list during the loop.
    std::vector<std::uint32_t> slots = owner->seqSlots_;
    for (auto slot : slots) Cancel(slot);
}

void Scheduler::DetachFromOwner(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.owner) return;
    auto& list = s.owner->seqSlots_;
    std::uint32_t idx = s.ownerIndex;
    // The last entry fills the gap and its index is corrected: removing slot 4 from [4, 7, 9]
    // leaves [9, 7], with slot 9 now at index 0. No search is needed, but the list keeps no order.
    if (idx + 1 != list.size()) {
        list[idx] = list.back();
        slots_[list[idx]].ownerIndex = idx;
    }
    list.pop_back();
    s.owner = nullptr;
}

void Scheduler::Free(std::uint32_t slot) {
    DetachFromOwner(slot);
    Slot& s = slots_[slot];
    Seq::Handle h = s.h;
    std::vector<SlotRef> waiters = std::move(s.waiters);
    s.waiters.clear();
    s.h = {};
    s.inUse = false;
    s.cancelled = false;
    s.running = false;
    // The new generation makes references to the old sequence stale, so the wait lists need not be
    // searched. 0 is skipped on wrap-around because it marks an empty handle.
    if (++s.gen == 0) s.gen = 1;
    free_.push_back(slot);
    --live_;
    // Bookkeeping first: destroying the frame runs destructors that may call back in here.
    h.destroy();
    // Queued, not resumed, since Free may be running inside another sequence's call. Resume drops
    // waiters that were stopped meanwhile.
    for (auto w : waiters) ready_.push_back(w);
}

void Scheduler::Resume(SlotRef r) {
    // Stale references end here, and so does an attempt to resume a sequence already on the stack,
    // which a coroutine does not allow.
    if (!Valid(r) || slots_[r.slot].running) return;
    slots_[r.slot].running = true;
    Seq::Handle h = slots_[r.slot].h;
    ++depth_;
    h.resume();
    --depth_;
    Slot& s = slots_[r.slot];  // the slot table may have grown meanwhile
    s.running = false;
    if (s.cancelled || h.done()) Free(r.slot);
}

void Scheduler::DrainReady() {
    if (depth_ > 0) return;  // the outermost resume drains
    while (!ready_.empty()) {
        // Swapped out because a resumed sequence may end and queue its own waiters. The next pass
        // takes those, so a chain of sequences waiting for one another unwinds in one call.
        std::vector<SlotRef> batch;
        batch.swap(ready_);
        for (auto r : batch) Resume(r);
    }
}

void Scheduler::PushTimed(std::vector<Timed>& heap, double due, std::uint32_t slot) {
    heap.push_back({due, order_++, Ref(slot)});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void Scheduler::WaitSeconds(std::uint32_t slot, double seconds) {
    // Zero, negative and tiny waits still give up the frame, so a loop around one cannot spin
    // within a single frame.
    if (seconds < Time::kEpsilon) return WaitNextFrame(slot);
    PushTimed(timed_, Time::time() + seconds, slot);
}

void Scheduler::WaitRealtime(std::uint32_t slot, double seconds) {
    if (seconds < Time::kEpsilon) return WaitNextFrame(slot);
    PushTimed(realtime_, Time::unscaledTime() + seconds, slot);
}

// The frame number lets RunDue recognise fresh waits: one made in frame 10 stays until a RunDue in
// frame 11 or later.
void Scheduler::WaitNextFrame(std::uint32_t slot) { nextFrame_.push_back({Ref(slot), Time::frameCount()}); }
void Scheduler::WaitEndOfFrame(std::uint32_t slot) { endOfFrame_.push_back(Ref(slot)); }
void Scheduler::WaitUntil(std::uint32_t slot, std::function<bool()> c) { conditions_.push_back({Ref(slot), std::move(c)}); }

// The waiter is noted in the other sequence's slot. On false nothing was noted, so the caller must
// not leave the sequence suspended without another wait.
bool Scheduler::WaitFor(std::uint32_t slot, SeqHandle other) {
    if (!Running(other)) return false;
    slots_[other.slot].waiters.push_back(Ref(slot));
    return true;
}

void Scheduler::RunTimed(std::vector<Timed>& heap, double now) {
    // Waits made while this runs (a resumed sequence waiting again) belong to later frames.
    const std::uint64_t before = order_;
    while (!heap.empty() && Time::TimeReached(now, heap.front().due) && heap.front().order < before) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        SlotRef r = heap.back().ref;
        // Taken off before the resume, since the sequence may push a new wait onto this same heap.
        heap.pop_back();
        Resume(r);
        DrainReady();
    }
}

void Scheduler::RunDue() {
    DrainReady();  // waiters of sequences stopped from outside since the last phase
    RunTimers();
    RunTimed(realtime_, Time::unscaledTime());
    RunTimed(timed_, Time::time());

    const auto frame = Time::frameCount();
    std::vector<FrameWait> batch;
    batch.swap(nextFrame_);
    for (auto& w : batch) {
        if (w.frame >= frame) {
            nextFrame_.push_back(w);  // made this very frame: wait for the next
            continue;
        }
        Resume(w.ref);
        DrainReady();
    }

    std::vector<Condition> conds;
    // Resumed sequences may add new conditions to the emptied list; those are first asked in the
    // next RunDue.
    conds.swap(conditions_);
    for (auto& c : conds) {
        // The condition of a stopped sequence is dropped without being called, as what it refers
        // to may be gone.
        if (!Valid(c.ref)) continue;
        if (c.condition()) {
            Resume(c.ref);
            DrainReady();
        } else {
            conditions_.push_back(std::move(c));
        }
    }
}

void Scheduler::RunEndOfFrame() {
    std::vector<SlotRef> batch;
    // A sequence that waits for the end of the frame again lands in the emptied list and resumes
    // at the next call.
    batch.swap(endOfFrame_);
    for (auto r : batch) {
        Resume(r);
        DrainReady();
    }
}

double Scheduler::IdleSeconds() const {
    // Frame waits and conditions are asked every frame; a condition may watch anything at all.
    if (!ready_.empty() || !nextFrame_.empty() || !endOfFrame_.empty() || !conditions_.empty()) return 0;
    double idle = kIdleForever;
    // The heaps' tops: a wait whose sequence was stopped since only wakes the loop early.
    if (!timed_.empty()) idle = std::min(idle, IdleForGameSeconds(timed_.front().due - Time::time()));
    if (!realtime_.empty()) idle = std::min(idle, IdleForSeconds(realtime_.front().due - Time::unscaledTime(), true));
    for (const auto& t : timers_)
        if (!t.cancelled && t.life->object) idle = std::min(idle, IdleForGameSeconds(t.due - Time::time()));
    return idle;
}

// --- Timers ----------------------------------------------------------------------------------

void Scheduler::Invoke(Component* owner, const std::string& name, double delay, double rate, std::function<void()> fn) {
    if (!owner) return;
    // A negative delay counts as 0, and even then fn is called by a later RunTimers, not here. A
    // name already in use is not replaced: both timers run. A rate of 0 or less fires once.
    timers_.push_back({owner, owner->life(), name, Time::time() + std::max(0.0, delay), rate, order_++, std::move(fn)});
}

void Scheduler::CancelInvoke(const Component* owner, const std::string* name) {
    // Only marks the timers, since a callback may call this while RunTimers is working through
    // them; RunTimers erases them at its end. A null name matches all of the owner's timers.
    for (auto& t : timers_)
        if (t.owner == owner && t.life->object && (!name || t.name == *name)) t.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& t : timers_)
        if (!t.cancelled && t.owner == owner && t.life->object && t.name == name) return true;
    return false;
}

void Scheduler::RunTimers() {
    const double now = Time::time();
    // Collected first and sorted by due time, then by order. Timers that callbacks add are not in
    // this list and wait for the next call.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& t : timers_)
        if (!t.cancelled && t.life->object && Time::TimeReached(now, t.due)) due.push_back({t.due, t.order});
    std::sort(due.begin(), due.end());
    for (auto& [when, order] : due) {
        // Look the timer up again: an earlier callback may have added or cancelled timers.
        auto it = std::find_if(timers_.begin(), timers_.end(), [o = order](const Timer& t) { return t.order == o; });
        if (it == timers_.end() || it->cancelled || !it->life->object) continue;
        // A copy, since the callback may add a timer and so move the element `it` points to.
        std::function<void()> fn = it->fn;
        if (it->rate > 0) {
            // Counted from the due time, not from now, so small delays do not add up: due 1.0 with
            // rate 0.5 becomes 1.5 even at 1.1. At 3.2, 1.5 has passed too, and the next call is
            // set for 3.7. Doing this before the call lets the callback cancel its own repeat.
            it->due += it->rate;
            if (Time::TimeReached(now, it->due)) it->due = now + it->rate;  // fell behind: no burst
        } else {
            it->cancelled = true;
        }
        if (fn) fn();
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled || !t.life->object; });
}

void Scheduler::Clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse) {
            slots_[i].running = false;
            Free(i);
        }
    // Emptied only after the loop, because Free still adds to free_ and ready_ while it runs.
    slots_.clear();
    free_.clear();
    timed_.clear();
    realtime_.clear();
    nextFrame_.clear();
    endOfFrame_.clear();
    ready_.clear();
    conditions_.clear();
    timers_.clear();
    live_ = 0;
}

}  // namespace engine
