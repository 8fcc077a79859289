/*
 * Converts a Tiled map, already parsed as JSON, into a tree of ObjectDefs: a root for the map, a
 * child for each layer, and objects below object layers. Tilesets are decoded first into one flat
 * sprite list, because tile layers translate their global tile ids into indices of that list.
 * Pixel positions with y down become world units with y up, centred on the map, so the map size
 * and pixels per unit must be known before the layers are read. Decoding carries on after many
 * errors to report several at once, but a single new error makes the whole import return nothing.
 */
#include "engine/tiled/tiled_import.hpp"

#include "engine/tiled/checked_json.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

namespace engine {
namespace {

using nlohmann::json;
using tiled::at;
using tiled::CheckedJson;
using tiled::kindOf;
using tiled::Properties;

// Tiled keeps the flip and rotation flags in the top bits of a tile id.
constexpr std::uint64_t kTileFlagBits = 0xF0000000u;
// The largest id with all flag bits clear.
constexpr std::int64_t kMaxGid = 0x0FFFFFFF;
// A layer with thousands of broken cells would bury the first useful message.
constexpr int kMaxCellErrorsPerLayer = 8;
// Group layers nest; a hostile file should not be able to exhaust the stack.
constexpr int kMaxGroupDepth = 64;
// Budgets that keep a hostile map from exhausting memory or time: our maps are
// at most 17 x 21 tiles, with one tileset of one tile and four layers.
constexpr std::int64_t kMaxMapTiles = 65536;  // width * height
constexpr std::int64_t kMaxTileCount = 4096;  // tile ids of all tilesets together
// spriteIndexOf() searches the tilesets one by one for each filled cell, so this also bounds the
// work per cell.
constexpr std::size_t kMaxTilesets = 32;
constexpr int kMaxLayers = 64;  // every layer, groups and their contents included
// ppu_ divides every pixel length, so a value near zero or a huge one would give useless sizes and
// positions.
constexpr double kMinPixelsPerUnit = 1.0e-3;
constexpr double kMaxPixelsPerUnit = 1.0e6;

/// One embedded tileset: the global ids it covers and where its tiles start in
/// the flattened sprite list.
struct Tileset {
    std::int64_t firstGid = 1;
    std::int64_t count = 0;
    // Index in sprites_ of the tile with id firstGid. It differs from firstGid - 1 as soon as the
    // ids of two tilesets have a gap between them.
    std::int64_t spriteBase = 0;
};

/// A rectangle of filled cells, in cells: columns [c0, c1), rows [r0, r1).
struct CellRect {
    // The upper bounds are exclusive, so c1 - c0 is the width, r1 - r0 is the height, and a single
    // cell at column 3 is [3, 4).
    int c0, r0, c1, r1;
};

// Holds the state of one import. The decode methods fill it in a fixed order: scale and map size,
// then tilesets, then layers. An instance is meant for one run(), as nothing resets the sprite
// list or the layer count.
class Importer : private CheckedJson {
public:
    Importer(const std::string& file, std::vector<LoadError>& errors) : CheckedJson(file, errors) {}

    std::optional<ObjectDef> run(const json& map) {
        // The caller's list may already hold errors from elsewhere, so success is judged by
        // whether it grew, not by whether it is empty.
        const std::size_t before = errors_.size();
        std::optional<ObjectDef> root;
        try {
            root = decodeMap(map);
        } catch (const std::exception& e) {
            // Every access below checks types first; this only guards against
            // the unforeseen (allocation failure, a library edge case).
            fail("", std::string("unexpected failure while reading the map: ") + e.what());
        }
        // The decode methods may hand back partial objects after reporting an error. This is where
        // such a tree is dropped, so no caller sees half a map.
        if (errors_.size() != before) return std::nullopt;
        return root;
    }

private:
    // ---- coordinates: Tiled pixels (y down, origin top-left) to world units

    [[nodiscard]] double worldX(double px) const { return (px - mapWidthPx_ / 2) / ppu_; }
    // The map's centre is the world origin and y is turned over. On a map 640 px high at 64 pixels
    // per unit, py 0 gives 5 and py 640 gives -5.
    [[nodiscard]] double worldY(double py) const { return (mapHeightPx_ / 2 - py) / ppu_; }

