// The message box's looks: black text on a colour per style.
#pragma once

#include "core/message_box.hpp"
#include "engine/base/math.hpp"

namespace shop {

inline constexpr engine::Color kMessageText{0, 0, 0, 1};
/// "Ad Unavailable", "Offer Unavailable", "No Internet": yellow.
inline constexpr engine::Color kWarningBackground{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
/// "Ad Reward: ...", "Offer Reward: ...": green.
inline constexpr engine::Color kRewardBackground{0, 1, 0, 1};
/// "Ad Failure": red.
inline constexpr engine::Color kFailureBackground{1, 0, 0, 1};

[[nodiscard]] constexpr engine::Color messageBackground(core::MessageStyle style) {
    switch (style) {
        case core::MessageStyle::Warning: return kWarningBackground;
        case core::MessageStyle::Reward: return kRewardBackground;
        case core::MessageStyle::Failure: return kFailureBackground;
    }
    return kWarningBackground;
}

}  // namespace shop
