/*
 * Passes the quit button's operation to the engine as a request.
 */
#include "core/quit_game.hpp"

#include "engine/objects/engine.hpp"

namespace core {

void QuitGame::quit() { engine().requestQuit(); }

}  // namespace core
