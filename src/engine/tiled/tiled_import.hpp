// Turns a map saved by the Tiled editor (JSON map format, 1.8) into a plain
// object tree. The importer knows nothing of the game: it maps Tiled's
// structure (layers, objects, tiles, custom properties) onto objects and
// components, and checks the data once so that what it returns can be built
// into live objects without further checks.
#pragma once

#include "engine/base/scene_def.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Decodes a Tiled (1.8) JSON map into an object tree. `file` is used in error texts.
/// On bad data returns std::nullopt and appends LoadErrors (file, JSON pointer, message); never throws, never crashes.
///
/// What comes out:
/// - The root is named after the map's custom property "name" (else the stem of
///   `file`) and has one child per top-level layer, in the file's layer order.
///   Group layers nest. A hidden layer or object becomes an inactive object.
/// - World units: one unit is the map property "pixelsPerUnit" pixels (default 64).
///   The map is centred on the root's origin and y points up.
/// - Object-layer objects sit at their centre (points at their point). Objects
///   with an area get a "BoxCollider2D" {size, offset, isTrigger} (isTrigger from
///   the bool property "trigger", default true); a string property "sprite" adds a
///   "SpriteRenderer" {sprite, sortingOrder, size}. The object's tag is its Tiled
///   type ("type", or "class" from newer editors), else "Untagged".
/// - Tile layers (CSV data only) get a "TilemapRenderer" {columns, rows, tileSize,
///   cells, sprites, sortingOrder}; the grid is centred on the layer object, row 0
///   at the top; a cell holds 0 for empty, else index + 1 into `sprites`, which
///   lists the string property "sprite" of every tile of every tileset in
///   order. With the bool layer property "collider" the filled cells are merged
///   into rectangles, each a solid "BoxCollider2D" on the layer object.
/// - Every object and component carries the JSON pointer of its source.
///
/// @warning Only orthogonal, finite maps with square tiles and embedded
/// tilesets are accepted; external tilesets and object templates are refused,
/// as are flipped or rotated tiles, which the tile renderer cannot show.
std::optional<ObjectDef> importTiledMap(const nlohmann::json& map, const std::string& file,
                                        std::vector<LoadError>& errors);

}  // namespace engine
