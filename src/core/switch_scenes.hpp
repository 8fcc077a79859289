// SwitchScenes: the navigation buttons' operations. The click sound lives under
// the application manager, so the scene change does not cut it off.
#pragma once

#include "engine/objects/object.hpp"

namespace core {

class SwitchScenes : public engine::Behaviour {
public:
    /// Plays the click, then loads the scene with `buildIndex` after this frame.
    /// An index the build lacks is reported by the loader; the screen stays.
    void switchScene(int buildIndex);
    /// Starts the current scene over (a match's play-again button).
    void switchToCurrentScene();
};

}  // namespace core
