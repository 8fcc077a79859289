#include "match/ai_player.hpp"

namespace match {

bool aiPlayer::visibility = false;

// Placeholder bodies until the bot lands.
void aiPlayer::reflect(engine::Reflector& r) { (void)r; }
void aiPlayer::reflectClassState(engine::Reflector& r) { r.field("visibility", visibility); }
void aiPlayer::DestinationUpdate() {}

}  // namespace match
