// A typed event whose handlers belong to objects: a handler whose owner has been
// destroyed is dropped instead of called.
#pragma once

#include "engine/objects/refs.hpp"

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    void subscribe(ObjectRef owner, std::function<void(Args...)> handler) {
        handlers_.push_back({owner, std::move(handler)});
    }
    void emit(Args... args) {
        // Handlers may subscribe others while we walk; those run from the next emit.
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n && i < handlers_.size(); ++i) {
            if (!handlers_[i].owner) continue;
            auto handler = handlers_[i].handler;
            handler(args...);
        }
        std::erase_if(handlers_, [](const Entry& e) { return !e.owner; });
    }
    [[nodiscard]] std::size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

private:
    struct Entry {
        ObjectRef owner;
        std::function<void(Args...)> handler;
    };
    std::vector<Entry> handlers_;
};

}  // namespace engine
