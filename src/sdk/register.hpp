// Registers the behaviours of the simulated SDKs' overlays (their buttons bind to them).
#pragma once

namespace engine {
class Registry;
}

namespace sdk {

void registerSdkComponents(engine::Registry& registry);

}  // namespace sdk
