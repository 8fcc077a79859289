// The keys a power cut must not take back once the game has saved them: what the
// player earned or bought (coins, owned items and their counts) and the records of
// bot matches. The store syncs every commit that holds one of them.
#pragma once

#include "core/settings.hpp"

#include <string_view>

namespace core::keys {

inline bool isPrecious(std::string_view key) {
    constexpr std::string_view kOwnedSuffix = "buy";
    if (key.size() > kOwnedSuffix.size() && key.substr(key.size() - kOwnedSuffix.size()) == kOwnedSuffix) return true;
    for (const IntSetting* k : {&kSilverCoins, &kGoldCoins, &kDiskBuyCount, &kSkinBuyCount, &kMapBuyCount,
                                &kEasyModePerf, &kMediumModePerf, &kHardModePerf})
        if (key == k->key) return true;
    return false;
}

}  // namespace core::keys
