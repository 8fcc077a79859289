// The platform's online-services core: started once per run by the application
// manager before any online feature is used. Nothing in the game reads its result.
#pragma once

#include "engine/objects/routine.hpp"
#include "engine/objects/system.hpp"

namespace sdk {

class ServicesCore : public engine::System {
public:
    /// Starts the core with default options. The future completes when the core is
    /// up (true) or gave up (false).
    /// @warning A platform may throw synchronously from here; callers catch it.
    virtual engine::Future<bool> initialize() = 0;
};

/// The simulated core: comes up at once, or throws when a test asks it to.
class SimulatedServicesCore : public ServicesCore {
public:
    bool throwOnInitialize = false;

    engine::Future<bool> initialize() override;
    [[nodiscard]] int initializeCount() const { return initializeCount_; }

private:
    int initializeCount_ = 0;
};

}  // namespace sdk
