// The script target: the --script parser, the game's check of its call and set
// lines, and the player, with the module verbs (ads, services) the game adds.
#include "harness.hpp"

#include "app/modules.hpp"
#include "core/settings.hpp"
#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/script/script.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

namespace {

/// A refusal must say which line, and the line must be in the script.
std::string checkRefusal(std::string_view bytes, const std::string& error) {
    if (error.rfind("line ", 0) != 0) return "a refusal does not name the line: " + error;
    const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    const long line = std::strtol(error.c_str() + 5, nullptr, 10);
    if (line < 1 || static_cast<std::size_t>(line) > lines) return "a refusal names a line that is not there: " + error;
    return {};
}

// The shop: the screen where the ads verbs' events land (videos, offerwall credits).
constexpr int kShopScene = 2;

}  // namespace

std::string scriptInput(std::string_view bytes) {
    using engine::script::ScriptAction;
    // A refused script leaves what the caller had untouched.
    ScriptAction sentinel;
    sentinel.frame = 7;
    sentinel.text = "sentinel";
    std::vector<ScriptAction> actions{sentinel};
    std::string error;
    if (!engine::script::parseScript(bytes, actions, error, app::scriptVerbs())) {
        if (actions.size() != 1 || !(actions[0] == sentinel)) return "a refused script changed the actions";
        return checkRefusal(bytes, error);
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
    // The game refuses call and set lines naming what it does not have before anything opens.
    engine::Engine e;
    e.log().setEcho(false);
    app::registerAllComponents(e.registry());
    if (!engine::script::checkScript(actions, e.registry(), error)) return checkRefusal(bytes, error);

    // Play short scripts that only give input (never write files named by fuzzed bytes),
    // as the game plays them: every system of a run, the simulated SDKs, and the shop
    // with the ads service up, so the verbs' events reach the game.
    if (writesFiles) return {};
    app::SystemOptions options;
    options.script = actions;
    app::installSystems(e, options);
    auto& player = e.installed<engine::script::ScriptPlayer>();
    if (player.framesNeeded() > 300) return {};
    e.prefs().setInt(core::keys::kConsentGiven.key, 1);
    e.prefs().setInt(core::keys::kPolicyAccepted.key, 1);
    if (!e.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes") || !e.loadSceneNow(kShopScene))
        return "the game's shop scene did not load";
    for (std::int64_t f = 0; f < player.framesNeeded(); ++f) {
        e.runFrame(1.0f / 60.0f);
        player.afterFrame();
    }
    if (!player.finished()) return "a played script did not finish in the frames it needs";
    return {};
}

}  // namespace fuzzing
