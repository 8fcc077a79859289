// Scene files: JSON decoded into definitions, checked, and only then built into
// objects. Every error names the file, the place in it (a JSON pointer) and what
// is wrong; a refused file changes nothing.
//
//   { "name": "CollectBags",
//     "objects": [ { "name": "Player1", "tag": "Player", "active": true,
//                    "position": [0, 0, 0], "rotation": 0, "scale": [1, 1],
//                    "components": [ { "type": "playerControl", "enabled": true,
//                                      "fields": { "PlayerId": 1, "gmAccess": "GameManager" } } ],
//                    "children": [ ... ],
//                    "map": "maps/map1.json" } ],        // children imported from a Tiled map
//     "templates": [ { "name": "Bag", ... } ] }           // referenced as "template:Bag"
//
// References are object paths ("Canvas/HUD/Score"); null is an empty reference.
#pragma once

#include "engine/base/data_file.hpp"
#include "engine/base/scene_def.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;

/// Decodes the structure of a scene document (no engine needed).
std::optional<SceneDef> decodeScene(const nlohmann::json& doc, const std::string& file, std::vector<LoadError>& errors);
/// Parses JSON text, then decodes it.
std::optional<SceneDef> parseScene(std::string_view text, const std::string& file, std::vector<LoadError>& errors);
/// Reads `folder`/`file`, decodes it and imports the Tiled maps it names (paths are
/// relative to `folder` and may not leave it).
std::optional<SceneDef> readSceneFile(const std::string& folder, const std::string& file,
                                      std::vector<LoadError>& errors);

/// Builds detached objects for `def` against `engine`'s registry: component types,
/// fields, references and bindings are checked. On success `roots` and `templates`
/// hold the new objects (not yet live); on failure nothing is left behind.
bool buildScene(Engine& engine, const SceneDef& def, std::vector<GameObject*>& roots,
                std::vector<GameObject*>& templates, std::vector<LoadError>& errors);
/// Frees objects buildScene made that will not be loaded (a scene checked
/// against the registry without playing it).
void discardBuilt(Engine& engine, const std::vector<GameObject*>& built);

}  // namespace engine
