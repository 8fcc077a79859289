/*
 * Shows one catalogue item in a player's row and handles its press. The title ties it together:
 * onStart looks up the owned flag by it, so showItem or the reflected field must have filled it
 * before then. A press reads the flag afresh, stores the title as the player's appearance, and
 * lets markChosen work out the marks from that stored value.
 */
#include "menus/selectable_item.hpp"

#include "core/settings.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "menus/setup_ui.hpp"

namespace menus {

namespace {
constexpr int kOwned = 1;
constexpr int kNotOwned = 0;
constexpr std::size_t kLockChild = 1;
constexpr std::size_t kChosenChild = 2;
}  // namespace

void SelectableItem::reflect(engine::Reflector& r) {
    r.field("title", title);
    r.field("type", type);
    r.field("player", player);
    r.field("colour", colour);
    r.field("spr", sprite);
    r.field("player1", player1);
    r.field("player2", player2);
}

void SelectableItem::showItem(const core::Item& item) {
    title = item.title;
    type = core::kindName(item.kind);
    colour = item.tint;
    sprite = item.sprite;
    engine::GameObject* picture = gameObject().child(0);
    if (auto* image = picture != nullptr ? picture->getComponent<engine::ui::Image>() : nullptr) {
        image->setSprite(sprite);
        image->setColor(colour);
    }
}

void SelectableItem::onStart() {
    const engine::ObjectRef self = gameObject().ref();
    if (auto* button = gameObject().getComponent<engine::ui::Button>())
        button->clicked.subscribe(self, [self] {
            // The handler holds a reference to the object instead of `this`, so a press that finds
            // the object or component gone does nothing.
            if (engine::GameObject* o = self.get())
                if (auto* item = o->getComponent<SelectableItem>()) item->press();
        });
    // The lock follows the owned flag; a flag other than 0 or 1 leaves it as laid out.
    const int flag = core::Settings::of(engine()).ownedFlag(title);
    if (engine::GameObject* lock = gameObject().child(kLockChild);
        lock != nullptr && (flag == kOwned || flag == kNotOwned))
        lock->setActive(flag == kNotOwned);
    markChosen();
}

void SelectableItem::markChosen() {
    const std::string chosen = core::Settings::of(engine()).appearance(player);
    for (engine::Component* c : engine().components()) {
        auto* item = dynamic_cast<SelectableItem*>(c);
        // Items of the other player are skipped, which keeps the two rows' marks independent.
        if (item == nullptr || item->player != player) continue;
        if (engine::GameObject* mark = item->gameObject().child(kChosenChild)) mark->setActive(item->title == chosen);
    }
}

void SelectableItem::press() {
    core::Settings settings = core::Settings::of(engine());
    const int flag = settings.ownedFlag(title);
    if (flag == kOwned) {
        // Must come before markChosen, which reads the appearance back from the settings.
        settings.setAppearance(player, title);
        markChosen();
        // Another player name has no preview here; the appearance is stored all the same.
        engine::ui::Image* preview = player == "Player1"   ? player1.get()
                                     : player == "Player2" ? player2.get()
                                                           : nullptr;
        if (preview != nullptr) {
            preview->setSprite(sprite);
            preview->setColor(colour);
        }
    } else if (flag == kNotOwned) {
        for (engine::Component* c : engine().components())
            if (auto* screen = dynamic_cast<SetupUi*>(c)) {
                // Sets the panel active instead of toggling it, so a second press on a locked item
                // leaves it open.
                if (engine::GameObject* panel = screen->goToStorePanel.get()) panel->setActive(true);
                break;
            }
    }
}

}  // namespace menus
