// The language the game speaks: the player's stored choice (the settings panel's
// list), else the system's preferred one, applied to the run's translations.
// Choosing another switches every text on screen at the next frame.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace core {

/// Applies the stored choice (or, with none, the system's) and returns its code.
std::string applyStoredLanguage(engine::Engine& engine);
/// Stores `code` ("" to follow the system) and applies it.
void chooseLanguage(engine::Engine& engine, std::string_view code);

}  // namespace core
