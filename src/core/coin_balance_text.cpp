/*
 * Copies the silver or gold count from UniversalManager's state into the object's Text each frame;
 * without a Text, or with another coin name, it changes nothing.
 */
#include "core/coin_balance_text.hpp"

#include "core/universal_manager.hpp"
#include "engine/objects/object.hpp"
#include "engine/ui/text.hpp"

namespace core {

void CoinBalanceText::onFrame(float dt) {
    (void)dt;
    engine::ui::Text* text = gameObject().getComponent<engine::ui::Text>();
    if (text == nullptr) return;
    const UniversalManager::ClassState& balances = UniversalManager::state(engine());
    if (coin == "silver") text->setText(std::to_string(balances.silverCoinsCount));
    else if (coin == "gold") text->setText(std::to_string(balances.goldCoinsCount));
}

}  // namespace core
