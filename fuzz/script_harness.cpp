// The script target: the --script parser and player.
#include "harness.hpp"

#include "engine/objects/engine.hpp"
#include "engine/script/script.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace fuzzing {

// Parses the bytes as a script and follows one of two paths. A refusal must leave the caller's
// list alone and name a line that exists; an accepted script must give ordered actions with usable
// frames, lines and keys. Accepted scripts that write no files and need at most 300 frames are
// then played to the end in a new engine. The first broken promise comes back as text, and an
// empty string means none was found.
std::string scriptInput(std::string_view bytes) {
    using engine::script::ScriptAction;
    // A refused script leaves what the caller had untouched.
    ScriptAction sentinel;
    sentinel.frame = 7;
    sentinel.text = "sentinel";
    std::vector<ScriptAction> actions{sentinel};
    std::string error;
    if (!engine::script::parseScript(bytes, actions, error)) {
        if (actions.size() != 1 || !(actions[0] == sentinel)) return "a refused script changed the actions";
        if (error.rfind("line ", 0) != 0) return "a refusal does not name the line: " + error;
        // The last line needs no newline, so "a\nb" counts as two lines and empty input as one.
        const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        // Starts after the five characters of "line " matched above. Without digits there strtol
        // gives 0, which the range test below rejects.
        const long line = std::strtol(error.c_str() + 5, nullptr, 10);
        if (line < 1 || static_cast<std::size_t>(line) > lines)
            return "a refusal names a line that is not there: " + error;
        return {};
    }
    // A parsed script replaces what the caller had, in frame order.
    if (!std::is_sorted(actions.begin(), actions.end(),
                        [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; }))
        return "parsed actions out of frame order";
    bool writesFiles = false;
    for (const auto& a : actions) {
        if (a.frame < 0 || a.frame > engine::script::kMaxScriptFrame)
            return "an action outside the frames a script may name";
        if (a.line < 1) return "an action without its line";
        if ((a.kind == ScriptAction::Kind::KeyDown || a.kind == ScriptAction::Kind::KeyUp) &&
            a.key == engine::Key::Count)
            return "a key action without a key";
        if (a.kind == ScriptAction::Kind::Screenshot || a.kind == ScriptAction::Kind::Dump) writesFiles = true;
    }
    // Play short scripts that only give input (never write files named by fuzzed bytes).
    if (writesFiles) return {};
    engine::Engine e;
    e.log.setEcho(false);
    auto& player = e.addSystem(std::make_unique<engine::script::ScriptPlayer>(e, actions));
    // Keeps one input from taking too long, since a few bytes can name a very late frame.
    if (player.framesNeeded() > 300) return {};
    for (std::int64_t f = 0; f < player.framesNeeded(); ++f) {
        e.runFrame(1.0f / 60.0f);
        player.afterFrame();
    }
    if (!player.finished()) return "a played script did not finish in the frames it needs";
    return {};
}

}  // namespace fuzzing
