// The Tiled importer: a small map decoded to the exact tree we expect, broken
// maps refused with the right place and reason, and the game's own maze maps
// read back and checked for what the match relies on (pipes on corridor cells,
// connected corridors, walls covered by colliders, turn triggers that steer a
// pawn round every bend).
#include "engine/tiled/tiled_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Returns the match at zero-based place nth among components of this type, or null when there are
// too few. The && stops at the type check, so nth counts down on matching components alone. The
// pointer refers into o.components and is good only while that object stays alive and unchanged.
const ComponentDef* component(const ObjectDef& o, const std::string& type, int nth = 0) {
    for (const auto& c : o.components) {
        if (c.type == type && nth-- == 0) return &c;
    }
    return nullptr;
}

// Keeps the components in their stored order, which the wall test relies on when it compares boxes
// with its list by index. As with component(), the pointers borrow from the object.
std::vector<const ComponentDef*> components(const ObjectDef& o, const std::string& type) {
    std::vector<const ComponentDef*> out;
    for (const auto& c : o.components) {
        if (c.type == type) out.push_back(&c);
    }
    return out;
}

// Joins the errors one to a line, so a failed assertion shows what the importer complained about
// and not just that it did.
std::string errorText(const std::vector<LoadError>& errors) {
    std::string out;
    for (const auto& e : errors) out += e.text() + "\n";
    return out;
}

// ---------------------------------------------------------------- a tiny map

// 4 x 3 tiles of 32 px at 64 px per unit: 2 x 1.5 units, centred on the origin.
// Two tilesets with a gap between their ids, so cells must be renumbered.
const char* const kTinyMap = R"({
  "type": "map", "version": "1.8", "orientation": "orthogonal", "infinite": false,
  "width": 4, "height": 3, "tilewidth": 32, "tileheight": 32,
  "properties": [{"name": "pixelsPerUnit", "type": "float", "value": 64}],
  "tilesets": [
    {"firstgid": 1, "name": "maze", "tilecount": 1, "columns": 0, "tilewidth": 32, "tileheight": 32,
     "tiles": [{"id": 0, "image": "wall.svg", "properties": [{"name": "sprite", "type": "string", "value": "Maze/wall"}]}]},
    {"firstgid": 5, "name": "more", "tilecount": 2, "columns": 0, "tilewidth": 32, "tileheight": 32,
     "tiles": [{"id": 1, "image": "b.svg", "properties": [{"name": "sprite", "type": "string", "value": "Maze/b"}]}]}
  ],
  "layers": [
    {"id": 1, "name": "holder", "type": "group", "visible": true, "layers": [
      {"id": 2, "name": "first", "type": "objectgroup", "visible": true, "objects": [
        {"id": 1, "name": "p", "type": "coll-left", "point": true, "x": 16, "y": 16, "width": 0, "height": 0,
         "properties": [{"name": "sprite", "type": "string", "value": "Maze/pipe"},
                        {"name": "spriteSize", "type": "float", "value": 0.45},
                        {"name": "sortingOrder", "type": "int", "value": 1}]},
        {"id": 2, "name": "", "type": "", "x": 32, "y": 32, "width": 64, "height": 32},
        {"id": 3, "name": "turned", "type": "", "class": "newer", "x": 0, "y": 0, "width": 64, "height": 32,
         "rotation": 90, "properties": [{"name": "trigger", "type": "bool", "value": false}]}
      ]},
      {"id": 3, "name": "hidden", "type": "objectgroup", "visible": false, "objects": [
        {"id": 4, "name": "tile", "gid": 1, "x": 0, "y": 64, "width": 32, "height": 32, "visible": false}
      ]}
    ]},
    {"id": 4, "name": "walls", "type": "tilelayer", "visible": true, "width": 4, "height": 3,
     "properties": [{"name": "collider", "type": "bool", "value": true},
                    {"name": "sortingOrder", "type": "int", "value": -2}],
     "data": [1, 1, 1, 1,
              1, 0, 0, 6,
              1, 1, 0, 1]},
    {"id": 5, "name": "floor", "type": "tilelayer", "visible": false, "width": 4, "height": 3,
     "data": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}
  ]
})";

// Parses afresh on each call, so a test may alter its copy without touching what other tests see.
json tinyMap() { return json::parse(kTinyMap); }

// The ASSERT leaves this helper only, not the calling test; it is there so that value[0] and
// value[1] are not read from something that is no pair. The calling test carries on after a
// failure here.
void expectVec2(const json& value, double x, double y, const std::string& what) {
    ASSERT_TRUE(value.is_array() && value.size() == 2) << what << ": " << value.dump();
    EXPECT_NEAR(value[0].get<double>(), x, 1e-9) << what;
    EXPECT_NEAR(value[1].get<double>(), y, 1e-9) << what;
}

