// What each fuzz target does with one input. The libFuzzer entry points and the
// regression test over tests/fixtures/fuzz/ call the same functions, so a crash
// found once is replayed by the ordinary test suite for good.
//
// Every function must survive any bytes at all. Besides not crashing, each one
// checks what the code under test promises for bad data (an error that names the
// place, a refused file that changes nothing, a save that is set aside intact) and
// returns a description of the first broken promise, or an empty string.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

/// A scene file: read from a scene folder (with one small Tiled map beside it),
/// then built into a fresh engine with a small registry, run for a few frames,
/// dumped, its templates instantiated, and loaded a second time.
std::string sceneInput(std::string_view bytes);

/// A Tiled JSON map given to the importer; a map it accepts is built against the
/// game's own component registry.
std::string tiledInput(std::string_view bytes);

/// An argument vector (arguments separated by NUL bytes or newlines).
std::string commandLineInput(std::string_view bytes);

/// A save file: the first byte picks whether the rest is split into the database
/// and a -wal beside it; the store opens it, reads, writes, commits and reopens.
std::string prefsInput(std::string_view bytes);

/// A --script file: parsed with the game's module verbs (ads, services) and
/// checked against its components, and when it only gives input and is short,
/// played as the game plays it, into the shop with the ads service up.
std::string scriptInput(std::string_view bytes);

}  // namespace fuzzing
