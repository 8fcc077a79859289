/*
 * Turns one catalogue map into a working button, filling in picture and name and binding a press
 * to the setup screen with the map's index.
 */
#include "menus/map_choice.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace menus {

void MapChoice::reflect(engine::Reflector& r) {
    r.field("screen", screen);
    r.field("mapIndex", mapIndex);
}

void MapChoice::showItem(const core::Item& item) {
    const std::vector<const core::Item*> maps = core::itemsOf(core::Item::Kind::Map);
    // Maps are matched by address, so the item must be the catalogue's own object and not a copy.
    // The third map gets index 2.
    for (std::size_t i = 0; i < maps.size(); ++i)
        if (maps[i] == &item) mapIndex = static_cast<int>(i);
    if (mapIndex < 0) return;

    engine::GameObject& self = gameObject();
    engine::GameObject* picture = self.child(0);
    if (auto* image = picture != nullptr ? picture->getComponent<engine::ui::Image>() : nullptr)
        image->setSprite(std::string(item.sprite));
    if (auto* name = self.getComponentInChildren<engine::ui::Text>()) name->setSourceText(std::string(item.label));
    // Every call adds another binding, so showItem should run once per button.
    if (auto* button = self.getComponent<engine::ui::Button>()) {
        engine::Binding pick;
        pick.target = screen;
        pick.component = "SetupUI";
        pick.op = "MapSelection2";
        pick.arg.kind = engine::Arg::Kind::Int;
        pick.arg.i = mapIndex;
        button->addBinding(std::move(pick));
    }
}

}  // namespace menus
