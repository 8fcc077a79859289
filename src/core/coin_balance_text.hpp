// CoinBalanceText: shows one of the application manager's coin balances in the
// text on its own object, rewritten every frame, so a counter on any screen
// follows gifts, rewards and purchases as they happen.
#pragma once

#include "engine/objects/object.hpp"

#include <string>

namespace core {

class CoinBalanceText : public engine::Behaviour {
public:
    /// "silver" or "gold"; any other value shows nothing.
    std::string coin = "silver";

    void reflect(engine::Reflector& r) override { r.field("coin", coin); }
    void onFrame(float dt) override;
};

}  // namespace core
