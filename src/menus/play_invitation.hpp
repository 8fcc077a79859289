// PlayInvitation: a soft glow that breathes behind the play button until the
// player has started a first match, so someone opening the game for the first
// time sees where to begin. Once the match counter is above zero it stays off.
#pragma once

#include "engine/objects/object.hpp"

namespace menus {

class PlayInvitation : public engine::Behaviour {
public:
    /// Seconds of one breath.
    float period = 1.6f;
    /// How far the glow reaches past its rectangle at the top of a breath, in canvas units.
    float reach = 26;
    /// The glow's opacity at the bottom and the top of a breath.
    float minAlpha = 0.15f;
    float maxAlpha = 0.55f;

    void reflect(engine::Reflector& r) override;
    void onStart() override;
    void onFrame(float dt) override;

private:
    float phase_ = 0;  // seconds into the current breath
    engine::Vec2 baseSize_{};
    bool sized_ = false;
};

}  // namespace menus