// Walks the fixture's tree from the root down and checks names, activity, tags, positions and
// components against values worked out by hand. The ASSERTs on sizes and null pointers come before
// the lines that index or dereference, so a wrong tree fails without a crash.
TEST(TiledImport, DecodesLayersAndObjectsIntoTheExpectedTree) {
    std::vector<LoadError> errors;
    const auto root = importTiledMap(tinyMap(), "maps/tiny.json", errors);
    ASSERT_TRUE(root) << errorText(errors);
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(root->name, "tiny");  // no "name" property: the file stem
    EXPECT_EQ(root->pointer, "");
    ASSERT_EQ(root->children.size(), 3u);
    const ObjectDef& holder = root->children[0];
    EXPECT_EQ(holder.name, "holder");
    // Pointers are JSON pointers into the source map, so a nested layer's pointer repeats the
    // "layers" step at each level, as the object pointers below show.
    EXPECT_EQ(holder.pointer, "/layers/0");
    ASSERT_EQ(holder.children.size(), 2u);
    EXPECT_EQ(holder.children[0].name, "first");
    EXPECT_TRUE(holder.children[0].active);
    EXPECT_EQ(holder.children[1].name, "hidden");
    EXPECT_FALSE(holder.children[1].active);
    EXPECT_EQ(root->children[1].name, "walls");
    EXPECT_EQ(root->children[2].name, "floor");
    EXPECT_FALSE(root->children[2].active);

    const auto& objects = holder.children[0].children;
    ASSERT_EQ(objects.size(), 3u);

    // A point sits at its point: (16, 16) px is (-0.75, 0.5) units.
    const ObjectDef& point = objects[0];
    EXPECT_EQ(point.name, "p");
    EXPECT_EQ(point.tag, "coll-left");
    EXPECT_EQ(point.pointer, "/layers/0/layers/0/objects/0");
    // The map is 4 * 32 = 128 px wide and 96 px high, so its centre is at (64, 48) px. Hence x =
    // (16 - 64) / 64 = -0.75, and y = (48 - 16) / 64 = 0.5, with the sign turned because pixels
    // grow downwards and units grow upwards.
    EXPECT_FLOAT_EQ(point.position[0], -0.75f);
    EXPECT_FLOAT_EQ(point.position[1], 0.5f);
    // A point has no area, so unlike the rectangle below it gets no collider.
    EXPECT_EQ(component(point, "BoxCollider2D"), nullptr);
    const ComponentDef* sprite = component(point, "SpriteRenderer");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->fields["sprite"], "Maze/pipe");
    EXPECT_EQ(sprite->fields["sortingOrder"], 1);
    // spriteSize is a single number in the map and becomes both sides of a square.
    expectVec2(sprite->fields["size"], 0.45, 0.45, "sprite size");
    // The component points at the property that brought it about, not at the object, so a later
    // complaint about the sprite can name the exact place. The trigger box below has no such
    // property and points at the object itself.
    EXPECT_EQ(sprite->pointer, "/layers/0/layers/0/objects/0/properties/0");

    // A rectangle sits at its centre and gets a trigger box of its size.
    const ObjectDef& rect = objects[1];
    // An object without a name is called after its layer and its zero-based place in the list:
    // this one has id 2 but sits at index 1, hence "first_1".
    EXPECT_EQ(rect.name, "first_1");
    EXPECT_EQ(rect.tag, "Untagged");
    // The rectangle covers x 32 to 96 and y 32 to 64 px, so its centre is (64, 48) px, which is
    // the centre of the map.
    EXPECT_FLOAT_EQ(rect.position[0], 0.0f);
    EXPECT_FLOAT_EQ(rect.position[1], 0.0f);
    const ComponentDef* box = component(rect, "BoxCollider2D");
    ASSERT_NE(box, nullptr);
    expectVec2(box->fields["size"], 1.0, 0.5, "rect size");
    expectVec2(box->fields["offset"], 0, 0, "rect offset");
    // The object has no trigger property, so this is the default; the turned rectangle below sets
    // it to false.
    EXPECT_EQ(box->fields["isTrigger"], true);
    EXPECT_EQ(box->pointer, "/layers/0/layers/0/objects/1");
    EXPECT_EQ(component(rect, "SpriteRenderer"), nullptr);

    // Turned a quarter clockwise about its top-left corner: it now covers
    // x in [-32, 0], y in [0, 64] px; the class of newer editors is its tag.
    const ObjectDef& turned = objects[2];
    EXPECT_EQ(turned.tag, "newer");
    // The centre of the turned area is (-16, 32) px, giving (-1.25, 0.25) units. An absolute
    // tolerance leaves room for rounding in the rotation.
    EXPECT_NEAR(turned.position[0], (-16.0 - 64) / 64, 1e-6);
    EXPECT_NEAR(turned.position[1], (48.0 - 32) / 64, 1e-6);
    // The map counts rotation clockwise, while the tree counts it the other way because its y axis
    // points up, so 90 becomes -90.
    EXPECT_FLOAT_EQ(turned.rotation, -90.0f);
    ASSERT_NE(component(turned, "BoxCollider2D"), nullptr);
    EXPECT_EQ(component(turned, "BoxCollider2D")->fields["isTrigger"], false);

    // A tile object hangs from its bottom-left corner.
    const ObjectDef& tile = holder.children[1].children.at(0);
    // The object's own visible flag makes it inactive; the layer's flag is checked separately on
    // the layer above.
    EXPECT_FALSE(tile.active);
    // Its x and y are (0, 64) px and it is 32 px square, so it covers y 32 to 64 and its centre is
    // (16, 48) px. Taking y as the top edge would put it one whole tile too low.
    EXPECT_FLOAT_EQ(tile.position[0], (16.0f - 64) / 64);
    EXPECT_FLOAT_EQ(tile.position[1], (48.0f - 48) / 64);
}

// Checks both things made from one tile layer: the grid that is drawn, and the colliders that the
// collider property asks for.
TEST(TiledImport, TileLayerKeepsItsCellsAndMergesWallsIntoFewRectangles) {
    std::vector<LoadError> errors;
    const auto root = importTiledMap(tinyMap(), "tiny.json", errors);
    ASSERT_TRUE(root) << errorText(errors);
    const ObjectDef& walls = root->children[1];
    EXPECT_EQ(walls.pointer, "/layers/1");

    const ComponentDef* tiles = component(walls, "TilemapRenderer");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->pointer, "/layers/1");
    EXPECT_EQ(tiles->fields["columns"], 4);
    EXPECT_EQ(tiles->fields["rows"], 3);
    // A tile is 32 px at 64 px per unit, so half a unit.
    EXPECT_DOUBLE_EQ(tiles->fields["tileSize"].get<double>(), 0.5);
    EXPECT_EQ(tiles->fields["sortingOrder"], -2);
    // gid 6 is tile 1 of the second tileset: third entry of the sprite list.
    EXPECT_EQ(tiles->fields["cells"], json({1, 1, 1, 1, 1, 0, 0, 3, 1, 1, 0, 1}));
    // The list has a slot for each tile of both sets, 1 + 2 = 3. The middle slot is tile 0 of the
    // second set, for which the map gives no sprite; it must keep its place, or cell value 3 would
    // no longer lead to Maze/b.
    EXPECT_EQ(tiles->fields["sprites"], json({"Maze/wall", "", "Maze/b"}));

    // Row runs first, then equal runs stacked: the top row, the left cell of
    // row 1, the right column (rows 1-2), the left pair of row 2.
    const auto boxes = components(walls, "BoxCollider2D");
    // The eight wall cells become four boxes. The left cell of row 1 does not join the pair below
    // it, because only runs with the same start and width are stacked.
    ASSERT_EQ(boxes.size(), 4u);
    struct Expected {
        // Size and centre in units, the centre being relative to the layer object. The pointer
        // names the first cell of the rectangle in the data array.
        double w, h, x, y;
        const char* pointer;
    };
    // For the third box, column 3 has its centre at (3.5 - 2) * 0.5 = 0.75, and rows 1 and 2 meet
    // at y = (1.5 - 2) * 0.5 = -0.25. Its first cell is row 1, column 3, so index 1 * 4 + 3 = 7.
    const Expected expected[] = {
        {2.0, 0.5, 0.0, 0.5, "/layers/1/data/0"},
        {0.5, 0.5, -0.75, 0.0, "/layers/1/data/4"},
        {0.5, 1.0, 0.75, -0.25, "/layers/1/data/7"},
        {1.0, 0.5, -0.5, -0.5, "/layers/1/data/8"},
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        expectVec2(boxes[i]->fields["size"], expected[i].w, expected[i].h, "size");
        expectVec2(boxes[i]->fields["offset"], expected[i].x, expected[i].y, "offset");
        // Boxes from a tile layer are solid, whereas boxes from objects are triggers unless they
        // say otherwise.
        EXPECT_EQ(boxes[i]->fields["isTrigger"], false);
        EXPECT_EQ(boxes[i]->pointer, expected[i].pointer);
    }

    // The floor layer has no collider property, so no boxes.
    EXPECT_TRUE(components(root->children[2], "BoxCollider2D").empty());
    ASSERT_NE(component(root->children[2], "TilemapRenderer"), nullptr);
}

