// Scripted input: timed actions that drive a run as a player would, one per line.
//
//   F key NAME down      hold a key (names as engine::keyFromName spells them: W, Up, Return...)
//   F key NAME up        release it
//   F click PATH         click the control of the object at PATH ("Canvas/Menu/Play")
//   F tap X Y            tap at canvas point X Y (canvas units from the top-left, y down)
//   F text STRING        type STRING into the focused input field
//   F call PATH Component.Operation [ARG]
//                        run a bindable operation of a component on the object at
//                        PATH as a button bound to it would; ARG is an int, true or
//                        false, a text or an object path, as the operation takes
//   F set PATH Component.field VALUE
//                        set a declared field of that component to a JSON VALUE
//                        (a number, true, "text", [1, 2], an object path as "A/B")
//   F screenshot FILE    save frame F's picture as a PNG
//   F dump FILE          write the state dump after frame F
//
// F is the number of the frame the action happens in, counting the first frame of
// the run as 0; input actions apply at the start of that frame, before any
// behaviour runs. A line whose first non-blank character is '#' is a comment, and
// so is everything from a " #" on, except in `text` lines, where the rest of the
// line after one space is the text exactly. Blank lines are ignored. Actions of
// one frame happen in file order. In `call` and `set` a PATH holding blanks is
// written in double quotes ("Main Camera"), as is a text ARG that needs them; a
// " #" inside double quotes is not a comment.
//
// Modules add verbs of their own (ScriptVerb: the game's `ads` and `services`).
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/system.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Registry;
}  // namespace engine

namespace engine::script {

struct ScriptAction {
    enum class Kind { KeyDown, KeyUp, Click, Tap, Text, Screenshot, Dump, Call, Set, Verb };
    std::int64_t frame = 0;
    Kind kind = Kind::KeyDown;
    Key key = Key::Count;  ///< KeyDown, KeyUp
    Vec2 point;            ///< Tap
    std::string text;      ///< Click, Call, Set: the path; Text: the text; Screenshot, Dump: the file
    int line = 0;          ///< 1-based line in the script
    std::string member;    ///< Call: "Component.Operation"; Set: "Component.field"; Verb: the verb
    std::string value;     ///< Call: the argument as written (may be empty); Set: the JSON; Verb: its words
    friend bool operator==(const ScriptAction&, const ScriptAction&) = default;
};

/// A verb a module adds to the script language ("F ads video-reward").
struct ScriptVerb {
    std::string name;
    /// Checks the words after the verb; false with `error` set refuses the line.
    std::function<bool(std::string_view args, std::string& error)> check;
    /// Runs the action at the start of its frame, before any behaviour. `line` is
    /// the script line, for diagnostics.
    std::function<void(Engine& engine, std::string_view args, int line)> apply;
};
using ScriptVerbs = std::vector<ScriptVerb>;

/// The largest frame number a script may name.
inline constexpr std::int64_t kMaxScriptFrame = 100'000'000;

/// Parses a whole script, with the module verbs in `verbs`. On the first bad line
/// returns false with `error` set to "line N: what is wrong" and `actions`
/// unchanged. Never throws.
bool parseScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error,
                 const ScriptVerbs& verbs = {});

/// Checks the `call` and `set` actions against the component types of `registry`:
/// the component exists, the operation takes the argument given, the field is
/// declared and the value has its shape. On the first bad one returns false with
/// `error` set to "line N: what is wrong". Object paths are checked when played.
bool checkScript(const std::vector<ScriptAction>& actions, const Registry& registry, std::string& error);

/// Plays parsed actions into an engine: a system whose input phase applies the
/// actions of the current frame (engine.time().frameCount). Call afterFrame() after
/// each Engine::runFrame for the dumps.
class ScriptPlayer final : public System {
public:
    ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions, ScriptVerbs verbs = {});

    void input() override;
    /// Writes the dumps of the frame just finished. Returns false if one could not
    /// be written (the failure is logged and listed in errors()).
    bool afterFrame();

    /// The frame after the last action's frame: how long a run must be to play it all.
    [[nodiscard]] std::int64_t framesNeeded() const;
    [[nodiscard]] bool finished() const { return next_ >= actions_.size() && pendingDumps_.empty(); }
    [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

private:
    void apply(const ScriptAction& action);

    Engine& engine_;
    std::vector<ScriptAction> actions_;
    ScriptVerbs verbs_;
    std::size_t next_ = 0;
    std::vector<std::string> pendingDumps_;
    std::vector<std::string> errors_;
};

}  // namespace engine::script
