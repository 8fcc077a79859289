// Registers the shop's components with the operations scenes bind.
#pragma once

namespace engine {
class Registry;
}

namespace shop {

void registerShopComponents(engine::Registry& registry);

}  // namespace shop
