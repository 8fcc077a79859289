// A tab bar: its children are the tabs, and Select(n) marks tab n as the one
// shown (its image takes "selectedColor", every other tab's "idleColor"). Bind
// Select to each tab's button beside the operation that switches the content.
// The scene lays the bar out with its first choice marked.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

namespace engine::ui {

class TabBar final : public Component {
public:
    void reflect(Reflector& r) override;
    void onStart() override { Select(selected_); }
    /// Marks tab `n` (an index outside the tabs marks none).
    void Select(int n);
    [[nodiscard]] int selected() const { return selected_; }

private:
    Color selectedColor_{0.16f, 0.42f, 0.85f, 1};
    Color idleColor_{0.09f, 0.3f, 0.62f, 1};
    int selected_ = 0;
};

}  // namespace engine::ui