    // ---- the map

    std::optional<ObjectDef> decodeMap(const json& map) {
        const std::string root;
        if (!expectObject(map, root)) return std::nullopt;

        if (const auto orientation = string(map, "orientation", root, true)) {
            if (*orientation != "orthogonal") {
                fail("/orientation", "only orthogonal maps are supported, not \"" + *orientation + "\"");
            }
        }
        // Only an explicit true is refused; a map that does not say is taken as finite.
        if (const auto infinite = boolean(map, "infinite", root); infinite && *infinite) {
            fail("/infinite", "infinite maps are not supported; give the map a fixed size");
        }
        const auto width = size(map, "width", root);
        const auto height = size(map, "height", root);
        const auto tileWidth = size(map, "tilewidth", root);
        const auto tileHeight = size(map, "tileheight", root);
        if (tileWidth && tileHeight && *tileWidth != *tileHeight) {
            fail("/tileheight", "tiles must be square (tilewidth " + std::to_string(*tileWidth) + ", tileheight " +
                                    std::to_string(*tileHeight) + ")");
        }

        const Properties props = properties(map, root);
        // Read before any layer, since every length below is divided by it.
        ppu_ = floatProp(props, "pixelsPerUnit", 64.0);
        // The default of 64 passes both tests, so a value refused here came from the map and
        // find() has a property to point at.
        if (ppu_ <= 0) {
            fail(find(props, "pixelsPerUnit")->pointer, "must be positive");
            // The import has failed by now, but a usable scale lets the rest of the map be checked
            // and its errors reported in the same pass.
            ppu_ = 64.0;
        } else if (ppu_ < kMinPixelsPerUnit || ppu_ > kMaxPixelsPerUnit) {
            fail(find(props, "pixelsPerUnit")->pointer, "out of range (0.001 to 1000000)");
            ppu_ = 64.0;
        }
        ObjectDef out;
        out.pointer = root;
        out.name = stringProp(props, "name").value_or("");
        // A slash separates the names in an object path, so a name holding one could not be
        // addressed.
        if (out.name.find('/') != std::string::npos)
            fail(find(props, "name")->pointer, "an object name may not contain '/'");
        // A map without a name property takes its file's name without folder and extension:
        // "levels/one.json" becomes "one".
        if (out.name.empty()) out.name = std::filesystem::path(file_).stem().string();

        // The return waits until here so that problems in the map's properties are reported
        // together with a missing size.
        if (!width || !height || !tileWidth) return std::nullopt;
        // Checked before the casts to int and before any cell array is allocated. A map of 256 x
        // 256 tiles is exactly at the limit of 65536.
        if (*width * *height > kMaxMapTiles) {
            fail("/width", "the map is " + std::to_string(*width) + " x " + std::to_string(*height) +
                               " tiles, more than the limit of " + std::to_string(kMaxMapTiles) + " tiles");
            return std::nullopt;
        }
        columns_ = static_cast<int>(*width);
        rows_ = static_cast<int>(*height);
        tilePx_ = static_cast<double>(*tileWidth);
        mapWidthPx_ = columns_ * tilePx_;
        mapHeightPx_ = rows_ * tilePx_;

        // Must come before the layers: tile layers look up their ids in tilesets_ and copy
        // sprites_ as it stands then.
        decodeTilesets(map);

        const json* layers = array(map, "layers", root, true);
        if (layers == nullptr) return std::nullopt;
        decodeLayerList(*layers, "/layers", out, 0);
        return out;
    }

    // Fills tilesets_ and sprites_. A map without tilesets is accepted; its tile layers can then
    // hold only empty cells.
    void decodeTilesets(const json& map) {
        const json* list = array(map, "tilesets", "", false);
        if (list == nullptr) return;
        if (list->size() > kMaxTilesets) {
            fail("/tilesets",
                 std::to_string(list->size()) + " tilesets, more than the limit of " + std::to_string(kMaxTilesets));
            tilesetsComplete_ = false;
            return;
        }
        // Tile id 0 means an empty cell, so the first usable id is 1.
        std::int64_t nextFreeGid = 1;
        for (std::size_t i = 0; i < list->size(); ++i) {
            // A refused tileset leaves its tiles unknown; the cells that use
            // them are then not reported a second time.
            if (!decodeTileset((*list)[i], at("/tilesets", i), nextFreeGid)) tilesetsComplete_ = false;
        }
    }

