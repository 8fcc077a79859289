#include "match/player_control.hpp"

namespace match {

bool playerControl::visibility = false;

// Placeholder bodies until the pawn lands.
void playerControl::reflect(engine::Reflector& r) { (void)r; }
void playerControl::reflectClassState(engine::Reflector& r) { r.field("visibility", visibility); }
void playerControl::PressedUp(int playerId) { (void)playerId; }
void playerControl::PressedDown(int playerId) { (void)playerId; }
void playerControl::PressedLeft(int playerId) { (void)playerId; }
void playerControl::PressedRight(int playerId) { (void)playerId; }

}  // namespace match
