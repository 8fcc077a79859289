// An SDK's event as a game subscribes to it: each subscriber (an object) holds at
// most one handler, so subscribing again replaces it instead of running it twice,
// and unsubscribing names the subscriber. A handler whose object is gone is
// dropped instead of called.
#pragma once

#include "engine/objects/refs.hpp"

#include <algorithm>
#include <functional>
#include <vector>

namespace sdk {

template <class... Args>
class SdkEvent {
public:
    void subscribe(engine::ObjectRef subscriber, std::function<void(Args...)> handler) {
        for (Entry& e : handlers_)
            if (e.subscriber == subscriber) {
                e.handler = std::move(handler);
                return;
            }
        handlers_.push_back({subscriber, std::move(handler)});
    }
    void unsubscribe(engine::ObjectRef subscriber) {
        std::erase_if(handlers_, [&](const Entry& e) { return e.subscriber == subscriber; });
    }
    [[nodiscard]] bool subscribed(engine::ObjectRef subscriber) const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [&](const Entry& e) { return e.subscriber == subscriber && e.subscriber; });
    }
    [[nodiscard]] std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](const Entry& e) { return bool(e.subscriber); }));
    }

    /// Calls every handler subscribed when the emit began. A handler may subscribe
    /// or unsubscribe (itself or others) while it runs.
    void emit(Args... args) {
        const std::vector<Entry> now = handlers_;
        for (const Entry& e : now) {
            if (!e.subscriber || !subscribed(e.subscriber)) continue;
            e.handler(args...);
        }
        std::erase_if(handlers_, [](const Entry& e) { return !e.subscriber; });
    }

private:
    struct Entry {
        engine::ObjectRef subscriber;
        std::function<void(Args...)> handler;
    };
    std::vector<Entry> handlers_;
};

}  // namespace sdk
