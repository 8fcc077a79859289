#include "match/player_control.hpp"

#include "core/pawn_heading.hpp"
#include "engine/objects/engine.hpp"
#include "match/tags.hpp"

namespace match {

void PlayerControl::reflect(engine::Reflector& r) {
    reflectLinks(r);
    r.field("PlayerId", playerId);
    r.field("speed", speed);
    r.field("p1Up", p1Up);
    r.field("p1Down", p1Down);
    r.field("p1Left", p1Left);
    r.field("p1Right", p1Right);
    r.field("p2Up", p2Up);
    r.field("p2Down", p2Down);
    r.field("p2Left", p2Left);
    r.field("p2Right", p2Right);
}

void PlayerControl::reflectClassState(engine::Reflector& r) { r.field("visibility", state(engine()).visibility); }

void PlayerControl::onStart() { wearLookOf(playerId); }

engine::Vec2 PlayerControl::heading() const {
    const core::HeadingFlags flags = playerId == 1 ? core::HeadingFlags{p1Up, p1Left, p1Down, p1Right}
                                                   : core::HeadingFlags{p2Up, p2Left, p2Down, p2Right};
    return core::pawnHeading(engine().input, playerId, flags);
}

void PlayerControl::onPhysicsStep(float dt) {
    const engine::Vec2 dir = heading();
    if (dir.x == 0 && dir.y == 0) return;
    // Only the transform moves; the physics world sweeps the body along that
    // move in this step, so walls stop the pawn however it was steered.
    const float step = speed * dt;
    gameObject().translate({dir.x * step, dir.y * step, 0});
}

PlayerControl::Flags PlayerControl::flagsOf(int playerId) {
    if (playerId == 1) return {&p1Up, &p1Down, &p1Left, &p1Right};
    if (playerId == 2) return {&p2Up, &p2Down, &p2Left, &p2Right};
    return {nullptr, nullptr, nullptr, nullptr};
}

void PlayerControl::setOnly(int playerId, bool up, bool down, bool left, bool right) {
    const Flags f = flagsOf(playerId);
    if (f.up == nullptr) return;
    *f.up = up;
    *f.down = down;
    *f.left = left;
    *f.right = right;
}

void PlayerControl::pressedUp(int playerId) { setOnly(playerId, true, false, false, false); }
void PlayerControl::pressedDown(int playerId) { setOnly(playerId, false, true, false, false); }
void PlayerControl::pressedLeft(int playerId) { setOnly(playerId, false, false, true, false); }
void PlayerControl::pressedRight(int playerId) { setOnly(playerId, false, false, false, true); }

void PlayerControl::onTrigger(engine::GameObject& other) {
    const std::string& tag = other.tag();
    const Flags f = flagsOf(playerId);
    // A turn trigger turns a pawn that crosses its axis (or stands) and leaves
    // one that already runs along it, whichever way.
    if (f.up != nullptr) {
        const bool alongX = *f.left || *f.right;
        const bool alongY = *f.up || *f.down;
        if (tag == tags::kTurnLeft) {
            if (!alongX) setOnly(playerId, false, false, true, false);
        } else if (tag == tags::kTurnRight) {
            if (!alongX) setOnly(playerId, false, false, false, true);
        } else if (tag == tags::kTurnUp) {
            if (!alongY) setOnly(playerId, true, false, false, false);
        } else if (tag == tags::kTurnDown) {
            if (!alongY) setOnly(playerId, false, true, false, false);
        }
    }
    if (tag == tags::kBag) pickUp(other, {playerId, 1.5f, 1.6f});
}

void PlayerControl::onVisible() { state(engine()).visibility = true; }
void PlayerControl::onInvisible() { state(engine()).visibility = false; }

}  // namespace match
