// BackTarget: marks the control that Esc (and the phone's Back, which arrives as
// Esc) stands for on a screen. Put it on the screen's back button, on a panel's
// close button, or on the match's pause button: Esc then clicks the topmost
// active one that takes clicks (the one drawn last). When no screen object
// claims it, the UI system's `backUnclaimed` event fires instead, so the game
// can send the player back to its first screen.
#pragma once

#include "engine/objects/component.hpp"

namespace engine::ui {

class BackTarget final : public Component {};

}  // namespace engine::ui
