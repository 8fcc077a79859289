// The shop's weekend marker: shown on a Saturday by UTC, or on a Sunday by the
// device's local date. The two days use different clocks on purpose, so how long
// the marker shows depends on the time zone (from Friday evening to Saturday
// evening at UTC-5, from Saturday morning through Sunday at UTC+9).
#pragma once

namespace engine::platform {
class Device;
}

namespace shop {

[[nodiscard]] bool weekendMarkerShown(const engine::platform::Device& device);

}  // namespace shop
