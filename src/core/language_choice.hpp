// LanguageChoice: the settings panel's list of languages, on a dropdown. It lists
// "Device language" (the system's, the default) and every shipped language by its
// own name, shows the stored choice, and a pick stores it and switches every text
// on screen at once: no restart.
#pragma once

#include "engine/objects/component.hpp"

namespace core {

class LanguageChoice : public engine::Behaviour {
public:
    void onCreate() override;
    void onStart() override;
    /// Bound to the dropdown's change: stores and applies the language it shows.
    void choose();
};

}  // namespace core
