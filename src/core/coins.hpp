// Coin arithmetic. Balances are 32-bit; a reward that would carry one past the
// largest value keeps it there instead of wrapping round to a negative balance.
#pragma once

#include <cstdint>
#include <limits>

namespace core {

/// `balance + amount`, held within the 32-bit range.
[[nodiscard]] constexpr int addCoins(int balance, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace core