// Halving the pixels per unit doubles each size and distance, and a "name" property wins over the
// file stem.
TEST(TiledImport, ScaleAndNameComeFromMapProperties) {
    json map = tinyMap();
    map["properties"] = json::parse(R"([{"name": "pixelsPerUnit", "type": "float", "value": 32},
                                        {"name": "name", "type": "string", "value": "Named"}])");
    // The offset is in pixels and downwards is positive: 16 / 32 = 0.5 to the right and 8 / 32 =
    // 0.25 down, which is -0.25 in units.
    map["layers"][0]["offsetx"] = 16;
    map["layers"][0]["offsety"] = 8;
    std::vector<LoadError> errors;
    const auto root = importTiledMap(map, "x/y/tiny.json", errors);
    ASSERT_TRUE(root) << errorText(errors);
    EXPECT_EQ(root->name, "Named");
    const ObjectDef& holder = root->children[0];
    EXPECT_FLOAT_EQ(holder.position[0], 0.5f);
    EXPECT_FLOAT_EQ(holder.position[1], -0.25f);
    // The point's position is what it would be without the group's offset, since that offset sits
    // on the holder and positions are relative to the parent. Adding it to the children too would
    // apply it twice.
    const ObjectDef& point = holder.children[0].children[0];
    EXPECT_FLOAT_EQ(point.position[0], -1.5f);  // (16 - 64) / 32
    EXPECT_FLOAT_EQ(point.position[1], 1.0f);   // (48 - 16) / 32
    EXPECT_DOUBLE_EQ(component(root->children[1], "TilemapRenderer")->fields["tileSize"].get<double>(), 1.0);
}

// ---------------------------------------------------------------- broken maps

struct BrokenCase {
    const char* name;
    const char* target;   // JSON pointer into the tiny map to replace ("" = the whole map)
    json value;           // the replacement; a discarded value removes the member
    const char* pointer;  // where the error must point
    const char* message;  // a fragment of its message
};

// A discarded value is a marker of the JSON library that no parsed document holds, so it cannot be
// confused with a case that replaces a member by null.
json removed() { return json(json::value_t::discarded); }

// Each entry makes one change to the tiny map, so that exactly one error is due. To add a case,
// pick a change that does not break a second rule as well, since the test counts the errors.
std::vector<BrokenCase> brokenCases() {
    // JSON text has no way to write NaN or infinity, so these cases can only be made by changing
    // the parsed value in memory.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The tile cases all change data/5, an empty cell. The tilesets hold ids 1 and 5 to 6, so 7
    // lies past the end and 3 falls in the gap; 0x80000001 is tile 1 with the top bit set, which
    // Tiled uses for a horizontal flip. Some entries name a member the fixture lacks, such as a
    // tileset's source or a layer's encoding, and so add it.
    return {
        {"not an object", "", json::array(), "", "expected an object"},
        {"isometric", "/orientation", "isometric", "/orientation", "orthogonal"},
        {"no orientation", "/orientation", removed(), "/orientation", "missing required member"},
        {"infinite", "/infinite", true, "/infinite", "infinite"},
        {"oblong tiles", "/tileheight", 16, "/tileheight", "square"},
        {"width as text", "/width", "4", "/width", "expected a number"},
        {"fractional width", "/width", 4.5, "/width", "expected an integer"},
        {"zero width", "/width", 0, "/width", "must be positive"},
        {"no height", "/height", removed(), "/height", "missing required member"},
        {"layers not a list", "/layers", json::object(), "/layers", "expected an array"},
        {"external tileset", "/tilesets/0/source", "maze.tsj", "/tilesets/0/source", "external tilesets"},
        {"overlapping tilesets", "/tilesets/1/firstgid", 1, "/tilesets/1/firstgid", "overlaps"},
        {"tile outside its set", "/tilesets/0/tiles/0/id", 3, "/tilesets/0/tiles/0/id", "outside the tileset"},
        {"sprite not a string", "/tilesets/0/tiles/0/properties/0/value", 7, "/tilesets/0/tiles/0/properties/0/value",
         "expected a string"},
        {"unknown layer type", "/layers/2/type", "hexlayer", "/layers/2/type", "unknown layer type"},
        {"image layer", "/layers/2/type", "imagelayer", "/layers/2/type", "image layers"},
        {"layer without type", "/layers/2/type", removed(), "/layers/2/type", "missing required member"},
        {"group without layers", "/layers/0/layers", removed(), "/layers/0/layers", "missing required member"},
        {"visible not a bool", "/layers/1/visible", 1, "/layers/1/visible", "expected a bool"},
        {"short data", "/layers/1/data", json::array({1, 1, 1}), "/layers/1/data", "expected 12 cells"},
        {"data as base64", "/layers/1/encoding", "base64", "/layers/1/encoding", "CSV"},
        {"compressed data", "/layers/1/compression", "zlib", "/layers/1/compression", "CSV"},
        {"layer smaller than map", "/layers/1/width", 3, "/layers/1", "but the map is 4 x 3"},
        {"tile beyond the tilesets", "/layers/1/data/5", 7, "/layers/1/data/5", "beyond the map's tilesets"},
        {"tile in the id gap", "/layers/1/data/5", 3, "/layers/1/data/5", "beyond the map's tilesets"},
        {"flipped tile", "/layers/1/data/5", 0x80000001u, "/layers/1/data/5", "flipped"},
        {"negative tile", "/layers/1/data/5", -1, "/layers/1/data/5", "expected a tile id"},
        {"tile as text", "/layers/1/data/5", "1", "/layers/1/data/5", "expected a tile id"},
        {"collider not a bool", "/layers/1/properties/0/value", "yes", "/layers/1/properties/0/value",
         "expected a bool"},
        {"fractional sorting order", "/layers/1/properties/1/value", 1.5, "/layers/1/properties/1/value",
         "expected an integer"},
        {"objects missing", "/layers/0/layers/0/objects", removed(), "/layers/0/layers/0/objects",
         "missing required member"},
        {"object x missing", "/layers/0/layers/0/objects/1/x", removed(), "/layers/0/layers/0/objects/1/x",
         "missing required member"},
        {"object y not a number", "/layers/0/layers/0/objects/1/y", json::array(), "/layers/0/layers/0/objects/1/y",
         "expected a number"},
        {"object x NaN", "/layers/0/layers/0/objects/1/x", nan, "/layers/0/layers/0/objects/1/x", "finite"},
        {"object width infinite", "/layers/0/layers/0/objects/1/width", inf, "/layers/0/layers/0/objects/1/width",
         "finite"},
        {"object x far out", "/layers/0/layers/0/objects/1/x", 1e300, "/layers/0/layers/0/objects/1/x", "out of range"},
        {"negative width", "/layers/0/layers/0/objects/1/width", -64, "/layers/0/layers/0/objects/1/width", "negative"},
        {"negative height", "/layers/0/layers/0/objects/1/height", -1, "/layers/0/layers/0/objects/1/height",
         "negative"},
        {"object template", "/layers/0/layers/0/objects/1/template", "pipe.tx", "/layers/0/layers/0/objects/1/template",
         "templates"},
        {"tag not a string", "/layers/0/layers/0/objects/1/type", 5, "/layers/0/layers/0/objects/1/type",
         "expected a string"},
        {"object not an object", "/layers/0/layers/0/objects/1", 5, "/layers/0/layers/0/objects/1",
         "expected an object"},
        {"sprite not a string", "/layers/0/layers/0/objects/0/properties/0/value", false,
         "/layers/0/layers/0/objects/0/properties/0/value", "expected a string"},
        {"sprite size NaN", "/layers/0/layers/0/objects/0/properties/1/value", nan,
         "/layers/0/layers/0/objects/0/properties/1/value", "finite"},
        {"trigger not a bool", "/layers/0/layers/0/objects/2/properties/0/value", "false",
         "/layers/0/layers/0/objects/2/properties/0/value", "expected a bool"},
        {"property without name", "/layers/0/layers/0/objects/0/properties/0/name", removed(),
         "/layers/0/layers/0/objects/0/properties/0/name", "missing required member"},
        {"properties not a list", "/layers/1/properties", "collider", "/layers/1/properties", "expected an array"},
        {"scale zero", "/properties/0/value", 0, "/properties/0/value", "must be positive"},
        {"scale infinite", "/properties/0/value", inf, "/properties/0/value", "finite"},
        {"scale tiny", "/properties/0/value", 1e-300, "/properties/0/value", "out of range"},
        {"scale as text", "/properties/0/value", "64", "/properties/0/value", "expected a number"},
    };
}

