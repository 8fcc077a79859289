// Registers the online services' behaviours (the ads service) and their script verbs.
#pragma once

namespace engine {
class Registry;
}

namespace services {

void registerServicesComponents(engine::Registry& registry);

}  // namespace services
