/*
 * Turns the text of an input script into a list of timed actions and plays that list into a
 * running engine. parseScript cuts the text into lines, parseLine makes at most one ScriptAction
 * of each, and the list is then sorted by frame. checkScript is a separate step between parsing
 * and playing that holds `call` and `set` against the registry. ScriptPlayer walks the sorted list
 * with the cursor next_: input() applies the actions due in the current frame, and afterFrame(),
 * called once the frame has run, writes the dumps those actions queued.
 */
#include "engine/script/script.hpp"

#include "engine/base/number_text.hpp"

#include "engine/base/data_file.hpp"
#include "engine/base/log.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/dump.hpp"
#include "engine/objects/engine.hpp"
#include "engine/render/render_system.hpp"
#include "engine/script/console.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine::script {

namespace {

// Only space and tab separate words. A '\r' is not blank, so trim() strips it from the end of a
// line by a test of its own.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// Splits off the next blank-separated word.
std::string_view word(std::string_view& rest) {
    while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !blank(rest[n])) ++n;
    std::string_view w = rest.substr(0, n);
    // The blank after the word stays in `rest`. The `text` verb depends on that: it checks for
    // this blank and drops exactly one.
    rest.remove_prefix(n);
    return w;
}

/// Cuts a trailing " # comment".
std::string_view withoutComment(std::string_view s) {
    // A '#' counts only after a blank, so " Menu#2 # go" gives "Menu#2". The loop starts at 1
    // because s[i - 1] must exist.
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] == '#' && blank(s[i - 1])) return trim(s.substr(0, i));
    return trim(s);
}

// Tab is below 0x20 and so counts as a control character here, although blank() accepts it between
// words.
bool hasControl(std::string_view s) {
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed, and
    // accented text would be refused as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

/// Cuts a trailing " # comment" that is not inside double quotes.
std::string_view withoutCommentOutsideQuotes(std::string_view s) {
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash inside quotes hides the next character, so the \" in "a \" # b" does not end
        // the string and the '#' stays part of the value.
        if (quoted && s[i] == '\\') {
            ++i;
        } else if (s[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && s[i] == '#' && i > 0 && blank(s[i - 1])) {
            return trim(s.substr(0, i));
        }
    }
    return trim(s);
}

/// Splits off an object path: one word, or everything between double quotes.
bool pathWord(std::string_view& rest, std::string& path) {
    while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '"') {
        const auto close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        path = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        // The closing quote must end the word: "Main Camera"X is refused, as is a pair of quotes
        // with nothing between.
        return !path.empty() && (rest.empty() || blank(rest.front()));
    }
    path = std::string(word(rest));
    return !path.empty();
}

/// The words of `call` and `set`: a path, "Component.member", then the rest.
bool parseMemberLine(std::string_view verb, std::string_view rest, ScriptAction& a, std::string& what) {
    const bool isCall = verb == "call";
    // One message describes the whole shape, and each missing or malformed part below reports it.
    const char* shape = isCall ? "call needs an object path, Component.Operation and an optional argument"
                               : "set needs an object path, Component.field and a JSON value";
    rest = withoutCommentOutsideQuotes(rest);
    if (hasControl(rest)) {
        what = std::string(verb) + " may not hold control characters";
        return false;
    }
    std::string_view component, name;
    if (!pathWord(rest, a.text)) {
        what = shape;
        return false;
    }
    a.member = std::string(word(rest));
    if (!splitMember(a.member, component, name)) {
        what = shape;
        return false;
    }
    // Only the ends are trimmed, so a value with inner blanks such as [1, 2] stays whole. For
    // `call` the value may be empty, as the argument is optional.
    a.value = std::string(trim(rest));
    a.kind = isCall ? ScriptAction::Kind::Call : ScriptAction::Kind::Set;
    if (!isCall) {
        if (a.value.empty()) {
            what = shape;
            return false;
        }
        // The parsed value is thrown away and the action keeps the text. Parsing here makes bad
        // JSON fail with its line number before anything is played.
        nlohmann::json value;
        std::string problem;
        if (!parseJson(a.value, value, problem)) {
            what = "set needs a JSON value, got '" + a.value + "' (" + problem + ")";
            return false;
        }
    }
    return true;
}

// Refuses trailing characters as well as infinities and NaN, so a tap point is a finite position.
bool parseFloat(std::string_view text, float& out) { return engine::parseWholeFloat(text, out) && std::isfinite(out); }

