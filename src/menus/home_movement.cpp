#include "menus/home_movement.hpp"

#include "core/pawn_heading.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/engine.hpp"

namespace menus {

void HomeMovement::reflect(engine::Reflector& r) {
    r.field("PlayerId", playerId);
    r.field("p1Up", p1Up);
    r.field("p1Down", p1Down);
    r.field("p1Left", p1Left);
    r.field("p1Right", p1Right);
    r.field("p2Up", p2Up);
    r.field("p2Down", p2Down);
    r.field("p2Left", p2Left);
    r.field("p2Right", p2Right);
    r.field("speed", speed);
}

void HomeMovement::onStart() {
    // Both groups are set, so each pawn sets off in its own way whatever its id.
    p1Right = true;
    p2Left = true;
}

engine::Vec2 HomeMovement::heading() const { return core::headingVector(currentHeading(engine().input())); }

void HomeMovement::onPhysicsStep(float dt) { stepPawn(gameObject(), engine().input(), dt); }

void HomeMovement::pressedUp(int playerId) { setHeading(playerId, core::Heading::Up); }
void HomeMovement::pressedDown(int playerId) { setHeading(playerId, core::Heading::Down); }
void HomeMovement::pressedLeft(int playerId) { setHeading(playerId, core::Heading::Left); }
void HomeMovement::pressedRight(int playerId) { setHeading(playerId, core::Heading::Right); }

void HomeMovement::onTrigger(engine::GameObject& other) {
    if (playerId != 1 && playerId != 2) return;
    const std::string& tag = other.tag();
    if (turnAt(tag)) return;
    // Junctions act only on a pawn crossing their axis, so a pawn is never sent
    // back the way it came.
    const core::Heading now = flagHeading(playerId);
    const bool alongX = now == core::Heading::Left || now == core::Heading::Right;
    const bool alongY = now == core::Heading::Up || now == core::Heading::Down;
    auto& random = engine().random();
    namespace t = home_tags;
    using core::Heading;
    if (tag == t::kUpDown) {
        if (!alongY) setHeading(playerId, random.range(0, 2) == 0 ? Heading::Up : Heading::Down);
    } else if (tag == t::kLeftRight) {
        if (!alongX) setHeading(playerId, random.range(0, 2) == 0 ? Heading::Left : Heading::Right);
    } else if (tag == t::kFourWay) {
        // Each draw names a way out; the one that would reverse the pawn, or the
        // one it already takes, leaves it going straight on.
        struct Way {
            Heading to;
            Heading reverse;
        };
        static constexpr Way kWays[] = {{Heading::Down, Heading::Up},
                                        {Heading::Left, Heading::Right},
                                        {Heading::Right, Heading::Left},
                                        {Heading::Up, Heading::Down}};
        const Way& way = kWays[random.range(0, 4)];
        if (now != way.reverse) setHeading(playerId, way.to);
    }
}

}  // namespace menus
