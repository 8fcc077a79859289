// The look each player chose, as stored: the appearance name under Player1Skin
// or Player2Skin. StoredAppearance puts it on the sprite of its own object once
// at start, so decorative pawns (the home screen's) wear the players' colours
// and skins.
#pragma once

#include "core/settings.hpp"
#include "engine/objects/component.hpp"

#include <string>

namespace core {

/// The stored appearance name of player 1 or 2 (its default when none is
/// stored); empty for any other player.
[[nodiscard]] std::string storedAppearance(const Settings& settings, int playerId);

class StoredAppearance : public engine::Behaviour {
public:
    /// Whose look: 1 or 2; any other value leaves the sprite as the scene has it.
    int playerId = 1;

    void reflect(engine::Reflector& r) override { r.field("PlayerId", playerId); }
    void onStart() override;
};

}  // namespace core
