#include "sdk/services_core.hpp"

#include <stdexcept>

namespace sdk {

ServicesCore& ServicesCore::of(engine::Engine& engine) {
    if (auto* existing = engine.system<ServicesCore>()) return *existing;
    return engine.addSystem<ServicesCore>(std::make_unique<SimulatedServicesCore>());
}

engine::Future<bool> SimulatedServicesCore::initialize() {
    ++initializeCount_;
    if (throwOnInitialize) throw std::runtime_error("services core: initialisation refused");
    engine::Future<bool> ready;
    ready.complete(true);
    return ready;
}

}  // namespace sdk
