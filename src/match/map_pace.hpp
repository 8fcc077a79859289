// MapPace: the pace of one map, carried by the map's object: how fast the human
// pawns run, and how briskly the bot's path agent gets up to speed out of a turn.
// The bot brakes for every turn of its path while a pawn takes a turn at full
// speed, so a map of short, winding corridors favours the pawns more than one of
// long straight runs; each map's pace evens that out. On a map of long races the
// bot speeds' gap decides nearly every match, and a gentler acceleration (which
// costs a fast bot more at each turn than a slow one) keeps the three apart but
// not so far. The match controller hands both on when it shows the map; 0 leaves
// the scene's own value.
#pragma once

#include "engine/objects/component.hpp"

namespace match {

class MapPace : public engine::Component {
public:
    void reflect(engine::Reflector& r) override {
        r.field("pawnSpeed", pawnSpeed);
        r.field("botAcceleration", botAcceleration);
    }

    /// World units a second; 0: the pawns keep the speed set on them.
    float pawnSpeed = 0;
    /// World units a second squared; 0: the bot's agent keeps its own.
    float botAcceleration = 0;
};

}  // namespace match