// Appends one action to `out`, or none for a blank or comment line. On failure `error` is set and
// `out` is left as it was. The verbs `text`, `call` and `set` return before withoutComment() runs,
// because a '#' follows other rules in them.
bool parseLine(std::string_view raw, int number, std::vector<ScriptAction>& out, std::string& error,
               const ScriptVerbs& verbs) {
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == '#') return true;

    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    std::string_view rest = trimmed;
    const std::string_view frameText = word(rest);
    ScriptAction a;
    a.line = number;
    {
        // from_chars stops at the first character it cannot use, so the end pointer is compared as
        // well: "12a" would otherwise pass as frame 12. A number too large for the type comes back
        // in `ec`.
        const auto [ptr, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), a.frame);
        if (ec != std::errc() || ptr != frameText.data() + frameText.size() || a.frame < 0 || a.frame > kMaxScriptFrame)
            return fail("expected a frame number (0 to " + std::to_string(kMaxScriptFrame) + ") first, got '" +
                        std::string(frameText) + "'");
    }
    const std::string_view verb = word(rest);
    if (verb == "text") {
        // The text is the rest of the line after one blank, exactly (it may hold '#').
        if (rest.empty() || !blank(rest.front())) return fail("text needs the text to type");
        rest.remove_prefix(1);
        a.kind = ScriptAction::Kind::Text;
        a.text = std::string(rest);
        if (a.text.empty()) return fail("text needs the text to type");
        if (hasControl(a.text)) return fail("text may not hold control characters");
        out.push_back(std::move(a));
        return true;
    }
    if (verb == "call" || verb == "set") {
        std::string what;
        if (!parseMemberLine(verb, rest, a, what)) return fail(what);
        out.push_back(std::move(a));
        return true;
    }
    rest = withoutComment(rest);
    // Module verbs are looked up after `text`, `call` and `set` but before the other built-in
    // verbs. A module verb named "click" would therefore replace the built-in one, while one named
    // "text" is never reached.
    const auto custom = std::find_if(verbs.begin(), verbs.end(), [&](const ScriptVerb& v) { return v.name == verb; });
    if (custom != verbs.end()) {
        if (hasControl(rest)) return fail(std::string(verb) + " may not hold control characters");
        std::string what;
        // The module judges its words while the script is parsed, so a bad line stops the script
        // before the run. apply() later hands over the same trimmed words.
        if (!custom->check(trim(rest), what)) return fail(what);
        a.kind = ScriptAction::Kind::Verb;
        // The name, not a pointer into `verbs`, is stored; ScriptPlayer finds the verb again in
        // its own list.
        a.member = custom->name;
        a.value = std::string(trim(rest));
        out.push_back(std::move(a));
        return true;
    }
    if (verb == "key") {
        const std::string_view name = word(rest);
        const std::string_view state = word(rest);
        if (name.empty() || state.empty()) return fail("key needs a key name and 'down' or 'up'");
        const auto key = keyFromName(name);
        if (!key) return fail("unknown key '" + std::string(name) + "'");
        if (state != "down" && state != "up")
            return fail("key state must be 'down' or 'up', got '" + std::string(state) + "'");
        // Comments are already cut, so whatever is left here is a stray word.
        if (!trim(rest).empty()) return fail("unexpected '" + std::string(trim(rest)) + "' after the key state");
        a.kind = state == "down" ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp;
        a.key = *key;
    } else if (verb == "click") {
        // The whole rest of the line is the path, so a path with blanks needs no quotes here,
        // unlike in `call` and `set`.
        if (rest.empty()) return fail("click needs an object path");
        if (hasControl(rest)) return fail("the object path may not hold control characters");
        a.kind = ScriptAction::Kind::Click;
        a.text = std::string(rest);
    } else if (verb == "tap") {
        const std::string_view x = word(rest);
        const std::string_view y = word(rest);
        if (!parseFloat(x, a.point.x) || !parseFloat(y, a.point.y))
            return fail("tap needs two numbers X Y (canvas units)");
        if (!trim(rest).empty()) return fail("unexpected '" + std::string(trim(rest)) + "' after the tap point");
        a.kind = ScriptAction::Kind::Tap;
    } else if (verb == "screenshot" || verb == "dump") {
        if (rest.empty()) return fail(std::string(verb) + " needs a file name");
        if (hasControl(rest)) return fail("the file name may not hold control characters");
        a.kind = verb == "dump" ? ScriptAction::Kind::Dump : ScriptAction::Kind::Screenshot;
        a.text = std::string(rest);
    } else if (verb.empty()) {
        return fail("expected an action after the frame number");
    } else {
        std::string known = "key, click, tap, text, call, set, screenshot, dump";
        for (const auto& v : verbs) known += ", " + v.name;
        return fail("unknown action '" + std::string(verb) + "' (" + known + ")");
    }
    out.push_back(std::move(a));
    return true;
}

}  // namespace

bool parseScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error,
                 const ScriptVerbs& verbs) {
    // Lines collect in a local list, so a failure halfway leaves the caller's `actions` untouched.
    std::vector<ScriptAction> parsed;
    // Editors on some systems begin a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto nl = text.find('\n');
        // On the last line without a newline `nl` is npos, and substr then takes all that remains.
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.find('\0') != std::string_view::npos) {
            error = "line " + std::to_string(number) + ": a script is text; found a NUL byte";
            return false;
        }
        if (!parseLine(line, number, parsed, error, verbs)) return false;
    }
    // The sort must be stable, as actions of one frame have to keep their file order.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    actions = std::move(parsed);
    return true;
}