    // Returns false when the tileset's id range could not be registered. Errors in single tiles
    // still return true, because the range is known by then and cells can be matched against it.
    bool decodeTileset(const json& set, const std::string& pointer, std::int64_t& nextFreeGid) {
        if (!expectObject(set, pointer)) return false;
        if (set.contains("source")) {
            fail(at(pointer, "source"), "external tilesets are not supported; embed the tileset in the map");
            return false;
        }
        const auto firstGid = integer(set, "firstgid", pointer, true);
        const auto count = integer(set, "tilecount", pointer, true);
        if (!firstGid || !count) return false;
        // Checked before any sum: a tile id holds 28 bits beside its flip flags.
        if (*firstGid < 1 || *firstGid > kMaxGid) {
            fail(at(pointer, "firstgid"), "must be between 1 and " + std::to_string(kMaxGid));
            return false;
        }
        // Tilesets must come in ascending id order. With firstgid 1 and 4 tiles the next may start
        // at 5 or later; gaps are allowed, overlaps are not.
        if (*firstGid < nextFreeGid) {
            fail(at(pointer, "firstgid"), "overlaps the tile ids of the previous tileset");
            return false;
        }
        // The limit is shared: when earlier tilesets have taken 4000 slots, this one may hold at
        // most 96 tiles.
        const auto room = kMaxTileCount - static_cast<std::int64_t>(sprites_.size());
        if (*count < 0 || *count > room) {
            fail(at(pointer, "tilecount"), "must be between 0 and " + std::to_string(room) +
                                               " (the tilesets of a map hold at most " + std::to_string(kMaxTileCount) +
                                               " tiles in all)");
            return false;
        }
        // Written as a subtraction from the limit, which firstGid was already checked against. A
        // tileset starting at the largest id may hold exactly one tile.
        if (*count > kMaxGid + 1 - *firstGid) {
            fail(at(pointer, "tilecount"), "runs past the largest tile id (" + std::to_string(kMaxGid) + ")");
            return false;
        }
        // The sprite base is taken before sprites_ grows, so it is the first of the new slots. If
        // a first tileset has 4 tiles and a second starts at id 10, the second gets base 4.
        const Tileset tileset{*firstGid, *count, static_cast<std::int64_t>(sprites_.size())};
        nextFreeGid = *firstGid + *count;
        // Each tile gets a slot even when the "tiles" list does not mention it, so an index can be
        // computed from the id alone.
        sprites_.resize(sprites_.size() + static_cast<std::size_t>(*count), "");
        tilesets_.push_back(tileset);

        const json* tiles = array(set, "tiles", pointer, false);
        if (tiles == nullptr) return true;
        const std::string tilesPointer = at(pointer, "tiles");
        for (std::size_t t = 0; t < tiles->size(); ++t) {
            const json& tile = (*tiles)[t];
            const std::string tilePointer = at(tilesPointer, t);
            if (!expectObject(tile, tilePointer)) continue;
            const auto id = integer(tile, "id", tilePointer, true);
            if (!id) continue;
            // Ids in this list are local to the tileset and start at 0, unlike the global ids in
            // layer cells. The check also keeps the write into sprites_ inside this tileset's
            // slots.
            if (*id < 0 || *id >= *count) {
                fail(at(tilePointer, "id"), "tile id " + std::to_string(*id) + " is outside the tileset (" +
                                                std::to_string(*count) + " tiles)");
                continue;
            }
            const Properties props = properties(tile, tilePointer);
            if (auto sprite = stringProp(props, "sprite")) {
                sprites_[static_cast<std::size_t>(tileset.spriteBase + *id)] = std::move(*sprite);
            }
        }
        return true;
    }

