// The known sequence of preference values that the durability test's child
// process writes: frame k writes exactly frameValues(k). A store reopened after a
// kill must hold the values of one whole frame, and checkFrame() says whether it
// does. Shared by the child (tests/reliability/prefs_writer.cpp) and the test.
#pragma once

#include "engine/prefs/prefs.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace reliability {

using Values = std::map<std::string, engine::PrefStore::Value>;

/// Everything the store holds once frame k (k >= 1) has ended: keys that change
/// every frame, one that changes every fifth frame, owned flags written once and
/// never again, one key that appears only from frame 10 on, and a string whose
/// length wanders past SQLite's overflow-page threshold.
inline Values frameValues(int k) {
    Values v;
    v["frame"] = std::int32_t{k};
    v["silverCoinC"] = std::int32_t{k * 7};
    v["goldCoinC"] = static_cast<std::int32_t>((static_cast<std::int64_t>(k) * 7919) % 100003);
    v["p1Name"] = "frame " + std::to_string(k);
    v["GlobalPlayPressed"] = std::int32_t{k / 5};
    for (int n = 1; n <= 6; ++n)
        if (k >= n * 3) v["map" + std::to_string(n) + "buy"] = std::int32_t{1};
    if (k >= 10) v["late"] = std::int32_t{-k};
    std::string blob(static_cast<std::size_t>(100 + (k * 37) % 3000), ' ');
    for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>('a' + (k + i) % 26);
    v["blob"] = std::move(blob);
    return v;
}

/// Writes frame k's values (the ones it changes and the ones it leaves alone).
inline void writeFrame(engine::PrefStore& store, int k) {
    for (const auto& [key, value] : frameValues(k)) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt(key, *i);
        else store.setString(key, std::get<std::string>(value));
    }
}

/// Empty when `held` is exactly what frame held["frame"] left (or an empty store
/// before frame 1); otherwise the first difference.
inline std::string checkFrame(const Values& held) {
    const auto it = held.find("frame");
    if (it == held.end()) return held.empty() ? std::string() : "keys without a frame number";
    const auto* k = std::get_if<std::int32_t>(&it->second);
    if (k == nullptr || *k < 1) return "the frame number is not a positive integer";
    const Values expected = frameValues(*k);
    for (const auto& [key, value] : expected) {
        const auto found = held.find(key);
        if (found == held.end()) return "frame " + std::to_string(*k) + " lacks \"" + key + "\"";
        if (found->second != value) return "frame " + std::to_string(*k) + " holds another frame's \"" + key + "\"";
    }
    for (const auto& [key, value] : held)
        if (expected.find(key) == expected.end())
            return "frame " + std::to_string(*k) + " holds a later \"" + key + "\"";
    return {};
}

}  // namespace reliability
