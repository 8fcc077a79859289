/*
 * Passes the registry on to the ads service's own registration.
 */
#include "services/register.hpp"

#include "services/ads_manager.hpp"

namespace services {

void registerServicesComponents(engine::Registry& registry) { registerAdsManager(registry); }

}  // namespace services
