// The test console's two verbs: `call` runs an operation a UI binding may name,
// `set` assigns a declared field from JSON. The script parser checks their shape,
// checkCall/checkSet check them against the registry before the run, and
// runCall/runSet carry them out on the live objects.
#pragma once

#include "engine/script/script.hpp"

#include <string>
#include <string_view>

namespace engine::script {

/// Splits "Component.member" at its last dot. False when either side is empty.
bool splitMember(std::string_view member, std::string_view& component, std::string_view& name);

bool checkCall(const ScriptAction& action, const Registry& registry, std::string& error);
bool checkSet(const ScriptAction& action, const Registry& registry, std::string& error);

/// Both log one "SCRIPT: line N: ..." line and change nothing when the object,
/// the component or the value is not there.
void runCall(Engine& engine, const ScriptAction& action);
void runSet(Engine& engine, const ScriptAction& action);

}  // namespace engine::script
