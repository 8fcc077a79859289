// The message box's three looks and its duration.
#pragma once

#include "engine/base/math.hpp"

namespace shop {

inline constexpr float kMessageSeconds = 3.1f;
inline constexpr engine::Color kMessageText{0, 0, 0, 1};
/// "Ad Unavailable", "Offer Unavailable", "No Internet".
inline constexpr engine::Color kWarningBackground{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
/// "Ad Reward: ...", "Offer Reward: ...".
inline constexpr engine::Color kRewardBackground{0, 1, 0, 1};
/// "Ad Failure".
inline constexpr engine::Color kFailureBackground{1, 0, 0, 1};

}  // namespace shop
