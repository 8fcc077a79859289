// OpenUrl: the link buttons' operation. The device opens https addresses only;
// anything else is refused there with a diagnostic line.
#pragma once

#include "engine/objects/object.hpp"

#include <string>

namespace core {

class OpenUrl : public engine::Behaviour {
public:
    /// Plays the click, then asks the device to open `link`.
    void openThisUrl(const std::string& link);
};

}  // namespace core
