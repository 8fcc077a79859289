// Gamepad mappings for pads SDL does not know: the community's
// gamecontrollerdb.txt format (one "GUID,name,a:b0,b:b1,...,platform:Linux," line
// each), read from a file a player or a packager puts in place.
#pragma once

#include <string>

namespace engine::platform {

/// The mapping files the game reads at start, in this order (a later mapping of the
/// same pad wins): gamecontrollerdb.txt beside the data, then in the per-user data
/// folder. Each is optional.
struct PadMappingFiles {
    std::string besideData;
    std::string perUser;
};
[[nodiscard]] PadMappingFiles padMappingFiles(const std::string& dataFolder);

/// Adds the mappings in `file` for this platform to SDL's (the game controller
/// layer must be started: the window opens it). The number added, 0 when the file
/// is absent; -1 with `error` set when it is not a regular file of at most 8 MB or
/// SDL refuses it.
int addPadMappings(const std::string& file, std::string& error);

}  // namespace engine::platform