    void decodeLayerList(const json& layers, const std::string& pointer, ObjectDef& parent, int depth) {
        if (depth > kMaxGroupDepth) {
            fail(pointer, "group layers are nested too deeply");
            return;
        }
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // A refused layer is left out and the loop goes on, so errors in later layers are
            // found as well.
            if (auto child = decodeLayer(layers[i], at(pointer, i), i, depth)) {
                parent.children.push_back(std::move(*child));
            }
        }
    }

    // Builds the object for one layer and hands its contents to the method for its type. Groups
    // come back through decodeLayerList(), so their layers become children of the group's object.
    std::optional<ObjectDef> decodeLayer(const json& layer, const std::string& pointer, std::size_t index, int depth) {
        if (!expectObject(layer, pointer)) return std::nullopt;
        // The count runs across all nesting levels. Only the 65th layer reports the error; the
        // ones after it are dropped without a message, as the import has already failed.
        if (++layerCount_ > kMaxLayers) {
            if (layerCount_ == kMaxLayers + 1)
                fail(pointer, "more layers than the limit of " + std::to_string(kMaxLayers));
            return std::nullopt;
        }
        ObjectDef out;
        out.pointer = pointer;
        // An unnamed layer is named by its place in its own list, so the third one becomes
        // "layer2".
        out.name = string(layer, "name", pointer, false).value_or("layer" + std::to_string(index));
        checkName(out.name, pointer);
        // A hidden layer is still imported and checked, as an inactive object.
        out.active = boolean(layer, "visible", pointer).value_or(true);
        // A layer offset shifts everything on it; the layer object carries it so
        // its contents keep map coordinates.
        out.position[0] = static_cast<float>(coordinate(layer, "offsetx", pointer, false).value_or(0) / ppu_);
        // Negated because Tiled's y grows downwards: an offsety of 32 at 64 pixels per unit gives
        // -0.5.
        out.position[1] = static_cast<float>(-coordinate(layer, "offsety", pointer, false).value_or(0) / ppu_);

        const auto type = string(layer, "type", pointer, true);
        if (!type) return std::nullopt;
        if (*type == "group") {
            if (const json* children = array(layer, "layers", pointer, true)) {
                decodeLayerList(*children, at(pointer, "layers"), out, depth + 1);
            }
        } else if (*type == "objectgroup") {
            decodeObjectLayer(layer, pointer, out);
        } else if (*type == "tilelayer") {
            decodeTileLayer(layer, pointer, out);
        } else if (*type == "imagelayer") {
            fail(at(pointer, "type"), "image layers are not supported");
            return std::nullopt;
        } else {
            fail(at(pointer, "type"), "unknown layer type \"" + *type + "\"");
            return std::nullopt;
        }
        return out;
    }

    // ---- object layers

    void decodeObjectLayer(const json& layer, const std::string& pointer, ObjectDef& out) {
        const json* objects = array(layer, "objects", pointer, true);
        if (objects == nullptr) return;
        const std::string listPointer = at(pointer, "objects");
        for (std::size_t i = 0; i < objects->size(); ++i) {
            if (auto child = decodeObject((*objects)[i], at(listPointer, i), out.name, i)) {
                out.children.push_back(std::move(*child));
            }
        }
    }