bool checkScript(const std::vector<ScriptAction>& actions, const Registry& registry, std::string& error) {
    // The other kinds do not need the registry, and module verbs were already checked by
    // parseLine().
    for (const auto& a : actions) {
        if (a.kind == ScriptAction::Kind::Call && !checkCall(a, registry, error)) return false;
        if (a.kind == ScriptAction::Kind::Set && !checkSet(a, registry, error)) return false;
    }
    return true;
}

ScriptPlayer::ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions, ScriptVerbs verbs)
    : engine_(engine), actions_(std::move(actions)), verbs_(std::move(verbs)) {
    // Sorted again because the list need not come from parseScript(). input() only moves forward
    // and framesNeeded() reads the last element, so both need ascending frames.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
}

// Frames count from 0, so a last action in frame 119 needs a run of 120 frames. An empty script
// needs none.
std::int64_t ScriptPlayer::framesNeeded() const { return actions_.empty() ? 0 : actions_.back().frame + 1; }

// next_ is the first action not yet handled. Late actions are passed over first, so that
// afterwards it stands at the current frame or a later one.
void ScriptPlayer::input() {
    const std::int64_t frame = engine_.time().frameCount;
    // Actions of frames already gone (a script added late) are skipped, not replayed.
    while (next_ < actions_.size() && actions_[next_].frame < frame) {
        engine_.log().warning("SCRIPT: line " + std::to_string(actions_[next_].line) + " names frame " +
                              std::to_string(actions_[next_].frame) + ", which has passed");
        ++next_;
    }
    // A line of the first frame of a scene (frame 0, or the frame after a load)
    // would otherwise act before the scene's behaviours have started: a call could
    // store a balance the application manager has not loaded yet, and its start
    // would then overwrite what the line did.
    if (next_ < actions_.size() && actions_[next_].frame == frame) engine_.startPending();
    while (next_ < actions_.size() && actions_[next_].frame == frame) apply(actions_[next_++]);
}

// A problem while playing is logged with its script line and the run goes on; later actions are
// still applied.
void ScriptPlayer::apply(const ScriptAction& a) {
    using K = ScriptAction::Kind;
    switch (a.kind) {
        case K::KeyDown:
            // The held state is set before the UI hears of the key, so UI code that asks the input
            // state during keyDown() already finds it down.
            engine_.input().setHeld(a.key, true);
            if (auto* ui = engine_.system<ui::UiSystem>()) ui->keyDown(a.key);
            break;
        case K::KeyUp: engine_.input().setHeld(a.key, false); break;
        case K::Click: {
            GameObject* o = engine_.findByPath(a.text);
            if (o == nullptr) {
                engine_.log().warning("SCRIPT: line " + std::to_string(a.line) + ": no object at \"" + a.text + "\"");
                break;
            }
            if (auto* ui = engine_.system<ui::UiSystem>()) ui->clickObject(*o);
            break;
        }
        case K::Tap:
            if (auto* ui = engine_.system<ui::UiSystem>()) ui->tap(a.point);
            break;
        case K::Text: {
            auto* ui = engine_.system<ui::UiSystem>();
            if (ui == nullptr || ui->focused() == nullptr)
                engine_.log().warning("SCRIPT: line " + std::to_string(a.line) + ": no input field has the focus");
            if (ui != nullptr) ui->typeText(a.text);
            break;
        }
        case K::Call: runCall(engine_, a); break;
        case K::Set: runSet(engine_, a); break;
        case K::Verb: {
            // The parser and the player are given separate verb lists, so a verb that parsed may
            // have nobody to play it; that is a warning.
            const auto v =
                std::find_if(verbs_.begin(), verbs_.end(), [&](const ScriptVerb& x) { return x.name == a.member; });
            if (v != verbs_.end()) v->apply(engine_, a.value, a.line);
            else engine_.log().warning("SCRIPT: line " + std::to_string(a.line) + ": nothing plays '" + a.member + "'");
            break;
        }
        case K::Screenshot:
            if (auto* render = engine_.system<render::RenderSystem>()) render->requestScreenshot(a.text);
            else
                engine_.log().warning("SCRIPT: line " + std::to_string(a.line) +
                                      ": no picture in a run without drawing");
            break;
        // Actions run at the start of the frame, but a dump shows the state after it, so the path
        // waits for afterFrame().
        case K::Dump: pendingDumps_.push_back(a.text); break;
    }
}

bool ScriptPlayer::afterFrame() {
    bool ok = true;
    // One failed dump does not stop the rest; each failure is logged and kept in errors_.
    for (const auto& path : pendingDumps_) {
        if (!writeStateDump(engine_, path)) {
            engine_.log().warning("SCRIPT: cannot write the dump " + path);
            errors_.push_back(path + ": cannot be written");
            ok = false;
        }
    }
    // Failed paths are cleared too: they are not tried again next frame, and finished() can become
    // true.
    pendingDumps_.clear();
    return ok;
}

}  // namespace engine::script
