// QuitGame: the quit button's operation. The engine finishes the frame, commits
// the preferences and closes.
#pragma once

#include "engine/objects/component.hpp"

namespace core {

class QuitGame : public engine::Behaviour {
public:
    void quit();
};

}  // namespace core
