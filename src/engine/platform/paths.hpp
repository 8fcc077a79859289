// Where the game keeps its files on this device.
#pragma once

#include <string>

namespace engine::platform {

/// The save file in the standard per-user data folder (XDG_DATA_HOME on Linux,
/// ~/.local/share/MazeBags/MazeBags/ by default). Empty when no folder can be made.
std::string defaultPrefsFile();

}  // namespace engine::platform