    // Makes an object placed at the centre of the Tiled shape, with a collider if it has an area
    // and a sprite renderer if it has a "sprite" property.
    std::optional<ObjectDef> decodeObject(const json& object, const std::string& pointer, const std::string& layerName,
                                          std::size_t index) {
        if (!expectObject(object, pointer)) return std::nullopt;
        if (object.contains("template")) {
            fail(at(pointer, "template"), "object templates are not supported; detach the template in the editor");
            return std::nullopt;
        }
        ObjectDef out;
        out.pointer = pointer;
        out.name = string(object, "name", pointer, false).value_or("");
        if (out.name.empty()) out.name = layerName + "_" + std::to_string(index);
        checkName(out.name, pointer);
        // The tag comes from "type", or from "class" when "type" is missing or empty. With
        // neither, the tag keeps its default.
        std::string tag = string(object, "type", pointer, false).value_or("");
        if (tag.empty()) tag = string(object, "class", pointer, false).value_or("");
        if (!tag.empty()) out.tag = tag;
        out.active = boolean(object, "visible", pointer).value_or(true);

        const auto x = coordinate(object, "x", pointer, true);
        const auto y = coordinate(object, "y", pointer, true);
        const double w = nonNegative(object, "width", pointer, false).value_or(0);
        const double h = nonNegative(object, "height", pointer, false).value_or(0);
        const double rotation = coordinate(object, "rotation", pointer, false).value_or(0);
        const bool point = boolean(object, "point", pointer).value_or(false);
        // The gid is used only to choose the anchor below; the picture comes from the "sprite"
        // property.
        const bool tileObject = object.contains("gid");
        // The other fields are read before this return so that their errors are reported too.
        if (!x || !y) return std::nullopt;

        // Tiled rotates clockwise (on screen) about the object's anchor: the
        // top-left corner, or the bottom-left one for tile objects.
        double cx = *x;
        double cy = *y;
        // A point has no extent, so its position already is its centre.
        if (!point) {
            const double hx = w / 2;
            const double hy = tileObject ? -h / 2 : h / 2;
            // The half size is turned about the anchor to find the centre. A 64 x 32 rectangle at
            // (0, 0) turned by 90 degrees has half size (32, 16), which turns to (-16, 32). With y
            // pointing down, this formula turns clockwise on screen, as Tiled does.
            const double rad = rotation * 3.14159265358979323846 / 180.0;
            cx += hx * std::cos(rad) - hy * std::sin(rad);
            cy += hx * std::sin(rad) + hy * std::cos(rad);
        }
        out.position[0] = static_cast<float>(worldX(cx));
        out.position[1] = static_cast<float>(worldY(cy));
        out.rotation = static_cast<float>(-rotation);  // ours turns counter-clockwise, y up

        const Properties props = properties(object, pointer);
        // The collider needs no offset because the object already sits at the centre of the shape.
        // It is a trigger unless the "trigger" property says otherwise, whereas the colliders of
        // tile layers are solid.
        if (!point && w > 0 && h > 0) {
            ComponentDef box;
            box.type = "BoxCollider2D";
            box.pointer = pointer;
            box.fields = {{"size", {w / ppu_, h / ppu_}},
                          {"offset", {0.0, 0.0}},
                          {"isTrigger", boolProp(props, "trigger", true)}};
            out.components.push_back(std::move(box));
        }
        if (auto sprite = stringProp(props, "sprite")) {
            ComponentDef renderer;
            renderer.type = "SpriteRenderer";
            // Points at the property rather than the object, so a later complaint about the
            // renderer can name the entry that caused it.
            renderer.pointer = find(props, "sprite")->entryPointer;
            const double spriteSize = floatProp(props, "spriteSize", 1.0);
            renderer.fields = {{"sprite", *sprite},
                               {"sortingOrder", intProp(props, "sortingOrder", 0)},
                               {"size", {spriteSize, spriteSize}}};
            out.components.push_back(std::move(renderer));
        }
        return out;
    }

    // ---- tile layers

