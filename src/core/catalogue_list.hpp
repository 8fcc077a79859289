// A list of catalogue items laid out as a grid: on creation it makes one copy of
// `itemTemplate` per item of `kind` ("colour", "skin" or "map"), in catalogue
// order, names each copy after its item's title and hands the item to every
// component of the copy that shows one (an ItemView: the shop's card, the setup
// screen's choice). So a screen lists whatever the catalogue holds, and a new
// item needs no scene change.
//
// The copies are the list object's children, `columns` to a row, each
// `cellSize` canvas units, `spacing` apart, centred across the list's width from
// `padding` below its top edge. With `fitHeight` the list's own height is set to
// hold every row (the content of a scroll view).
//
// The copies are made when the list is first active in the hierarchy (its
// creation step), before any start step runs, so a screen that counts the items
// under a panel at start finds them. A list inside a panel that the scene has
// switched off makes its copies only when the panel is first shown: leave such
// panels on in the scene and let the screen hide them at start.
#pragma once

#include "core/item_catalogue.hpp"
#include "engine/objects/object.hpp"

namespace core {

/// A component that shows one catalogue item; CatalogueList calls showItem on
/// each copy before the copy's start step.
class ItemView {
public:
    virtual ~ItemView() = default;
    virtual void showItem(const Item& item) = 0;
};

class CatalogueList final : public engine::Component {
public:
    void reflect(engine::Reflector& r) override;
    void onCreate() override;

    [[nodiscard]] Item::Kind kind() const { return kind_; }

private:
    std::string kindName_ = "colour";
    Item::Kind kind_ = Item::Kind::Colour;
    engine::ObjectRef itemTemplate_;
    int columns_ = 2;
    engine::Vec2 cellSize_{480, 480};
    engine::Vec2 spacing_{30, 30};
    float padding_ = 20;
    bool fitHeight_ = true;
};

}  // namespace core