// Builds the broken map for one case: the whole value swapped, a member removed, or a value
// replaced or added.
json applyCase(const BrokenCase& c) {
    json map = tinyMap();
    if (std::string(c.target).empty()) return c.value;
    const json::json_pointer target(c.target);
    if (c.value.is_discarded()) {
        // Removal goes through the parent, because a JSON pointer reaches a value but cannot take
        // it out of its container. Erasing by key works on objects only, so a removed target must
        // be an object member and not an array element.
        map.at(target.parent_pointer()).erase(target.back());
    } else {
        // Indexing by pointer creates a missing last member, which is how the cases that add a
        // member work; at() would throw there.
        map[target] = c.value;
    }
    return map;
}

TEST(TiledImport, RefusesBrokenMapsWithPlaceAndReason) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        std::vector<LoadError> errors;
        std::optional<ObjectDef> root;
        // The result is assigned inside the macro so that an exception is reported under the
        // case's name and the loop goes on to the next case.
        EXPECT_NO_THROW(root = importTiledMap(applyCase(c), "maps/broken.json", errors));
        EXPECT_FALSE(root);
        // Exactly one error means that the fault is reported and also that it sets off no
        // follow-on errors. This is an ASSERT because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << errorText(errors);
        EXPECT_EQ(errors[0].file, "maps/broken.json");
        EXPECT_EQ(errors[0].pointer, c.pointer);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

/// A map of `columns` x `rows` with one tile layer of random walls.
json sizedMap(int columns, int rows) {
    // Starts from the tiny map so that tilesets, objects and properties stay valid and the size is
    // the only thing in question. Both top-level tile layers receive the same cells, so that
    // neither disagrees with the map's size.
    json map = tinyMap();
    map["width"] = columns;
    map["height"] = rows;
    json data = json::array();
    // A fixed seed gives the same walls on every run. The arithmetic is unsigned, so it wraps at
    // 32 bits by definition.
    std::uint32_t seed = 1;
    for (int i = 0; i < columns * rows; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top bit, which gives 0 (empty) or 1 (a wall). The lowest bit of such a
        // generator would merely alternate, giving stripes or a chequerboard and not a random
        // pattern.
        data.push_back(seed >> 31);
    }
    for (auto& layer : map["layers"])
        if (layer["type"] == "tilelayer") {
            layer["width"] = columns;
            layer["height"] = rows;
            layer["data"] = data;
        }
    return map;
}