    void decodeTileLayer(const json& layer, const std::string& pointer, ObjectDef& out) {
        // Encoding and compression are both checked before giving up, so a layer with both
        // problems reports them together.
        bool ok = true;
        if (const auto encoding = string(layer, "encoding", pointer, false); encoding && *encoding != "csv") {
            fail(at(pointer, "encoding"),
                 "\"" + *encoding + "\" layer data is not supported; save tile layers in CSV format");
            ok = false;
        }
        if (const auto compression = string(layer, "compression", pointer, false);
            compression && !compression->empty()) {
            fail(at(pointer, "compression"), "compressed layer data is not supported; save tile layers in CSV format");
            ok = false;
        }
        const auto width = size(layer, "width", pointer);
        const auto height = size(layer, "height", pointer);
        if (!ok || !width || !height) return;
        // Cell indices, colliders and the renderer all use the map's columns_ and rows_, so a
        // layer of another size cannot be placed.
        if (*width != columns_ || *height != rows_) {
            fail(pointer, "tile layer is " + std::to_string(*width) + " x " + std::to_string(*height) +
                              " tiles but the map is " + std::to_string(columns_) + " x " + std::to_string(rows_));
            return;
        }
        const json* data = array(layer, "data", pointer, true);
        if (data == nullptr) return;
        const std::string dataPointer = at(pointer, "data");
        const std::size_t expected = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
        // The loop below reads exactly `expected` entries, so the length has to match first.
        if (data->size() != expected) {
            fail(dataPointer, "expected " + std::to_string(expected) + " cells (" + std::to_string(columns_) + " x " +
                                  std::to_string(rows_) + "), found " + std::to_string(data->size()));
            return;
        }

        // Holds 0 for an empty cell and the sprite index plus one for a filled one.
        std::vector<int> cells(expected, 0);
        int badCells = 0;
        // badCells decides whether the layer is usable, while listed counts only the cells that
        // deserve a message of their own.
        int listed = 0;
        auto cellError = [&](std::size_t i, const std::string& message) {
            ++badCells;
            if (listed++ < kMaxCellErrorsPerLayer) fail(at(dataPointer, i), message);
        };
        for (std::size_t i = 0; i < expected; ++i) {
            const json& value = (*data)[i];
            std::uint64_t gid = 0;
            if (value.is_number_unsigned()) {
                gid = value.get<std::uint64_t>();
            } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
                gid = static_cast<std::uint64_t>(value.get<std::int64_t>());
            } else {
                cellError(i, std::string("expected a tile id (a whole number >= 0), found ") +
                                 (value.is_number() ? "a negative or fractional number" : kindOf(value)));
                continue;
            }
            if (gid == 0) continue;
            // Tested before the flag bits, because a number over 32 bits is not a tile id at all
            // and should not be reported as a flipped tile.
            if (gid > 0xFFFFFFFFu) {
                cellError(i, "tile id out of range");
                continue;
            }
            // Flags must be refused before the lookup: with them set, the number is far above
            // every tileset's range and would be reported as an unknown tile.
            if ((gid & kTileFlagBits) != 0) {
                cellError(i, "flipped or rotated tiles are not supported");
                continue;
            }
            const int sprite = spriteIndexOf(static_cast<std::int64_t>(gid));
            if (sprite < 0) {
                if (tilesetsComplete_) {
                    cellError(i, "tile id " + std::to_string(gid) + " is beyond the map's tilesets");
                } else {
                    ++badCells;  // its tileset was refused, and that has been reported
                }
                continue;
            }
            // The shift by one keeps 0 free for empty cells. With base 4 and firstgid 10, id 11
            // has sprite index 5 and is stored as 6.
            cells[i] = sprite + 1;
        }
        // With 20 reported cells, 8 have their own message and this line accounts for the other
        // 12.
        if (listed > kMaxCellErrorsPerLayer) {
            fail(dataPointer, std::to_string(listed - kMaxCellErrorsPerLayer) + " more bad cells not listed");
        }
        // Also stops for cells of a refused tileset, which were counted without a message.
        if (badCells > 0) return;

        const Properties props = properties(layer, pointer);
        // World units per tile: 32 px tiles at 64 pixels per unit are 0.5 wide.
        const double tileSize = tilePx_ / ppu_;
        ComponentDef renderer;
        renderer.type = "TilemapRenderer";
        renderer.pointer = pointer;
        // Each tile layer carries the sprite list of the whole map, not just the sprites it uses,
        // since its cell values index that full list.
        renderer.fields = {{"columns", columns_},  {"rows", rows_},
                           {"tileSize", tileSize}, {"cells", cells},
                           {"sprites", sprites_},  {"sortingOrder", intProp(props, "sortingOrder", 0)}};
        out.components.push_back(std::move(renderer));

