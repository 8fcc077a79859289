#include "menus/home_movement.hpp"

#include "core/pawn_heading.hpp"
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

engine::Vec2 HomeMovement::heading() const {
    const core::HeadingFlags flags = playerId == 1 ? core::HeadingFlags{p1Up, p1Left, p1Down, p1Right}
                                                   : core::HeadingFlags{p2Up, p2Left, p2Down, p2Right};
    return core::pawnHeading(engine().input, playerId, flags);
}

void HomeMovement::onPhysicsStep(float dt) {
    const engine::Vec2 dir = heading();
    if (dir.x == 0 && dir.y == 0) return;
    const float step = static_cast<float>(speed) * dt;
    gameObject().translate({dir.x * step, dir.y * step, 0});
}

HomeMovement::Group HomeMovement::groupOf(int playerId) {
    if (playerId == 1) return {&p1Up, &p1Down, &p1Left, &p1Right};
    if (playerId == 2) return {&p2Up, &p2Down, &p2Left, &p2Right};
    return {nullptr, nullptr, nullptr, nullptr};
}

void HomeMovement::setDirection(int playerId, Dir dir) {
    const Group g = groupOf(playerId);
    if (!g.valid()) return;
    *g.up = dir == Dir::Up;
    *g.down = dir == Dir::Down;
    *g.left = dir == Dir::Left;
    *g.right = dir == Dir::Right;
}

void HomeMovement::pressedUp(int playerId) { setDirection(playerId, Dir::Up); }
void HomeMovement::pressedDown(int playerId) { setDirection(playerId, Dir::Down); }
void HomeMovement::pressedLeft(int playerId) { setDirection(playerId, Dir::Left); }
void HomeMovement::pressedRight(int playerId) { setDirection(playerId, Dir::Right); }

void HomeMovement::onTrigger(engine::GameObject& other) {
    const Group g = groupOf(playerId);
    if (!g.valid()) return;
    const std::string& tag = other.tag();
    // Turn and two-way triggers act only on a pawn crossing their axis, so a pawn
    // is never sent back the way it came.
    const bool alongX = *g.left || *g.right;
    const bool alongY = *g.up || *g.down;
    namespace t = home_tags;
    if (tag == t::kLeft) {
        if (!alongX) setDirection(playerId, Dir::Left);
    } else if (tag == t::kRight) {
        if (!alongX) setDirection(playerId, Dir::Right);
    } else if (tag == t::kUp) {
        if (!alongY) setDirection(playerId, Dir::Up);
    } else if (tag == t::kDown) {
        if (!alongY) setDirection(playerId, Dir::Down);
    } else if (tag == t::kUpDown) {
        if (!alongY) setDirection(playerId, engine().random.range(0, 2) == 0 ? Dir::Up : Dir::Down);
    } else if (tag == t::kLeftRight) {
        if (!alongX) setDirection(playerId, engine().random.range(0, 2) == 0 ? Dir::Left : Dir::Right);
    } else if (tag == t::kFourWay) {
        // Each draw names a way out; the one that would reverse the pawn, or the
        // one it already takes, leaves it going straight on.
        struct Way {
            Dir to;
            bool* reverse;
        };
        const Way ways[] = {{Dir::Down, g.up}, {Dir::Left, g.right}, {Dir::Right, g.left}, {Dir::Up, g.down}};
        const Way& way = ways[engine().random.range(0, 4)];
        if (!*way.reverse) setDirection(playerId, way.to);
    }
}

}  // namespace menus
