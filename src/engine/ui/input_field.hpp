// A one-line text input. A tap focuses it and starts the keyboard's text input
// (so an IME works); typed text is appended, Backspace removes the last
// character, Return or Enter, Escape, or a tap elsewhere ends the edit.
//
// At the end of an edit each binding of "onEndEdit" is called once:
//   - a binding to an operation that takes a string receives the text (the scene
//     still writes a string for it, e.g. "string": "", which is replaced);
//   - any other binding is called with the argument the scene wrote (for example
//     the field's own object, for an operation that reads it).
// Then the C++ listeners run with the text.
//
// The field draws its own text: "text" (what the player typed, shown in dumps),
// or the grey "placeholder" while empty.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/events.hpp"
#include "engine/objects/reflect.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/text.hpp"

#include <string>
#include <vector>

namespace engine::ui {

class InputField final : public Control {
public:
    void reflect(Reflector& r) override;
    void onDisable() override;

    /// Focuses the field, as a tap does. False when it does not accept input.
    bool click() override;

    [[nodiscard]] const std::string& text() const { return text_; }
    /// Replaces the text without calling any handler (cut to the character limit).
    void setText(std::string text);
    [[nodiscard]] const std::string& placeholder() const { return placeholder_; }
    /// At most this many characters (code points); 0 for no limit.
    [[nodiscard]] int characterLimit() const { return characterLimit_; }

    /// Appends typed UTF-8 text (cut at the character limit).
    void type(const std::string& utf8);
    /// Removes the last character (a whole UTF-8 sequence).
    void backspace();
    /// Ends the edit: unfocuses and calls the handlers once.
    void endEdit();

    [[nodiscard]] bool focused() const { return focused_; }
    /// The IME's composition in progress, drawn after the text.
    [[nodiscard]] const std::string& composition() const { return composition_; }
    void setComposition(std::string text) { composition_ = std::move(text); }

    [[nodiscard]] const std::vector<Binding>& onEndEdit() const { return onEndEdit_; }
    /// Listeners added in code, called after the bindings with the text.
    Event<const std::string&> endEdited;

    [[nodiscard]] float fontSize() const { return fontSize_; }
    [[nodiscard]] Color textColor() const { return textColor_; }
    [[nodiscard]] Color placeholderColor() const { return placeholderColor_; }

private:
    friend class UiSystem;
    std::string text_;
    std::string placeholder_;
    int characterLimit_ = 0;
    std::vector<Binding> onEndEdit_;
    float fontSize_ = 44;
    Color textColor_{0.1f, 0.1f, 0.1f, 1};
    Color placeholderColor_{0.5f, 0.5f, 0.5f, 1};
    std::string composition_;
    bool focused_ = false;
    TextPicture picture_;  // what the field shows now
};

/// The number of code points in a UTF-8 string (a broken sequence counts per byte).
[[nodiscard]] std::size_t utf8Length(std::string_view text);
/// The first `count` code points of `text`.
[[nodiscard]] std::string utf8Prefix(std::string_view text, std::size_t count);

}  // namespace engine::ui