// The limits are checked through the first error alone, because a map that breaks one may well
// have other faults; several cases change a size and leave the rest as it was.
TEST(TiledImport, MapsBeyondTheBudgetsAreRefusedBeforeTheyCostMemoryOrTime) {
    struct Case {
        const char* name;
        // A function and not a finished value, so that a map is built when its turn comes and
        // freed after it; the largest has a million cells in each of two layers.
        std::function<json()> map;
        const char* pointer;  // of the first error
        const char* message;
    };
    const Case cases[] = {
        {"a small file declaring 16,777,216 tiles",
         [] {
             json map = tinyMap();
             map["tilesets"][0]["tilecount"] = 16777216;
             return map;
         },
         "/tilesets/0/tilecount", "4096 tiles in all"},
        {"tilesets whose counts add up beyond the budget",
         [] {
             // Each count of 3000 is within the 4096 allowed, but together they make 6000. The
             // second set starts at 3001, right after the first, so that an overlap is not what
             // gets reported.
             json map = tinyMap();
             map["tilesets"][0]["tilecount"] = 3000;
             map["tilesets"][1]["firstgid"] = 3001;
             map["tilesets"][1]["tilecount"] = 3000;
             return map;
         },
         "/tilesets/1/tilecount", "4096 tiles in all"},
        {"33 tilesets",
         [] {
             json map = tinyMap();
             // Adds 31 sets to the two already there, which makes 33. They take the ids 12 to 42,
             // one each, clear of the ids 1, 5 and 6 in use.
             for (int i = 2; i < 33; ++i)
                 map["tilesets"].push_back({{"firstgid", 10 + i},
                                            {"name", "t"},
                                            {"tilecount", 1},
                                            {"columns", 0},
                                            {"tilewidth", 32},
                                            {"tileheight", 32}});
             return map;
         },
         "/tilesets", "more than the limit of 32"},
        // Each of these once overflowed the sum of a tileset's first id and its count.
        {"a first tile id at the largest 64-bit integer",
         [] {
             json map = tinyMap();
             map["tilesets"][1]["firstgid"] = std::numeric_limits<std::int64_t>::max();
             return map;
         },
         "/tilesets/1/firstgid", "between 1 and 268435455"},
        {"a first tile id below 1",
         [] {
             json map = tinyMap();
             map["tilesets"][0]["firstgid"] = std::numeric_limits<std::int64_t>::min();
             return map;
         },
         "/tilesets/0/firstgid", "between 1 and 268435455"},
        {"a tileset running past the largest tile id",
         [] {
             json map = tinyMap();
             // The first id is itself the largest one allowed, so the fault lies in the count: two
             // tiles would need id 268435456. That is why the error points at tilecount here and
             // at firstgid in the two cases before.
             map["tilesets"][1]["firstgid"] = 268435455;
             map["tilesets"][1]["tilecount"] = 2;
             return map;
         },
         "/tilesets/1/tilecount", "past the largest tile id"},
        {"4096 x 4096 tiles",
         [] {
             json map = tinyMap();
             // Stays with the limit on one side, 1024; the two cases after this one have sides
             // within it and fail on the number of tiles.
             map["width"] = 4096;
             map["height"] = 4096;
             return map;
         },
         "/width", "at most 1024"},
        {"257 x 256 tiles", [] { return sizedMap(257, 256); }, "/width", "more than the limit of 65536 tiles"},
        {"a million random tiles", [] { return sizedMap(1000, 1000); }, "/width", "more than the limit of 65536 tiles"},
        {"65 layers",
         [] {
             // Nested layers count too. The group and its two children make 3, and /layers/1 is
             // the fourth, so /layers/k is layer number k + 3: index 61 is the 64th and index 62
             // the 65th, where the error must point.
             json map = tinyMap();
             while (map["layers"].size() < 65) map["layers"].push_back(map["layers"][2]);
             return map;
         },
         "/layers/62", "more layers than the limit of 64"},  // the group holds two of them
        {"an object named with a slash",
         [] {
             json map = tinyMap();
             map["layers"][0]["layers"][0]["objects"][0]["name"] = "Canvas/Pause";
             return map;
         },
         "/layers/0/layers/0/objects/0/name", "may not contain '/'"},
        {"a layer named with a slash",
         [] {
             json map = tinyMap();
             map["layers"][1]["name"] = "walls/inner";
             return map;
         },
         "/layers/1/name", "may not contain '/'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LoadError> errors;
        EXPECT_FALSE(importTiledMap(c.map(), "maps/big.json", errors));
        // Guards the read of errors[0] below.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].pointer, c.pointer) << errorText(errors);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
    // 256 * 256 is exactly 65536, so the limit itself is allowed, while the 257 x 256 case is one
    // column over it with 65792.
    std::vector<LoadError> errors;
    EXPECT_TRUE(importTiledMap(sizedMap(256, 256), "maps/big.json", errors))
        << "the budget itself loads: " << errorText(errors);
}

// The importer adds to the caller's list and does not stop at the first fault, so one run can show
// a whole map's problems.
TEST(TiledImport, KeepsEarlierErrorsAndReportsEveryFaultOfOneMap) {
    json map = tinyMap();
    // The two faults lie in different layers, so both turn up only if the importer goes on after a
    // bad object. Their errors are expected in the order of the document.
    map["layers"][0]["layers"][0]["objects"][1]["x"] = "left";
    map["layers"][1]["data"][2] = 99;
    // Stands for a list that already holds the problems of another file; that entry must stay
    // first and unchanged.
    std::vector<LoadError> errors{{"other.json", "/x", "an earlier problem"}};
    EXPECT_FALSE(importTiledMap(map, "m.json", errors));
    ASSERT_EQ(errors.size(), 3u) << errorText(errors);
    EXPECT_EQ(errors[0].file, "other.json");
    EXPECT_EQ(errors[1].pointer, "/layers/0/layers/0/objects/1/x");
    EXPECT_EQ(errors[2].pointer, "/layers/1/data/2");
}

TEST(TiledImport, ManyBadCellsAreSummarisedRatherThanListedOneByOne) {
    json map = tinyMap();
    // Loops by reference, so the twelve cells in the map itself change. The highest id in the
    // tilesets is 6, so each 42 is a bad cell.
    for (auto& cell : map["layers"][1]["data"]) cell = 42;
    std::vector<LoadError> errors;
    EXPECT_FALSE(importTiledMap(map, "m.json", errors));
    ASSERT_FALSE(errors.empty());
    // Fewer errors than the twelve bad cells proves that the list was cut short. The last one
    // points at the array as a whole, since it speaks for the cells not listed.
    EXPECT_LT(errors.size(), 12u) << errorText(errors);
    EXPECT_EQ(errors.back().pointer, "/layers/1/data");
    EXPECT_NE(errors.back().message.find("more bad cells"), std::string::npos);
}

// Every value of the fixture swapped for each wrong kind of value, one at a
// time: the importer must answer (a tree, or errors), never throw or crash.
TEST(TiledImport, SurvivesAnyValueReplacedByAnyOtherKind) {
    const json base = tinyMap();
    // Flattening gives one entry per leaf, keyed by its JSON pointer, so the loop reaches the
    // plain values at any depth but does not replace the non-empty arrays and objects that hold
    // them.
    const json flat = base.flatten();
    // The last value is 2 to the power 32, which is a valid integer but would turn into 0 if it
    // were cut to 32 bits.
    const std::vector<json> replacements = {json(nullptr),
                                            json("x"),
                                            json::array(),
                                            json::object(),
                                            json(-1),
                                            json(1e300),
                                            json(std::numeric_limits<double>::quiet_NaN()),
                                            json(true),
                                            json(0x100000000ull)};
    int refused = 0;
    for (const auto& [path, unused] : flat.items()) {
        for (const json& replacement : replacements) {
            // A fresh copy for each try, so that one replacement does not pile up on another.
            json map = base;
            map[json::json_pointer(path)] = replacement;
            std::vector<LoadError> errors;
            std::optional<ObjectDef> root;
            ASSERT_NO_THROW(root = importTiledMap(map, "fuzz.json", errors)) << path;
            // There must be a tree or errors, never both and never neither. Either answer is fine
            // here, since some replacements are legal, such as "x" for a name.
            ASSERT_EQ(root.has_value(), errors.empty()) << path << " = " << replacement.dump();
            refused += root ? 0 : 1;
        }
    }
    // Keeps the sweep from passing when the importer accepts whatever it is given.
    EXPECT_GT(refused, 0);
}

TEST(TiledImport, BrokenFixtureFilesAreRefused) {
#ifdef MAZEBAGS_TEST_FIXTURES
    // The build may name the fixture folder; without that, it is found relative to this source
    // file, which works only if __FILE__ can be resolved from the working directory.
    const std::filesystem::path dir = std::filesystem::path(MAZEBAGS_TEST_FIXTURES) / "maps";
#else
    const std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / "../fixtures/maps";
#endif
    struct FileCase {
        const char* file;
        const char* pointer;
        const char* message;
    };
    const FileCase cases[] = {
        {"isometric.json", "/orientation", "orthogonal"},
        {"base64_layer.json", "/layers/0/encoding", "CSV"},
        {"external_tileset.json", "/tilesets/0/source", "external tilesets"},
        {"gid_beyond_tileset.json", "/layers/0/data/4", "beyond"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(dir / c.file);
        ASSERT_TRUE(in) << (dir / c.file);
        // The files must be well-formed JSON, since parse throws on anything else; what is wrong
        // with them is the map they describe.
        const json map = json::parse(in);
        std::vector<LoadError> errors;
        EXPECT_FALSE(importTiledMap(map, c.file, errors));
        ASSERT_EQ(errors.size(), 1u) << errorText(errors);
        EXPECT_EQ(errors[0].pointer, c.pointer);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

// ---------------------------------------------------------------- the game's maps

std::filesystem::path mapsDir() {
#ifdef MAZEBAGS_DATA_DIR
    return std::filesystem::path(MAZEBAGS_DATA_DIR) / "scenes/maps";
#else
    return std::filesystem::path(__FILE__).parent_path() / "../../scenes/maps";
#endif
}

// Orthographic size of the match camera per map.
constexpr std::array<double, 6> kZoom = {6, 8, 9, 6.5, 7.5, 8};
// The radius, speed and step are those the simulated pawn moves with. At 2.5 units a second and
// 0.02 s a step it covers 0.05 units per step, which the step limits in the tests below build on.
constexpr double kPawnRadius = 0.2;
constexpr double kPawnSpeed = 2.5;
constexpr double kPhysicsStep = 0.02;

struct Rect {
    // Lower-left and upper-right corners, with y pointing up. circleTouches passes them to
    // std::clamp, which requires x0 <= x1 and y0 <= y1.
    double x0, y0, x1, y1;  // world units
    std::string tag;
};

// The values index the tables below, and sides() lists directions in this order. None has an entry
// only in kDx and kDy, so it must not be used with the others.
enum Dir { Up, Down, Left, Right, None };
const int kDc[] = {0, 0, -1, 1};
const int kDr[] = {-1, 1, 0, 0};  // rows grow downwards
// The same directions in world units. Up is -1 in kDr but +1 here, because rows grow downwards and
// y grows upwards.
const double kDx[] = {0, 0, -1, 1, 0};
const double kDy[] = {1, -1, 0, 0, 0};
const char* const kExitTag[] = {"coll-up", "coll-down", "coll-left", "coll-right"};

// Meant for the four real directions; None has no opposite.
Dir opposite(Dir d) { return d == Up ? Down : d == Down ? Up : d == Left ? Right : Left; }

/// A generated map read back through the importer, with the corridor grid.
struct Maze {
    // When loading fails early this stays empty and columns stays 0, which is what the tests check
    // before they use the grid.
    ObjectDef root;
    int columns = 0, rows = 0;
    double tile = 0;
    std::vector<int> cells;
    // Copies of the boxes, not pointers into the tree. Pawn tells triggers apart by their address
    // in this vector, so it must not change while a pawn is in use.
    std::vector<Rect> walls, triggers;

    // Cell value 0 is a corridor. A place outside the grid counts as closed, so callers may ask
    // about neighbours at the edge; the range checks must come first, as they guard the index.
    [[nodiscard]] bool open(int c, int r) const {
        return c >= 0 && r >= 0 && c < columns && r < rows && cells[static_cast<std::size_t>(r * columns + c)] == 0;
    }
    // Centre of a cell in world units, with the map centred on the origin. With 5 columns of size
    // 1, column 0 is at 0.5 - 2.5 = -2.
    [[nodiscard]] double cx(int c) const { return (c + 0.5 - columns / 2.0) * tile; }
    // The row is subtracted, so row 0 comes out at the top with the largest y.
    [[nodiscard]] double cy(int r) const { return (rows / 2.0 - r - 0.5) * tile; }
    // Lists the open neighbours in the order Up, Down, Left, Right. It does not look at the cell
    // itself, so callers that need a corridor cell check open() as well.
    [[nodiscard]] std::vector<Dir> sides(int c, int r) const {
        std::vector<Dir> out;
        for (Dir d : {Up, Down, Left, Right}) {
            if (open(c + kDc[d], r + kDr[d])) out.push_back(d);
        }
        return out;
    }
    // A corridor cell with two ways out that do not face each other. Left and Right make a
    // straight piece, Up and Right a bend. The size is checked before s[1] is read.
    [[nodiscard]] bool bend(int c, int r) const {
        const auto s = sides(c, r);
        return open(c, r) && s.size() == 2 && s[1] != opposite(s[0]);
    }
    /// The cell whose centre is at (x, y), or {-1, -1}.
    [[nodiscard]] std::pair<int, int> cellAt(double x, double y) const {
        // The inverse of cx() and cy(): with 5 columns of size 1, x = -2 gives -2 + 2.5 - 0.5 = 0.
        const double fc = x / tile + columns / 2.0 - 0.5;
        const double fr = rows / 2.0 - 0.5 - y / tile;
        const double c = std::round(fc), r = std::round(fr);
        // Positions are stored as floats, so a tiny deviation, in parts of a cell, is allowed.
        // Anything further off gives {-1, -1}, which open() reports as closed, so the caller's
        // check fails without a separate test.
        if (std::fabs(fc - c) > 1e-4 || std::fabs(fr - r) > 1e-4) return {-1, -1};
        return {static_cast<int>(c), static_cast<int>(r)};
    }
};

// Adds the object's own position and the box's offset, and nothing more. Rotation and the
// positions of parents are left out, so it suits unturned boxes whose layers sit at the origin.
Rect boxOf(const ObjectDef& o, const ComponentDef& box) {
    const double w = box.fields["size"][0], h = box.fields["size"][1];
    const double x = o.position[0] + box.fields["offset"][0].get<double>();
    const double y = o.position[1] + box.fields["offset"][1].get<double>();
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2, o.tag};
}

// Takes a zero-based index, so 0 reads map1.json. ASSERT cannot be used in a function that returns
// a value; it records failures with EXPECT and returns what it has, leaving the caller to stop on
// an empty maze.
Maze loadMaze(int index) {
    const auto path = mapsDir() / ("map" + std::to_string(index + 1) + ".json");
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    Maze maze;
    if (!in) return maze;
    std::vector<LoadError> errors;
    auto root = importTiledMap(json::parse(in), path.string(), errors);
    EXPECT_TRUE(root) << errorText(errors);
    // Checked before the root is moved, so a map with too few layers comes back without children
    // and with 0 columns. The layers at index 2 and 3 are read by position below.
    if (!root || root->children.size() < 4) return maze;
    maze.root = std::move(*root);
    const ObjectDef& walls = maze.root.children[2];
    const ComponentDef* tiles = component(walls, "TilemapRenderer");
    EXPECT_NE(tiles, nullptr);
    if (tiles == nullptr) return maze;
    maze.columns = tiles->fields["columns"];
    maze.rows = tiles->fields["rows"];
    maze.tile = tiles->fields["tileSize"];
    maze.cells = tiles->fields["cells"].get<std::vector<int>>();
    // boxOf copies the numbers out, so the component pointers, which refer into maze.root, are not
    // kept.
    for (const ComponentDef* box : components(walls, "BoxCollider2D")) maze.walls.push_back(boxOf(walls, *box));
    for (const ObjectDef& t : maze.root.children[3].children) {
        if (const ComponentDef* box = component(t, "BoxCollider2D")) maze.triggers.push_back(boxOf(t, *box));
    }
    return maze;
}

// Finds the point of the box nearest to the circle's centre and compares squared distances. A
// centre inside the box has distance 0 and so touches. A positive slack widens the reach, 0.2 +
// 0.005 = 0.205 for triggers, and a tiny negative one lets a pawn rest exactly against a wall
// without counting as inside it.
bool circleTouches(double x, double y, double r, const Rect& b, double slack) {
    const double nx = std::clamp(x, b.x0, b.x1), ny = std::clamp(y, b.y0, b.y1);
    return (x - nx) * (x - nx) + (y - ny) * (y - ny) < (r + slack) * (r + slack);
}

/// A pawn as the match moves it: translated along its heading every physics
/// step, held back by the walls, turned by a trigger when it first touches it
/// and moves across the trigger's axis.
struct Pawn {
    double x, y;
    Dir heading;
    // The triggers touched at the end of the last step, by address. It starts out empty, so a
    // trigger already within reach at the start fires in the first step.
    std::set<const Rect*> touching;

    // Moves first and looks at triggers afterwards, so a turn takes effect in the next step.
    void step(const Maze& maze) {
        const double travel = kPawnSpeed * kPhysicsStep;
        // Cuts the step of 0.05 units into slices of 0.005, so a pawn stops within one slice of
        // the wall. With whole steps it could halt up to 0.05 short, and might not reach a trigger
        // that it should touch.
        constexpr int kSlices = 10;
        for (int i = 0; i < kSlices; ++i) {
            const double nx = x + kDx[heading] * travel / kSlices, ny = y + kDy[heading] * travel / kSlices;
            bool blocked = false;
            // The new place is tested before it is taken, so the pawn never enters a wall. The
            // heading stays as it is when blocked, and the rest of the step is dropped.
            for (const Rect& w : maze.walls) blocked = blocked || circleTouches(nx, ny, kPawnRadius, w, -1e-9);
            if (blocked) break;
            x = nx;
            y = ny;
        }
        std::set<const Rect*> now;
        for (const Rect& t : maze.triggers) {
            if (!circleTouches(x, y, kPawnRadius, t, 0.005)) continue;  // contact skin
            // Recorded before the check for an earlier touch, so a trigger that the pawn stays in
            // is remembered from step to step and does not fire again until the pawn has left it.
            now.insert(&t);
            if (touching.count(&t) != 0) continue;
            // Worked out anew for each trigger, so when two are touched in one step, the second
            // sees the heading that the first has set.
            const bool horizontal = heading == Left || heading == Right;
            const bool vertical = heading == Up || heading == Down;
            // A trigger along the pawn's own axis is ignored: a pawn going right is not sent back
            // by coll-left, which is there for pawns coming up or down. A box has one tag, so at
            // most one of these four lines applies.
            if (t.tag == "coll-left" && !horizontal) heading = Left;
            if (t.tag == "coll-right" && !horizontal) heading = Right;
            if (t.tag == "coll-up" && !vertical) heading = Up;
            if (t.tag == "coll-down" && !vertical) heading = Down;
        }
        // Replaces the old set, so triggers that were left drop out and can fire on the next
        // visit.
        touching = std::move(now);
    }
};

// The parameter is the zero-based map index, used for both loadMaze and kZoom.
class GameMap : public ::testing::TestWithParam<int> {};

TEST_P(GameMap, HasTheLayersTheMatchReadsByPosition) {
    const Maze maze = loadMaze(GetParam());
    const auto& layers = maze.root.children;
    // Also stops the test when the map did not load, since the tree then has no children.
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].name, "pipes");
    ASSERT_EQ(layers[0].children.size(), 3u);
    std::size_t pipes = 0;
    for (const ObjectDef& group : layers[0].children) {
        EXPECT_FALSE(group.children.empty()) << group.name;
        for (const ObjectDef& pipe : group.children) {
            const ComponentDef* sprite = component(pipe, "SpriteRenderer");
            ASSERT_NE(sprite, nullptr) << pipe.name;
            EXPECT_EQ(sprite->fields["sprite"], "Maze/pipe");
            EXPECT_EQ(sprite->fields["sortingOrder"], 1);
            EXPECT_EQ(component(pipe, "BoxCollider2D"), nullptr) << pipe.name;
        }
        pipes += group.children.size();
    }
    const std::size_t points = layers[1].children.size();
    EXPECT_EQ(layers[1].name, "points");
    EXPECT_GE(points, 3u) << "a bag never twice in a row at one point, and a choice of two after it";
    // With the minimum of three points this asks for 2 + 3 + 4 = 9 pipes.
    EXPECT_GE(pipes, 2 + points + 4) << "room for two pawns, every point and a few spare";
    EXPECT_EQ(layers[2].name, "walls");
    EXPECT_FALSE(maze.walls.empty());
    EXPECT_EQ(layers[3].name, "triggers");
    for (const ObjectDef& t : layers[3].children) {
        const ComponentDef* box = component(t, "BoxCollider2D");
        ASSERT_NE(box, nullptr) << t.name;
        EXPECT_EQ(box->fields["isTrigger"], true) << t.name;
    }

    // Fits between the HUD strips of a 9:16 portrait view at the map's zoom.
    const double zoom = kZoom[static_cast<std::size_t>(GetParam())];
    // The orthographic size is half the visible height, so a zoom of 6 shows 12 units by 12 * 9 /
    // 16 = 6.75. The maze may then be at most 0.95 * 6.75 = 6.4125 wide and 0.62 * 12 = 7.44 high.
    EXPECT_LE(maze.columns * maze.tile, 0.95 * 9.0 / 16.0 * 2 * zoom);
    EXPECT_LE(maze.rows * maze.tile, 0.62 * 2 * zoom);
}

TEST_P(GameMap, PipesAndPointsSitOnConnectedCorridorCells) {
    const Maze maze = loadMaze(GetParam());
    ASSERT_EQ(maze.root.children.size(), 4u);
    std::map<std::pair<int, int>, std::string> pipeCells;
    std::vector<std::pair<int, int>> places;
    for (const ObjectDef& group : maze.root.children[0].children) {
        for (const ObjectDef& pipe : group.children) {
            const auto cell = maze.cellAt(pipe.position[0], pipe.position[1]);
            EXPECT_TRUE(maze.open(cell.first, cell.second)) << pipe.name << " is not on a corridor cell centre";
            // emplace refuses a key that is already there, so a false result means that two pipes
            // share a cell. Points are not held to this and may lie on a pipe's cell.
            EXPECT_TRUE(pipeCells.emplace(cell, pipe.name).second) << pipe.name << " shares a cell";
            places.push_back(cell);
        }
    }
    for (const ObjectDef& point : maze.root.children[1].children) {
        const auto cell = maze.cellAt(point.position[0], point.position[1]);
        EXPECT_TRUE(maze.open(cell.first, cell.second)) << point.name << " is not on a corridor cell centre";
        places.push_back(cell);
    }
    // The search below starts from places[0].
    ASSERT_FALSE(places.empty());

    // A breadth-first search from one place over open neighbours. Cells are marked as seen when
    // queued, not when taken out, so none is queued twice.
    std::set<std::pair<int, int>> seen{places[0]};
    std::deque<std::pair<int, int>> queue{places[0]};
    while (!queue.empty()) {
        // Copied and not bound by reference, because the next line destroys the front element.
        const auto [c, r] = queue.front();
        queue.pop_front();
        for (Dir d : maze.sides(c, r)) {
            if (seen.insert({c + kDc[d], r + kDr[d]}).second) queue.push_back({c + kDc[d], r + kDr[d]});
        }
    }
    // Equal counts mean that the search reached each corridor cell, including those without a pipe
    // or point.
    const auto corridor = static_cast<std::size_t>(std::count(maze.cells.begin(), maze.cells.end(), 0));
    EXPECT_EQ(seen.size(), corridor) << "some corridor cells are cut off";
}

TEST_P(GameMap, WallCollidersCoverExactlyTheWallCells) {
    const Maze maze = loadMaze(GetParam());
    ASSERT_GT(maze.columns, 0);
    // Counts for each cell how many colliders lie over its centre.
    std::vector<int> cover(maze.cells.size(), 0);
    for (const Rect& w : maze.walls) {
        for (int r = 0; r < maze.rows; ++r) {
            for (int c = 0; c < maze.columns; ++c) {
                // Testing the centre is enough for boxes made of whole tiles, and the strict
                // comparisons keep a box that merely ends at some line from counting there.
                if (maze.cx(c) > w.x0 && maze.cx(c) < w.x1 && maze.cy(r) > w.y0 && maze.cy(r) < w.y1) {
                    ++cover[static_cast<std::size_t>(r * maze.columns + c)];
                }
            }
        }
    }
    for (std::size_t i = 0; i < cover.size(); ++i) {
        // Exactly one for a wall: 0 would be a hole, and 2 would mean overlapping rectangles. A
        // corridor cell must have none.
        EXPECT_EQ(cover[i], maze.cells[i] == 0 ? 0 : 1) << "cell " << i % maze.columns << "," << i / maze.columns;
    }
    // The border is closed.
    for (int c = 0; c < maze.columns; ++c) EXPECT_FALSE(maze.open(c, 0) || maze.open(c, maze.rows - 1));
    for (int r = 0; r < maze.rows; ++r) EXPECT_FALSE(maze.open(0, r) || maze.open(maze.columns - 1, r));
}

// A pawn that nobody steers follows the corridor round every bend, whichever
// way it comes in and however far off the corridor's middle a previous turn
// left it; and triggers exist only at bends.
TEST_P(GameMap, TurnTriggersSteerAPawnRoundEveryBend) {
    const Maze maze = loadMaze(GetParam());
    ASSERT_GT(maze.columns, 0);
    int bends = 0;
    for (int r = 0; r < maze.rows; ++r) {
        for (int c = 0; c < maze.columns; ++c) {
            if (!maze.bend(c, r)) continue;
            ++bends;
            const auto s = maze.sides(c, r);
            // Tries the bend both ways. The pawn comes from the side called enter, so it heads in
            // the opposite direction and must end up heading towards leave.
            for (const auto& [enter, leave] : {std::pair{s[0], s[1]}, std::pair{s[1], s[0]}}) {
                // 0.05 units is the distance covered in one step.
                for (double offset : {-0.05, 0.0, 0.05}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "bend " << c << "," << r << " in from side " << enter << ", offset " << offset);
                    const Dir heading = opposite(enter);
                    const bool vertical = heading == Up || heading == Down;
                    // Starts one cell before the bend, shifted across its heading only. Entering
                    // from the left, for example, it starts in column c - 1 heading right, with
                    // the offset added to y.
                    Pawn pawn{maze.cx(c + kDc[enter]) + (vertical ? offset : 0),
                              maze.cy(r + kDr[enter]) + (vertical ? 0 : offset),
                              heading,
                              {}};
                    const int exitC = c + kDc[leave], exitR = r + kDr[leave];
                    bool out = false;
                    // Sixty steps allow at most 3 units of travel, so a pawn that is stuck or lost
                    // ends the loop and fails the check below.
                    for (int i = 0; i < 60 && !out; ++i) {
                        pawn.step(maze);
                        // Within half a tile on both axes means inside the exit cell. The heading
                        // is required too, so drifting into the cell some other way does not
                        // count.
                        out = pawn.heading == leave && std::fabs(pawn.x - maze.cx(exitC)) < maze.tile / 2 &&
                              std::fabs(pawn.y - maze.cy(exitR)) < maze.tile / 2;
                    }
                    EXPECT_TRUE(out) << "pawn at " << pawn.x << "," << pawn.y << " heading " << pawn.heading;
                    EXPECT_EQ(pawn.heading, leave);
                }
            }
        }
    }
    // One trigger for each way into a bend.
    EXPECT_EQ(maze.triggers.size(), static_cast<std::size_t>(2 * bends));
    for (const Rect& t : maze.triggers) {
        // Uses floor, not cellAt(), because a trigger need not be centred in its cell. With 5
        // columns of size 1, a centre at x = -1.7 gives floor(0.8) = 0.
        const int c = static_cast<int>(std::floor(((t.x0 + t.x1) / 2) / maze.tile + maze.columns / 2.0));
        const int r = static_cast<int>(std::floor(maze.rows / 2.0 - ((t.y0 + t.y1) / 2) / maze.tile));
        EXPECT_TRUE(maze.bend(c, r)) << t.tag << " trigger in cell " << c << "," << r << ", which is no bend";
    }
}

// Pawns start standing on pipes, at cell centres: a trigger within reach of a
// standing pawn would set it off on its own before anyone pressed a key.
TEST_P(GameMap, APawnStandingOnACellCentreTouchesNoTrigger) {
    const Maze maze = loadMaze(GetParam());
    ASSERT_GT(maze.columns, 0);
    for (int r = 0; r < maze.rows; ++r) {
        for (int c = 0; c < maze.columns; ++c) {
            if (!maze.open(c, r)) continue;
            for (const Rect& t : maze.triggers) {
                // Uses the same 0.005 slack as Pawn::step, so that touching means the same here as
                // it does for a moving pawn. The two must be changed together.
                EXPECT_FALSE(circleTouches(maze.cx(c), maze.cy(r), kPawnRadius, t, 0.005))
                    << "a pawn resting at " << c << "," << r << " touches a " << t.tag << " trigger";
            }
        }
    }
}

// Let loose from every dead end and junction, in every open direction, a
// pawn only ever comes to rest at a dead end or a junction, never in a bend.
TEST_P(GameMap, AnUnsteeredPawnStopsOnlyAtDeadEndsAndJunctions) {
    const Maze maze = loadMaze(GetParam());
    ASSERT_GT(maze.columns, 0);
    for (int r = 0; r < maze.rows; ++r) {
        for (int c = 0; c < maze.columns; ++c) {
            const auto s = maze.sides(c, r);
            // Leaves dead ends with one way out and junctions with three or four as starting
            // places. Straight pieces and bends both have two.
            if (!maze.open(c, r) || s.size() == 2) continue;
            for (Dir d : s) {
                Pawn pawn{maze.cx(c), maze.cy(r), d, {}};
                double lastX = pawn.x, lastY = pawn.y;
                int still = 0;
                // 1500 steps are 30 simulated seconds, or at most 75 units of travel. Three steps
                // in a row without movement count as rest; a single one would not do, as a blocked
                // pawn may be turned at the end of that step and move on in the next.
                for (int i = 0; i < 1500 && still < 3; ++i) {
                    pawn.step(maze);
                    // Comparing doubles exactly is sound here, because a blocked step does not
                    // write to x or y.
                    still = (pawn.x == lastX && pawn.y == lastY) ? still + 1 : 0;
                    lastX = pawn.x;
                    lastY = pawn.y;
                }
                if (still < 3) continue;  // round a loop for good: fine
                // A pawn comes to rest against a wall and not at a cell centre, so the cell is
                // found with floor, as for the triggers above.
                const int sc = static_cast<int>(std::floor(pawn.x / maze.tile + maze.columns / 2.0));
                const int sr = static_cast<int>(std::floor(maze.rows / 2.0 - pawn.y / maze.tile));
                // Two ways out would mean a bend or a straight piece, so both count as failures.
                EXPECT_NE(maze.sides(sc, sr).size(), 2u)
                    << "from " << c << "," << r << " heading " << d << " the pawn stuck in " << sc << "," << sr;
            }
        }
    }
}

// Range leaves out its end, so the indices are 0 to 5, one for each entry of kZoom. The suffix
// adds 1, so a test's name matches its file, map1 to map6.
INSTANTIATE_TEST_SUITE_P(AllMaps, GameMap, ::testing::Range(0, 6),
                         [](const auto& mapParam) { return "map" + std::to_string(mapParam.param + 1); });

}  // namespace
}  // namespace engine
