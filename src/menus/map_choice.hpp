// MapChoice: one map's button in the setup screen's map panel, made by the
// panel's catalogue list from one template. It shows the map's picture (its
// first child's image) and name (its first Text), and binds its button to the
// screen's MapSelection2 with the map's index (map N: N - 1).
#pragma once

#include "core/catalogue_list.hpp"
#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

namespace menus {

class MapChoice : public engine::Behaviour, public core::ItemView {
public:
    /// The object carrying the setup screen (SetupUi) the button calls.
    engine::ObjectRef screen;
    /// The map's index, set from the catalogue (-1 until then).
    int mapIndex = -1;

    void showItem(const core::Item& item) override;
    void reflect(engine::Reflector& r) override;
};

}  // namespace menus
