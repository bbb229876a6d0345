#pragma once
// Static and instance events. Subscribing returns an id for unsubscribing; raising an event
// with no listener does nothing. Listeners added or removed while raising take effect next time.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id subscribe(Listener fn) {
        const Id id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void unsubscribe(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        compact();
    }
    void clear() { listeners_.clear(); }
    bool empty() const {
        for (auto& l : listeners_)
            if (l.fn) return false;
        return true;
    }
    void raise(Args... args) {
        ++raising_;
        const auto snapshot = listeners_;  // a listener may unsubscribe itself
        for (auto& l : snapshot)
            if (l.fn && stillSubscribed(l.id)) l.fn(args...);
        --raising_;
        compact();
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    bool stillSubscribed(Id id) const {
        for (auto& l : listeners_)
            if (l.id == id) return static_cast<bool>(l.fn);
        return false;
    }
    void compact() {
        if (raising_) return;
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> listeners_;
    Id nextId_ = 1;
    int raising_ = 0;
};

}  // namespace engine
