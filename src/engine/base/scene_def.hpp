// Plain definitions that scene and map files decode into. They are checked once
// and only then become live objects; nothing here touches the engine, so the
// loaders can be tested (and fuzzed) without a window or a world.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One component as a file describes it: its registered type name and the raw
/// values of the fields it sets. `pointer` is where it sits in the source file
/// (a JSON pointer), so errors found later can still name the place.
struct ComponentDef {
    std::string type;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
    std::string pointer;
};

/// One object and its subtree. Positions are local to the parent.
struct ObjectDef {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    float position[3] = {0, 0, 0};
    float rotation = 0;  // degrees about z
    float scale[2] = {1, 1};
    std::vector<ComponentDef> components;
    std::vector<ObjectDef> children;
    std::string pointer;
    std::string file;  // source file when it differs from the scene's (an imported map)
};

/// A whole scene file: its roots plus templates (objects that are never part of
/// the scene tree but can be instantiated, referenced as "template:<name>").
struct SceneDef {
    std::string name;
    std::string file;
    std::vector<ObjectDef> objects;
    std::vector<ObjectDef> templates;
};

/// One key as a JSON pointer token ("~" and "/" escaped), so a pointer to a key
/// with a slash in it still names that key.
inline std::string pointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

/// A problem found in a file: which file, where in it, and what is wrong.
struct LoadError {
    std::string file;
    std::string pointer;
    std::string message;

    [[nodiscard]] std::string text() const {
        return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message;
    }
};

}  // namespace engine
