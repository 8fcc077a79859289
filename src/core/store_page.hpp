// The game's listing in the platform's store: where the rating buttons (the
// match's review panel, the home screen's) send a player who liked the game.
#pragma once

#include <string_view>

namespace core {

inline constexpr std::string_view kStorePageUrl =
    "https://apps.mazebags-store.example/store/apps/details?id=com.qrn.mazebags";

}  // namespace core
