/*
 * Builds a grid of item views by cloning one template per catalogue item. Scene data arrives
 * through reflect, which turns the kind's text into the enum; onCreate then reads kind_ and the
 * layout fields, so they must be set before it runs. Each copy is named, parented, placed and
 * handed its item, and the list itself is resized last from the number of rows.
 */
#include "core/catalogue_list.hpp"

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/rect_transform.hpp"

namespace core {

void CatalogueList::reflect(engine::Reflector& r) {
    r.field("kind", kindName_);
    r.field("itemTemplate", itemTemplate_);
    r.field("columns", columns_);
    r.field("cellSize", cellSize_);
    r.field("spacing", spacing_);
    r.field("padding", padding_);
    r.field("fitHeight", fitHeight_);
    if (r.reading()) {
        if (!parseKind(kindName_, kind_)) r.fail("kind", "expected \"colour\", \"skin\" or \"map\"");
        if (columns_ < 1 || columns_ > 100) r.fail("columns", "expected 1 to 100 columns");
        // Written as a negated test so that a NaN width or height fails as well, which a plain <=
        // 0 would let through.
        if (!(cellSize_.x > 0 && cellSize_.y > 0)) r.fail("cellSize", "expected a width and height above 0");
    }
}

void CatalogueList::onCreate() {
    engine::GameObject* source = itemTemplate_.get();
    if (source == nullptr) {
        engine().log().warning("CATALOGUE: " + gameObject().path() + " has no item template to copy");
        return;
    }
    const std::vector<const Item*> items = itemsOf(kind_);
    const float stepX = cellSize_.x + spacing_.x;
    const float stepY = cellSize_.y + spacing_.y;
    // Centre of the leftmost column, measured from the list's middle: 2 columns of 480 with
    // spacing 30 step by 510, giving centres at -255 and 255.
    const float firstX = -stepX * static_cast<float>(columns_ - 1) / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = *items[i];
        engine::GameObject* copy = engine().instantiate(*source, {}, 0);
        copy->setName(std::string(item.title));
        copy->setParent(&gameObject());
        auto* rt = copy->getComponent<engine::ui::RectTransform>();
        if (rt == nullptr) rt = &copy->addComponent<engine::ui::RectTransform>();
        const auto column = static_cast<float>(i % static_cast<std::size_t>(columns_));
        const auto row = static_cast<float>(i / static_cast<std::size_t>(columns_));
        rt->setAnchors({0.5f, 1}, {0.5f, 1});
        rt->setPivot({0.5f, 1});
        rt->setSizeDelta(cellSize_);
        rt->setAnchoredPosition({firstX + column * stepX, -padding_ - row * stepY});
        for (ItemView* view : copy->getComponents<ItemView>()) view->showItem(item);
    }
    if (!fitHeight_) return;
    if (auto* own = gameObject().getComponent<engine::ui::RectTransform>()) {
        // Rounds up so a part-filled row counts: 5 items in 2 columns make 6 / 2 = 3 rows, and the
        // default sizes then give 40 + 1440 + 60 = 1540.
        const auto rows = static_cast<float>((items.size() + static_cast<std::size_t>(columns_) - 1) /
                                             static_cast<std::size_t>(columns_));
        const float height = rows > 0 ? 2 * padding_ + rows * cellSize_.y + (rows - 1) * spacing_.y : 0;
        // Against the top edge of its parent, as high as its rows: a scroll view's
        // content starts scrolled to the top.
        own->dockTop(0, height);
    }
}

}  // namespace core
