// The map panel of the setup screen: one of six maps if owned, or a random owned
// map drawn for every match. A map not owned opens the go-to-store panel.
#include "core/item_catalogue.hpp"
#include "core/pref_keys.hpp"
#include "core/random_map.hpp"
#include "core/universal_manager.hpp"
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

constexpr int kRandomChoice = -1;
constexpr int kOwned = 1;
constexpr int kNotOwned = 0;

void setImageColor(engine::GameObject* o, engine::Color color) {
    if (auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr) image->setColor(color);
}

}  // namespace

std::string SetupUi::mapLabel(int index) {
    if (index < 0 || index >= core::mapCount()) return {};
    return "(Map " + std::to_string(index + 1) + ")";
}

void SetupUi::setMapLabel(int index) {
    const std::string label = index == kRandomChoice ? std::string(kRandomMapLabel) : mapLabel(index);
    if (!label.empty() && selectedMapText) selectedMapText->setSourceText(label);
}

void SetupUi::drawRandomMap() { core::drawRandomMap(engine()); }

void SetupUi::logMapChoice() {
    const auto& prefs = engine().prefs;
    engine().log.line("Map : " + std::to_string(prefs.getInt(keys::kMapIndex, -1)) +
                      " Random : " + std::to_string(prefs.getInt(keys::kSetRandomMap, 1)));
}

void SetupUi::startMapChoice() {
    auto& prefs = engine().prefs;
    if (prefs.getInt(keys::kSetRandomMap, 1) == 1) {
        drawRandomMap();
        setMapLabel(kRandomChoice);
        return;
    }
    setMapLabel(prefs.getInt(keys::kMapIndex, 0));
    prefs.setInt(keys::kSetRandomMap, 0);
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
        checkMapUi();
        markChosenMap();
    }
}

void SetupUi::markChosenMap() {
    engine::GameObject* container = mapButtons.get();
    if (container == nullptr) return;
    const auto& prefs = engine().prefs;
    const bool random = prefs.getInt(keys::kSetRandomMap, 1) == 1;
    const int map = prefs.getInt(keys::kMapIndex, 0);
    // Child 0 is the random choice, child N map N.
    for (std::size_t n = 0; n < container->childCount(); ++n) {
        const bool chosen = n == 0 ? random : !random && map == static_cast<int>(n) - 1;
        if (engine::GameObject* mark = container->child(n)->findChild("Chosen")) mark->setActive(chosen);
    }
}

void SetupUi::checkMapUi() {
    engine::GameObject* container = mapButtons.get();
    if (container == nullptr) return;
    const auto& prefs = engine().prefs;
    for (std::size_t n = 1; n < container->childCount(); ++n) {
        engine::GameObject* mapButton = container->child(n);
        engine::GameObject* picture = mapButton->child(0);
        const int flag = prefs.getInt(keys::mapOwnedKey(static_cast<int>(n)), 0);
        if (flag == kOwned) {
            setImageColor(picture, {1, 1, 1, 1});
        } else if (flag == kNotOwned) {
            // The handler is added once per button, however often the panel opens.
            const bool added = std::find(storeHandlerAdded_.begin(), storeHandlerAdded_.end(), mapButton->id()) !=
                               storeHandlerAdded_.end();
            auto* button = mapButton->getComponent<engine::ui::Button>();
            if (button != nullptr && !added) {
                const engine::ObjectRef self = gameObject().ref();
                button->clicked.subscribe(self, [self] {
                    if (engine::GameObject* o = self.get())
                        if (auto* screen = o->getComponent<SetupUi>()) screen->showStoreForLockedMap();
                });
                storeHandlerAdded_.push_back(mapButton->id());
            }
            setImageColor(mapButton, {1, 1, 1, 0.11f});
            setImageColor(picture, {1, 1, 1, 0.33f});
        }
    }
}

void SetupUi::selectMap(int index) {
    auto& prefs = engine().prefs;
    // For the random choice this reads "map0buy", which nothing writes.
    const bool owned = prefs.getInt(keys::mapOwnedKey(index + 1), 0) == kOwned;
    if (index == kRandomChoice) {
        prefs.setInt(keys::kSetRandomMap, 1);
        drawRandomMap();
        setMapLabel(kRandomChoice);
    } else if (owned) {
        setMapLabel(index);
        prefs.setInt(keys::kMapIndex, index);
        prefs.setInt(keys::kSetRandomMap, 0);
    }
    // A map not owned changes nothing here: its button's store handler opens the panel.
    if (owned) mapIndex = index;
    engine().log.line(std::to_string(index));
    logMapChoice();
}

void SetupUi::showStoreForLockedMap() {
    if (engine::GameObject* panel = goToStorePanel.get()) panel->setActive(true);
}

void SetupUi::toggleGoToStorePanel(engine::GameObject* Panel) {
    if (Panel != nullptr) Panel->setActive(!Panel->activeInHierarchy());
}

void SetupUi::selectMapFromDropdown() {
    if (!mapSelect) return;
    mapIndex = mapSelect->value();
    engine().prefs.setInt(keys::kMapIndex, mapIndex);
}

}  // namespace menus
