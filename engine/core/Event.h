#pragma once
// Multicast event whose handlers belong to an owner.
//
//   clickSub_ = UIEventListener::Get(*button).onClick().Subscribe(*this, [this](GameObject&) { OnClick(); });
//
// A subscription ends in three ways, whichever comes first:
//   - its owner (a component or object) is destroyed: the handler is never called again,
//     even if the owner dies in the middle of a raise of this very event;
//   - the returned Subscription token goes away (keep it as a member of the owner, so it
//     goes with it) or is Reset();
//   - the event itself is cleared or destroyed.
// A handler may therefore capture its owner's `this`: it runs only while the owner lives.
// It must not capture raw pointers to other objects; hold Refs to those.
//
// SubscribeGlobal is for handlers that touch no scene object (a log sink, a static table).
//
// Handlers may subscribe or unsubscribe (themselves or others) while the event is being
// raised: removals take effect at once, additions from the next raise on. A handler may even
// destroy the object that owns the event: the raise holds the handler list alive until it
// returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// The handle of one subscription. Move-only; unsubscribes when destroyed or Reset.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ != 0)
            if (auto s = state_.lock()) s->Remove(id_);
        state_.reset();
        id_ = 0;
    }
    // True while the token still names a subscription of a living event (its owner may
    // have died meanwhile; the handler is then skipped and dropped at the next raise).
    bool active() const { return id_ != 0 && !state_.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> state_;
    std::uint64_t id_ = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The handler runs only while owner exists.
    Subscription Subscribe(const Object& owner, Handler h) { return Add(owner.life(), std::move(h)); }
    // For handlers that reach no scene object.
    Subscription SubscribeGlobal(Handler h) { return Add(nullptr, std::move(h)); }

    void Raise(Args... args) {
        std::shared_ptr<State> s = s_;  // outlives this Event if a handler destroys it
        ++s->depth;
        const size_t n = s->handlers.size();  // handlers added during this raise wait for the next
        for (size_t i = 0; i < n; ++i) {
            Entry& e = s->handlers[i];
            if (e.id == 0) continue;
            if (e.owner && !e.owner->object) {  // the owner died: drop the handler unseen
                e.id = 0;
                continue;
            }
            // Copy: the handler may unsubscribe itself, and a later Subscribe may reallocate.
            Handler h = e.fn;
            h(args...);
        }
        if (--s->depth == 0) s->Compact();
    }

    // True when no living handler is left.
    bool Empty() const {
        for (auto& e : s_->handlers)
            if (e.id != 0 && (!e.owner || e.owner->object)) return false;
        return true;
    }
    void Clear() {
        for (auto& e : s_->handlers) e.id = 0;
        if (s_->depth == 0) s_->Compact();
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<detail::Life> owner;  // empty for global handlers
        Handler fn;
    };
    struct State : detail::EventStateBase {
        std::vector<Entry> handlers;
        std::uint64_t lastId = 0;
        int depth = 0;
        void Compact() {
            std::erase_if(handlers, [](const Entry& e) { return e.id == 0 || (e.owner && !e.owner->object); });
        }
        void Remove(std::uint64_t id) override {
            for (auto& e : handlers)
                if (e.id == id) e.id = 0;  // compacted after the outermost raise
            if (depth == 0) Compact();
        }
    };

    Subscription Add(std::shared_ptr<detail::Life> owner, Handler h) {
        std::uint64_t id = ++s_->lastId;
        s_->handlers.push_back({id, std::move(owner), std::move(h)});
        return Subscription(std::weak_ptr<detail::EventStateBase>(s_), id);
    }

    std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace engine
