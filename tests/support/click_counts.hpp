// Counts the clicks of every button of an engine's scene, by object name.
#pragma once

#include "engine/objects/engine.hpp"
#include "engine/ui/button.hpp"

#include <map>
#include <string>

namespace testing_support {

struct ClickCounts {
    std::map<std::string, int> counts;
    void watch(engine::Engine& e) {
        for (engine::Component* c : e.components()) {
            if (auto* b = dynamic_cast<engine::ui::Button*>(c)) {
                const std::string name = b->gameObject().name();
                b->clicked.subscribe(b->gameObject().ref(), [this, name] { ++counts[name]; });
            }
        }
    }
    [[nodiscard]] int total() const {
        int n = 0;
        for (const auto& [name, count] : counts) n += count;
        return n;
    }
};

}  // namespace testing_support
