/*
 * Works out which way a pawn heads and moves it one step at a time. Held keys come first, then the
 * heading of keys just released, kept in keyed_, then the per-player direction flags that
 * setHeading writes. stepPawn copies keyed_ into the flags once the keys are let go, so the pawn
 * carries on the way it was last steered.
 */
#include "core/pawn_heading.hpp"

#include "engine/objects/object.hpp"

namespace core {

engine::Vec2 headingVector(Heading h) {
    switch (h) {
        case Heading::Up: return {0, 1};
        case Heading::Left: return {-1, 0};
        case Heading::Down: return {0, -1};
        case Heading::Right: return {1, 0};
        case Heading::None: break;
    }
    return {0, 0};
}

Heading heldHeading(const engine::Input& in, int playerId) {
    if (playerId != 1 && playerId != 2) return Heading::None;
    const std::array<engine::Key, 4> keys = playerKeys(playerId);
    // kOrder[i] is the heading of keys[i], so both must keep the same order. With several keys
    // down the earliest entry wins: up and right together give up.
    static constexpr Heading kOrder[] = {Heading::Up, Heading::Left, Heading::Down, Heading::Right};
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (in.held(keys[i])) return kOrder[i];
    return Heading::None;
}

Heading PawnSteering::flagHeading(int playerId) const {
    if (playerId != 1 && playerId != 2) return Heading::None;
    const bool one = playerId == 1;
    // At most one flag is set; the order up, left, down, right settles a scene that sets more.
    if (one ? p1Up : p2Up) return Heading::Up;
    if (one ? p1Left : p2Left) return Heading::Left;
    if (one ? p1Down : p2Down) return Heading::Down;
    if (one ? p1Right : p2Right) return Heading::Right;
    return Heading::None;
}

Heading PawnSteering::currentHeading(const engine::Input& in) const {
    const Heading held = heldHeading(in, playerId);
    if (held != Heading::None) return held;
    // Just let go: the keys' heading is kept (the next step writes it into the flags).
    if (keyed_ != Heading::None) return keyed_;
    return flagHeading(playerId);
}

void PawnSteering::setHeading(int playerId, Heading h) {
    if (playerId != 1 && playerId != 2) return;
    // Writing all four flags leaves at most one set; Heading::None clears them all.
    bool* group[] = {&p1Up, &p1Left, &p1Down, &p1Right};
    if (playerId == 2) {
        group[0] = &p2Up;
        group[1] = &p2Left;
        group[2] = &p2Down;
        group[3] = &p2Right;
    }
    *group[0] = h == Heading::Up;
    *group[1] = h == Heading::Left;
    *group[2] = h == Heading::Down;
    *group[3] = h == Heading::Right;
}

bool PawnSteering::turnAt(std::string_view tag) {
    const Heading to = tag == turn_tags::kLeft    ? Heading::Left
                       : tag == turn_tags::kRight ? Heading::Right
                       : tag == turn_tags::kUp    ? Heading::Up
                       : tag == turn_tags::kDown  ? Heading::Down
                                                  : Heading::None;
    if (to == Heading::None) return false;
    const Heading now = flagHeading(playerId);
    const bool alongX = now == Heading::Left || now == Heading::Right;
    const bool alongY = now == Heading::Up || now == Heading::Down;
    const bool crossesX = to == Heading::Left || to == Heading::Right;
    // Turns only onto the other axis, or from rest: a pawn whose flags say up takes a left tag,
    // while one going right ignores it and does not reverse. The result is true either way, since
    // it says the tag names a turn, not that the heading changed.
    if (crossesX ? !alongX : !alongY) setHeading(playerId, to);
    return true;
}

void PawnSteering::stepPawn(engine::GameObject& pawn, const engine::Input& in, float dt) {
    const Heading held = heldHeading(in, playerId);
    if (held != Heading::None) {
        keyed_ = held;
    } else if (keyed_ != Heading::None) {
        // Flags changed while a key was held, such as by turnAt, are overwritten here with the
        // released key's heading.
        setHeading(playerId, keyed_);
        keyed_ = Heading::None;
    }
    const engine::Vec2 dir = headingVector(currentHeading(in));
    if (dir.x == 0 && dir.y == 0) return;
    const float step = static_cast<float>(speed) * dt;
    pawn.translate({dir.x * step, dir.y * step, 0});
}

}  // namespace core
