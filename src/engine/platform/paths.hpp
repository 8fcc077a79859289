// Where the game keeps its files on this device.
#pragma once

#include <string>

namespace engine::platform {

/// The save file in the standard per-user data folder (XDG_DATA_HOME on Linux,
/// ~/.local/share/MazeBags/MazeBags/ by default). Empty when no folder can be made.
std::string defaultPrefsFile();

/// The folder for rasterised pictures kept between runs, beside the save
/// (cache/pictures/ in the same per-user folder). Empty when no folder can be made.
std::string defaultPictureCacheFolder();

/// The file keeping which renderer suits this machine (cache/renderer.txt in
/// the same per-user folder). Empty when no folder can be made.
std::string defaultRendererVerdictFile();

}  // namespace engine::platform
