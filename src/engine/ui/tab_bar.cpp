/*
 * Gives each child's image the selected or the idle colour by its child index; a child without an
 * image is skipped but still takes up an index.
 */
#include "engine/ui/tab_bar.hpp"

#include "engine/objects/object.hpp"
#include "engine/ui/image.hpp"

namespace engine::ui {

void TabBar::reflect(Reflector& r) {
    r.field("selectedColor", selectedColor_);
    r.field("idleColor", idleColor_);
    r.field("selected", selected_);
}

void TabBar::Select(int n) {
    selected_ = n;
    const auto& tabs = gameObject().children();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (auto* image = tabs[i]->getComponent<Image>())
            image->setColor(static_cast<int>(i) == n ? selectedColor_ : idleColor_);
}

}  // namespace engine::ui
