// SelectableItem: one colour or skin on the setup screen's item rows, for one
// player. Pressing an owned item stores it as that player's appearance and shows
// it in the player's preview; pressing a locked one opens the go-to-store panel.
// Its child 0 shows the item's picture; child 1 is the lock overlay, shown while
// the item is not owned; child 2 marks the item the player has now. The screen's item rows are catalogue lists: each copy of
// the row's template is handed its item (showItem) before it starts.
#pragma once

#include "core/catalogue_list.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

#include <string>

namespace engine::ui {
class Image;
}

namespace menus {

class SelectableItem : public engine::Behaviour, public core::ItemView {
public:
    /// An appearance name ("blueDisk", "foxSkin"); its owned flag is title + "buy".
    std::string title;
    /// The kind of item; nothing reads it.
    std::string type;
    /// "Player1" or "Player2": whose appearance the item sets.
    std::string player;
    /// The look the preview takes when the item is picked (the appearance's tint and sprite).
    engine::Color colour{1, 1, 1, 1};
    std::string sprite;
    /// The two players' previews on the setup screen.
    engine::ComponentRef<engine::ui::Image> player1, player2;

    /// The button's press: picks the item when owned, else points to the shop.
    void press();

    /// Takes the item's title, kind and look, and shows its picture on child 0.
    void showItem(const core::Item& item) override;

    void reflect(engine::Reflector& r) override;
    void onStart() override;

private:
    /// Marks, among all of this player's items, the one stored as their appearance.
    void markChosen();
};

}  // namespace menus
