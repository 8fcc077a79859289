/*
 * Handles a link button's press; the result of the device's openUrl is discarded, so callers learn
 * nothing of a refusal.
 */
#include "core/open_url.hpp"

#include "core/universal_manager.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"

namespace core {

void OpenUrl::openThisUrl(const std::string& link) {
    UniversalManager::playClick(engine());
    (void)engine().installed<engine::platform::Device>().openUrl(link);
}

}  // namespace core
