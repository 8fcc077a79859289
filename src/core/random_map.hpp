// The random map of the next match: one entry of the manager's purchased-map
// list, every entry equally likely (an index listed twice comes up twice as
// often). The setup screen draws it in random mode, and so does the end panel
// before the next match.
#pragma once

namespace engine {
class Engine;
}

namespace core {

/// Draws an entry of the manager's mapPurchased and stores it as MapIndexNo.
/// With an empty list (no manager has started) the stored map stays as it was.
void drawRandomMap(engine::Engine& engine);

}  // namespace core
