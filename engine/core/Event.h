#pragma once
// Multicast event. Handlers may subscribe or unsubscribe (themselves or others) while the
// event is being raised: removals take effect at once, additions from the next raise on.
// A handler may even destroy the object that owns the event: the raise holds the handler
// list alive until it returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using Subscription = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler h) {
        Subscription id = ++s_->lastId;
        s_->handlers.push_back({id, std::move(h)});
        return id;
    }

    void Unsubscribe(Subscription id) {
        for (auto& e : s_->handlers)
            if (e.id == id) e.id = 0;  // compacted after the outermost raise
        if (s_->depth == 0) s_->Compact();
    }

    void Raise(Args... args) {
        std::shared_ptr<State> s = s_;  // outlives this Event if a handler destroys it
        ++s->depth;
        const size_t n = s->handlers.size();  // handlers added during this raise wait for the next
        for (size_t i = 0; i < n; ++i) {
            if (s->handlers[i].id == 0) continue;
            // Copy: the handler may unsubscribe itself, and a later Subscribe may reallocate.
            Handler h = s->handlers[i].fn;
            h(args...);
        }
        if (--s->depth == 0) s->Compact();
    }

    bool Empty() const {
        for (auto& e : s_->handlers)
            if (e.id != 0) return false;
        return true;
    }
    void Clear() {
        for (auto& e : s_->handlers) e.id = 0;
        if (s_->depth == 0) s_->Compact();
    }

private:
    struct Entry {
        Subscription id;
        Handler fn;
    };
    struct State {
        std::vector<Entry> handlers;
        Subscription lastId = 0;
        int depth = 0;
        void Compact() {
            std::erase_if(handlers, [](const Entry& e) { return e.id == 0; });
        }
    };
    std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace engine
