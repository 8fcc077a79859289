// Marks for keyboard and gamepad navigation. Arrows and the d-pad move a focus
// ring between the controls a tap could reach; these marks steer where it goes:
//
// - FocusDefault on a control: the ring starts there (the home screen's play
//   button, a panel's main choice) when the screen or an overlay comes up.
// - FocusSkip on an object: no control under it takes the ring (the match's
//   direction buttons and pause button, which the pawn keys and Esc stand for).
#pragma once

#include "engine/objects/component.hpp"

namespace engine::ui {

class FocusDefault final : public Component {};
class FocusSkip final : public Component {};

}  // namespace engine::ui
