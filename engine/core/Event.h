#pragma once
// Multicast event. Handlers may subscribe or unsubscribe (themselves or others) while the
// event is being raised: removals take effect at once, additions from the next raise on.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using Subscription = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Subscribe(Handler h) {
        Subscription id = ++lastId_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }

    void Unsubscribe(Subscription id) {
        for (auto& e : handlers_)
            if (e.id == id) e.id = 0;  // compacted after the outermost raise
        if (depth_ == 0) Compact();
    }

    void Raise(Args... args) {
        ++depth_;
        const size_t n = handlers_.size();  // handlers added during this raise wait for the next
        for (size_t i = 0; i < n; ++i) {
            if (handlers_[i].id == 0) continue;
            // Copy: the handler may unsubscribe itself, and a later Subscribe may reallocate.
            Handler h = handlers_[i].fn;
            h(args...);
        }
        if (--depth_ == 0) Compact();
    }

    bool Empty() const {
        for (auto& e : handlers_)
            if (e.id != 0) return false;
        return true;
    }
    void Clear() {
        for (auto& e : handlers_) e.id = 0;
        if (depth_ == 0) Compact();
    }

private:
    struct Entry {
        Subscription id;
        Handler fn;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> handlers_;
    Subscription lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
