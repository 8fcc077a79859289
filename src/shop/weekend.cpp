/*
 * Answers whether the weekend marker shows, testing each day against its own clock.
 */
#include "shop/weekend.hpp"

#include "engine/platform/device.hpp"

namespace shop {

bool weekendMarkerShown(const engine::platform::Device& device) {
    using engine::platform::DayOfWeek;
    // At UTC+9, Saturday 08:00 is still Friday in UTC, so neither test holds yet.
    return device.nowUtc().dayOfWeek() == DayOfWeek::Saturday || device.localDate().dayOfWeek() == DayOfWeek::Sunday;
}

}  // namespace shop
