/*
 * Drives a human pawn from its input, the on-screen buttons and the triggers it touches. Buttons
 * and turn triggers feed the inherited steering, which each physics step reads to move the pawn;
 * touching a bag leads to the inherited pickup.
 */
#include "match/player_control.hpp"

#include "engine/objects/engine.hpp"
#include "match/tags.hpp"

namespace match {

// The state is kept by the engine, not in a static variable, so separate engines do not share the
// visibility flag.
PlayerControl::ClassState& PlayerControl::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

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

engine::Vec2 PlayerControl::heading() const { return core::headingVector(currentHeading(engine().input())); }

// Only the transform moves; the physics world sweeps the body along that move in
// this step, so walls stop the pawn however it was steered.
void PlayerControl::onPhysicsStep(float dt) { stepPawn(gameObject(), engine().input(), dt); }

// The parameter hides the member of the same name: the heading is set for the player who pressed,
// not for this pawn's own number.
void PlayerControl::pressedUp(int playerId) { setHeading(playerId, core::Heading::Up); }
void PlayerControl::pressedDown(int playerId) { setHeading(playerId, core::Heading::Down); }
void PlayerControl::pressedLeft(int playerId) { setHeading(playerId, core::Heading::Left); }
void PlayerControl::pressedRight(int playerId) { setHeading(playerId, core::Heading::Right); }

void PlayerControl::onTrigger(engine::GameObject& other) {
    const std::string& tag = other.tag();
    // Each tag goes to the steering first, a bag's included, and only then is the bag tested for.
    turnAt(tag);
    if (tag == tags::kBag) pickUp(other, {playerId, 1.5f, 1.6f, true});
}

void PlayerControl::onVisible() { state(engine()).visibility = true; }
void PlayerControl::onInvisible() { state(engine()).visibility = false; }

}  // namespace match
