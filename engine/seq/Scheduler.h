#pragma once
// Runs the suspended sequences and the named timers of all components.
//
// Every started sequence lives in a slot; waits refer to slots by (index, generation), so a
// wait whose sequence was stopped meanwhile is simply skipped. Timed waits are kept in a
// heap ordered by due time, then by the order they were made, so sequences due on the same
// frame resume in a fixed order on every run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SequenceRunner.h"
#include "engine/seq/Seq.h"

namespace engine {

class Component;

class Scheduler : public SequenceRunner {
public:
    // The runtime's.
    static Scheduler& Get();

    SeqHandle Start(Component* owner, Seq seq);
    // Starts `seq` under the owner of the sequence in `parentSlot` (co_await on a Seq).
    SeqHandle StartChild(std::uint32_t parentSlot, Seq seq);
    void Stop(SeqHandle h);
    void StopAll(Component* owner) override;
    bool Running(SeqHandle h) const;

    // Waits, called by the awaitables.
    void WaitSeconds(std::uint32_t slot, double seconds);
    void WaitRealtime(std::uint32_t slot, double seconds);
    void WaitNextFrame(std::uint32_t slot);
    void WaitEndOfFrame(std::uint32_t slot);
    void WaitUntil(std::uint32_t slot, std::function<bool()> condition);
    // False when `other` has already ended (the caller does not suspend then).
    bool WaitFor(std::uint32_t slot, SeqHandle other);

    // Timers.
    void Invoke(Component* owner, const std::string& name, double delay, double rate, std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* name) override;
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // Frame phases, called by the runtime.
    void RunDue() override;
    void RunEndOfFrame() override;
    double IdleSeconds() const override;

    void Clear() override;  // forget everything (runtime reset)
    size_t liveCount() const { return live_; }

private:
    struct SlotRef {
        std::uint32_t slot, gen;
    };
    struct Slot {
        Seq::Handle h;
        std::uint32_t gen = 1;
        Component* owner = nullptr;
        std::uint32_t ownerIndex = 0;
        bool running = false;
        bool cancelled = false;
        bool inUse = false;
        std::vector<SlotRef> waiters;
    };
    struct Timed {
        double due;
        std::uint64_t order;
        SlotRef ref;
    };
    struct FrameWait {
        SlotRef ref;
        std::int64_t frame;
    };
    struct Condition {
        SlotRef ref;
        std::function<bool()> condition;
    };
    struct Timer {
        Component* owner;
        std::shared_ptr<detail::Life> life;
        std::string name;
        double due, rate;
        std::uint64_t order;
        std::function<void()> fn;
        bool cancelled = false;
    };

    SlotRef Ref(std::uint32_t slot) const { return {slot, slots_[slot].gen}; }
    bool Valid(SlotRef r) const;
    void Resume(SlotRef r);
    void Free(std::uint32_t slot);
    void Cancel(std::uint32_t slot);
    void DetachFromOwner(std::uint32_t slot);
    void DrainReady();
    void PushTimed(std::vector<Timed>& heap, double due, std::uint32_t slot);
    void RunTimed(std::vector<Timed>& heap, double now);
    void RunTimers();

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Timed> timed_, realtime_;
    std::vector<FrameWait> nextFrame_;
    std::vector<SlotRef> endOfFrame_, ready_;
    std::vector<Condition> conditions_;
    std::vector<Timer> timers_;
    std::uint64_t order_ = 0;
    size_t live_ = 0;
    int depth_ = 0;
};

}  // namespace engine
