/*
 * Passes one registry to the review, ads and games registrars, so overlay buttons can reach their
 * operations by name.
 */
#include "sdk/register.hpp"

#include "sdk/ads/ads_overlays.hpp"
#include "sdk/games/games_overlays.hpp"
#include "sdk/review/rating_dialog.hpp"

namespace sdk {

void registerSdkComponents(engine::Registry& registry) {
    review::registerReviewComponents(registry);
    ads::registerAdsComponents(registry);
    games::registerGamesComponents(registry);
}

}  // namespace sdk
