#pragma once
// What the object lifecycle and the frame loop ask of the sequences and timers that
// components own. engine/seq's Scheduler is the one that runs them; the core knows only
// this face of it, so it stands on nothing above it.
#include <memory>
#include <string>

namespace engine {

class Component;

class SequenceRunner {
public:
    virtual ~SequenceRunner() = default;
    // Frame phases.
    virtual void RunDue() = 0;
    virtual void RunEndOfFrame() = 0;
    // Real seconds until the earliest wait or timer is due (see Idle.h); 0 when a sequence waits
    // for the next frame or the end of one, or for a condition that has to be asked each frame.
    virtual double IdleSeconds() const = 0;
    // Forgets everything (runtime reset).
    virtual void Clear() = 0;
    // Ends every sequence of the owner (it is going, or its object went inactive).
    virtual void StopAll(Component* owner) = 0;
    // Cancels the owner's timers of that name, or all of them (nullptr).
    virtual void CancelInvoke(const Component* owner, const std::string* name) = 0;
};

// Made by engine/seq (Scheduler.cpp), once, for the runtime.
std::unique_ptr<SequenceRunner> MakeSequenceRunner();

}  // namespace engine
