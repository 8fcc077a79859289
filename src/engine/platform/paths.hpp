// Where the game finds its data and keeps its files on this device.
#pragma once

#include <functional>
#include <string>

namespace engine::platform {

/// The folder holding the game's data (scenes/, assets/, settings/), found from the
/// running program's own folder: see dataFolderBeside(). When neither place holds
/// it, the installed layout's place, so that the game's complaint names it.
std::string gameDataFolder();

/// The data folder that goes with a program in `programFolder`: the first of
/// `programFolder/../share/mazebags` (a copy installed under any prefix, the program
/// in bin/ or games/) and `programFolder/share/mazebags` (the build tree, which
/// links its data the same way) that holds a scene table. Empty when neither does.
std::string dataFolderBeside(const std::string& programFolder);

/// The save file in the standard per-user data folder (XDG_DATA_HOME on Linux,
/// ~/.local/share/MazeBags/MazeBags/ by default; in a web browser a folder the page
/// keeps in the browser's storage). Empty when no folder can be made.
std::string defaultPrefsFile();

/// The folder for rasterised pictures kept between runs: the per-user cache folder,
/// since they may be deleted at any time ($XDG_CACHE_HOME/MazeBags/MazeBags/pictures,
/// ~/.cache/... by default; beside the save where there is no such folder). Empty in a
/// web browser, whose download cache keeps the pictures' sources anyway.
std::string defaultPictureCacheFolder();

/// The file keeping which renderer suits this machine (renderer.txt in the
/// per-user cache folder, as the pictures). Empty when no folder can be made, and in
/// a web browser, which has one renderer.
std::string defaultRendererVerdictFile();

/// Where a kept log goes: the per-user state folder
/// ($XDG_STATE_HOME/MazeBags/MazeBags/mazebags.log, ~/.local/state/... by default).
/// Empty where there is no such folder.
std::string defaultLogFile();

/// The place an earlier version kept its pictures (cache/pictures beside the save).
/// Empty where that is where they are still kept.
std::string formerPictureCacheFolder();

/// What to run after each commit that changed the save (PrefStore::setAfterCommit):
/// in a web browser, copying the save's folder to the browser's lasting storage; on
/// a desktop nothing (empty), the file being on disk already.
std::function<void()> afterSaveCommit();

}  // namespace engine::platform