        // Tile layers have no colliders unless their "collider" property asks for them.
        if (!boolProp(props, "collider", false)) return;
        for (const CellRect& r : mergeCells(cells)) {
            ComponentDef box;
            box.type = "BoxCollider2D";
            // Names the rectangle's top-left cell in the data array: row 2, column 3 of a map 10
            // columns wide is entry 23.
            box.pointer = at(dataPointer, static_cast<std::size_t>(r.r0) * columns_ + r.c0);
            // The centre is measured from the middle of the map, which is the layer object's own
            // origin. On a 4 x 4 map, columns [0, 2) give x -1 tile and row [0, 1) gives y +1.5
            // tiles.
            const double cx = ((r.c0 + r.c1) / 2.0 - columns_ / 2.0) * tileSize;
            const double cy = (rows_ / 2.0 - (r.r0 + r.r1) / 2.0) * tileSize;
            box.fields = {{"size", {(r.c1 - r.c0) * tileSize, (r.r1 - r.r0) * tileSize}},
                          {"offset", {cx, cy}},
                          {"isTrigger", false}};
            out.components.push_back(std::move(box));
        }
    }

    /// Index into the flattened sprite list of a global tile id, or -1.
    [[nodiscard]] int spriteIndexOf(std::int64_t gid) const {
        // Ranges do not overlap, so the first match is the only one. Ids in a gap between two
        // tilesets match none and give -1.
        for (const Tileset& set : tilesets_) {
            if (gid >= set.firstGid && gid < set.firstGid + set.count) {
                // The index is below kMaxTileCount, so the cast to int cannot lose anything.
                return static_cast<int>(set.spriteBase + (gid - set.firstGid));
            }
        }
        return -1;
    }

    /// Greedy cover of the filled cells: maximal horizontal runs per row, and a
    /// run that spans exactly the same columns as one in the row above extends
    /// that rectangle downwards. Rectangles come out ordered by top row, then column.
    [[nodiscard]] std::vector<CellRect> mergeCells(const std::vector<int>& cells) const {
        std::vector<CellRect> rects;
        // Keyed by both ends of the run, so only an exact match continues a rectangle. With rows
        // 110 and 111 the runs [0, 2) and [0, 3) differ and give two rectangles; two rows of 110
        // give one that is two rows high.
        std::map<std::pair<int, int>, std::size_t> open;  // run [c0, c1) -> rect reaching the row above
        for (int r = 0; r < rows_; ++r) {
            std::map<std::pair<int, int>, std::size_t> next;
            int c = 0;
            while (c < columns_) {
                if (cells[static_cast<std::size_t>(r) * columns_ + c] == 0) {
                    ++c;
                    continue;
                }
                const int c0 = c;
                while (c < columns_ && cells[static_cast<std::size_t>(r) * columns_ + c] != 0) ++c;
                const auto run = std::make_pair(c0, c);
                if (const auto it = open.find(run); it != open.end()) {
                    rects[it->second].r1 = r + 1;
                    // Keeps the rectangle open for the row after this one.
                    next[run] = it->second;
                } else {
                    rects.push_back(CellRect{c0, r, c, r + 1});
                    next[run] = rects.size() - 1;
                }
            }
            // Runs that were not continued in this row drop out here. Without that, a rectangle
            // could be stretched across a row where its cells are empty.
            open = std::move(next);
        }
        return rects;
    }

    // Pixels per world unit.
    double ppu_ = 64.0;
    int columns_ = 0;
    int rows_ = 0;
    // Side of a square tile in pixels.
    double tilePx_ = 0;
    double mapWidthPx_ = 0;
    double mapHeightPx_ = 0;
    std::vector<Tileset> tilesets_;
    // False once a tileset has been refused. Unknown ids in the cells may then belong to it, so
    // they are counted but not reported.
    bool tilesetsComplete_ = true;
    // Sprites of all tilesets in one list, in tileset order. Tileset::spriteBase and the cell
    // values index it, so entries are only ever appended, never moved.
    std::vector<std::string> sprites_;
    int layerCount_ = 0;
};

}  // namespace

std::optional<ObjectDef> importTiledMap(const nlohmann::json& map, const std::string& file,
                                        std::vector<LoadError>& errors) {
    try {
        // A fresh Importer for each call starts with empty tilesets and a zero layer count, so
        // imports do not affect one another.
        return Importer(file, errors).run(map);
    } catch (...) {
        // Only reachable if recording an error itself failed (out of memory).
        return std::nullopt;
    }
}

}  // namespace engine
