// Reading the data files the game is given (scenes, maps, --script files) within
// budgets, so that no file can exhaust memory or the stack: a file is read only
// when it is a regular file of at most kMaxDataFileBytes, and JSON is parsed only
// when its arrays and objects nest at most kMaxJsonDepth deep (the loaders copy
// and walk documents recursively).
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The largest scene, map or script file read: a hundred times our largest.
constexpr std::size_t kMaxDataFileBytes = std::size_t{8} << 20;
/// The deepest nesting of arrays and objects in a JSON document: room for the 64
/// levels of objects a scene may nest (two each) and their components; ours reach 15.
constexpr int kMaxJsonDepth = 256;

/// Reads the whole file at `path` into `out`. False when it is not a regular file,
/// is larger than `limit` bytes or cannot be read; `problem`, when given, then says
/// which, naming the limit.
bool readTextFile(const std::string& path, std::string& out, std::string* problem = nullptr,
                  std::size_t limit = kMaxDataFileBytes);

/// Parses JSON `text` into `out`. False, with `problem` saying why, when it is not
/// valid JSON or nests deeper than kMaxJsonDepth.
bool parseJson(std::string_view text, nlohmann::json& out, std::string& problem);

}  // namespace engine
