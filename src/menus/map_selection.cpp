// The map panel of the setup screen: one of six maps if owned, or a random owned
// map drawn for every match. A map not owned opens the go-to-store panel.
#include "core/item_catalogue.hpp"
#include "core/random_map.hpp"
#include "core/settings.hpp"
#include "core/universal_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "menus/setup_ui.hpp"

#include <algorithm>

namespace menus {

namespace {

namespace keys = core::keys;

// One below the first map's index, so that index + 1 gives child 0 of the panel for the random
// choice and child N for map N.
constexpr int kRandomChoice = -1;
constexpr int kOwned = 1;
constexpr int kNotOwned = 0;

// Accepts a null object or one without an image, so callers can pass a child unchecked.
void setImageColor(engine::GameObject* o, engine::Color color) {
    if (auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr) image->setColor(color);
}

}  // namespace

// Index 0 gives "(Map 1)". An index outside the catalogue gives an empty string, which setMapLabel
// takes as a sign to leave the text alone.
std::string SetupUi::mapLabel(int index) {
    if (index < 0 || index >= core::mapCount()) return {};
    return "(Map " + std::to_string(index + 1) + ")";
}

void SetupUi::setMapLabel(int index) {
    // The random choice has to be told apart first, since mapLabel would return an empty string
    // for -1.
    const std::string label = index == kRandomChoice ? std::string(kRandomMapLabel) : mapLabel(index);
    if (!label.empty() && selectedMapText) selectedMapText->setSourceText(label);
}

void SetupUi::drawRandomMap() { core::drawRandomMap(engine()); }

void SetupUi::logMapChoice() {
    const core::Settings settings = core::Settings::of(engine());
    // A map of -1 in the log means that no index has been stored yet.
    engine().log().line("Map : " + std::to_string(settings.getOr(keys::kMapIndex, -1)) +
                        " Random : " + std::to_string(settings.get(keys::kSetRandomMap)));
}

void SetupUi::startMapChoice() {
    core::Settings settings = core::Settings::of(engine());
    // With the random choice on, a new map is drawn at each start of the screen, and the label
    // names the choice, not the map drawn.
    if (settings.isSet(keys::kSetRandomMap)) {
        drawRandomMap();
        setMapLabel(kRandomChoice);
        return;
    }
    setMapLabel(settings.get(keys::kMapIndex));
    settings.set(keys::kSetRandomMap, 0);
    logMapChoice();
}

void SetupUi::toggleMapPanel() {
    core::UniversalManager::playClick(engine());
    engine::GameObject* panel = mapsPanel.get();
    if (panel == nullptr) return;
    if (panel->activeInHierarchy()) {
        panel->setActive(false);
    } else {
        panel->setActive(true);
        // Both calls read the settings afresh at each opening, as ownership and choice may have
        // changed while the panel was closed.
        checkMapUi();
        markChosenMap();
    }
}

void SetupUi::markChosenMap() {
    engine::GameObject* container = mapButtons.get();
    if (container == nullptr) return;
    const core::Settings settings = core::Settings::of(engine());
    const bool random = settings.get(keys::kSetRandomMap) == 1;
    const int map = settings.get(keys::kMapIndex);
    // Child 0 is the random choice, child N map N.
    for (std::size_t n = 0; n < container->childCount(); ++n) {
        // While random is on, the stored map index is ignored, so a map is not marked beside the
        // random choice. With random off, a stored index of 2 marks child 3.
        const bool chosen = n == 0 ? random : !random && map == static_cast<int>(n) - 1;
        if (engine::GameObject* mark = container->child(n)->findChild("Chosen")) mark->setActive(chosen);
    }
}

void SetupUi::checkMapUi() {
    engine::GameObject* container = mapButtons.get();
    if (container == nullptr) return;
    const core::Settings settings = core::Settings::of(engine());
    // Starts at 1 because child 0 is the random choice, which has no ownership flag. The child's
    // number is also the number in the map's title. A flag that is neither owned nor not owned
    // leaves the button untouched.
    for (std::size_t n = 1; n < container->childCount(); ++n) {
        engine::GameObject* mapButton = container->child(n);
        engine::GameObject* picture = mapButton->child(0);
        const int flag = settings.ownedFlag(core::Settings::mapTitle(static_cast<int>(n)));
        if (flag == kOwned) {
            setImageColor(picture, {1, 1, 1, 1});
        } else if (flag == kNotOwned) {
            // The handler is added once per button, however often the panel opens.
            const bool added = std::find(storeHandlerAdded_.begin(), storeHandlerAdded_.end(), mapButton->id()) !=
                               storeHandlerAdded_.end();
            auto* button = mapButton->getComponent<engine::ui::Button>();
            if (button != nullptr && !added) {
                // The handler holds a reference to the object rather than a pointer to this
                // screen, and looks the screen up at the click, so it does nothing once the object
                // is gone.
                const engine::ObjectRef self = gameObject().ref();
                button->clicked.subscribe(self, [self] {
                    if (engine::GameObject* o = self.get())
                        if (auto* screen = o->getComponent<SetupUi>()) screen->showStoreForLockedMap();
                });
                // Recorded only after a real subscription, so a child without a button component
                // is tried again at the next opening.
                storeHandlerAdded_.push_back(mapButton->id());
            }
            setImageColor(mapButton, {1, 1, 1, 0.11f});
            setImageColor(picture, {1, 1, 1, 0.33f});
        }
    }
}

// Handles three cases: the random choice sets its flag and draws at once, an owned map is stored
// and clears that flag, and a map not owned leads to the log lines only. Index 2 is looked up
// under the title of map 3.
void SetupUi::selectMap(int index) {
    core::Settings settings = core::Settings::of(engine());
    // For the random choice this reads "map0buy", which nothing writes.
    const bool owned = settings.ownedFlag(core::Settings::mapTitle(index + 1)) == kOwned;
    if (index == kRandomChoice) {
        settings.set(keys::kSetRandomMap, 1);
        drawRandomMap();
        setMapLabel(kRandomChoice);
    } else if (owned) {
        setMapLabel(index);
        settings.set(keys::kMapIndex, index);
        settings.set(keys::kSetRandomMap, 0);
    }
    // A map not owned changes nothing here: its button's store handler opens the panel.
    if (owned) mapIndex = index;
    engine().log().line(std::to_string(index));
    logMapChoice();
}

// Only ever opens the panel, so repeated clicks on locked maps do not close it again.
void SetupUi::showStoreForLockedMap() {
    if (engine::GameObject* panel = goToStorePanel.get()) panel->setActive(true);
}

// Acts on the panel handed in by the caller, not on goToStorePanel.
void SetupUi::toggleGoToStorePanel(engine::GameObject* Panel) {
    if (Panel != nullptr) Panel->setActive(!Panel->activeInHierarchy());
}

void SetupUi::selectMapFromDropdown() {
    if (!mapSelect) return;
    // The dropdown's position is used directly as the map index, so its entries must stand in map
    // order.
    mapIndex = mapSelect->value();
    core::Settings::of(engine()).set(keys::kMapIndex, mapIndex);
}

}  // namespace menus
