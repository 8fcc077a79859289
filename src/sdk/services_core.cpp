/*
 * Counts each start before a requested throw, so refused starts count too; otherwise the future
 * returns already completed.
 */
#include "sdk/services_core.hpp"

#include <stdexcept>

namespace sdk {

engine::Future<bool> SimulatedServicesCore::initialize() {
    ++initializeCount_;
    if (throwOnInitialize) throw std::runtime_error("services core: initialisation refused");
    engine::Future<bool> ready;
    ready.complete(true);
    return ready;
}

}  // namespace sdk
