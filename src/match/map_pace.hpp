// MapPace: how fast the human pawns run on one map, carried by the map's object.
// The bot brakes for every turn of its path while a pawn takes a turn at full
// speed, so a map of short, winding corridors favours the pawns more than one of
// long straight runs; each map's pace evens that out. The match controller hands
// it to the pawns when it shows the map. 0 leaves the pawns' own speed.
#pragma once

#include "engine/objects/component.hpp"

namespace match {

class MapPace : public engine::Component {
public:
    void reflect(engine::Reflector& r) override { r.field("pawnSpeed", pawnSpeed); }

    /// World units a second; 0: the pawns keep the speed set on them.
    float pawnSpeed = 0;
};

}  // namespace match
