// Scripted input: timed actions that drive a run as a player would, one per line.
//
//   F key NAME down      hold a key (names as engine::keyFromName spells them: W, Up, Return...)
//   F key NAME up        release it
//   F click PATH         click the control of the object at PATH ("Canvas/Menu/Play")
//   F tap X Y            tap at canvas point X Y (canvas units from the top-left, y down)
//   F text STRING        type STRING into the focused input field
//   F screenshot FILE    save frame F's picture as a PNG
//   F dump FILE          write the state dump after frame F
//
// F is the number of the frame the action happens in, counting the first frame of
// the run as 0; input actions apply at the start of that frame, before any
// behaviour runs. A line whose first non-blank character is '#' is a comment, and
// so is everything from a " #" on, except in `text` lines, where the rest of the
// line after one space is the text exactly. Blank lines are ignored. Actions of
// one frame happen in file order.
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/engine.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::script {

struct ScriptAction {
    enum class Kind { KeyDown, KeyUp, Click, Tap, Text, Screenshot, Dump };
    std::int64_t frame = 0;
    Kind kind = Kind::KeyDown;
    Key key = Key::Count;  ///< KeyDown, KeyUp
    Vec2 point;            ///< Tap
    std::string text;      ///< Click: the path; Text: the text; Screenshot, Dump: the file
    int line = 0;          ///< 1-based line in the script
    friend bool operator==(const ScriptAction&, const ScriptAction&) = default;
};

/// The largest frame number a script may name.
inline constexpr std::int64_t kMaxScriptFrame = 100'000'000;

/// Parses a whole script. On the first bad line returns false with `error` set to
/// "line N: what is wrong" and `actions` unchanged. Never throws.
bool parseScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error);

/// Plays parsed actions into an engine: a system whose input phase applies the
/// actions of the current frame (engine.time.frameCount). Call afterFrame() after
/// each Engine::runFrame for the dumps.
class ScriptPlayer final : public System {
public:
    ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions);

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
    std::size_t next_ = 0;
    std::vector<std::string> pendingDumps_;
    std::vector<std::string> errors_;
};

}  // namespace engine::script
