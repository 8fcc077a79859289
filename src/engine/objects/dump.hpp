// The state dump: the scene tree with every component's fields and the stored
// preferences, as one JSON object. Tests and scripted runs read it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class Engine;

[[nodiscard]] nlohmann::json dumpState(const Engine& engine);
/// Writes the dump to `path`; false when the file cannot be written.
bool writeStateDump(const Engine& engine, const std::string& path);

}  // namespace engine
