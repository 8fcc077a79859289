/*
 * Edits a one-line field's text in whole UTF-8 characters and reports the result when the edit
 * ends. Typed text loses its control bytes in type, then passes through setText, which applies the
 * limit by code point; backspace cuts text_ directly, as it can only shorten it. The methods here
 * only clear focused_; setting it is left to UiSystem, a friend of the class.
 */
#include "engine/ui/input_field.hpp"

#include "engine/objects/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine::ui {

namespace {

/// The bytes of the character starting at `text[i]`: its UTF-8 sequence, or 1 for
/// a byte that starts no whole sequence (each such byte counts as one character).
std::size_t characterBytes(std::string_view text, std::size_t i) {
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so 0xC3 0xA9 is one
    // character of 2 bytes. A cut-off or malformed sequence counts as 1, so the callers' loops
    // keep moving and never step past the end.
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    if (i + len > text.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 1;
    return len;
}

}  // namespace

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) i += characterBytes(text, i);
    return n;
}

std::string utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) i += characterBytes(text, i);
    return std::string(text.substr(0, i));
}

void InputField::reflect(Reflector& r) {
    r.field("text", text_);
    r.field("placeholder", placeholder_);
    r.field("characterLimit", characterLimit_);
    r.field("onEndEdit", onEndEdit_);
    r.field("fontSize", fontSize_);
    r.field("textColor", textColor_);
    r.field("placeholderColor", placeholderColor_);
    reflectControl(r);
    if (r.reading()) {
        if (characterLimit_ < 0) r.fail("characterLimit", "expected 0 (no limit) or more");
        if (!(fontSize_ > 0) || fontSize_ > 1000) r.fail("fontSize", "expected a size above 0 and at most 1000");
    }
}

void InputField::onDisable() {
    Control::onDisable();
    // Switched off mid-edit: the edit is dropped, not ended (no handler runs).
    if (focused_) {
        focused_ = false;
        composition_.clear();
        if (auto* ui = system<UiSystem>()) ui->releaseFocus(*this);
    }
}

bool InputField::click() {
    if (!acceptsInput()) return false;
    if (auto* ui = system<UiSystem>()) ui->focus(this);
    return true;
}

void InputField::setText(std::string text) {
    if (characterLimit_ > 0 && utf8Length(text) > static_cast<std::size_t>(characterLimit_))
        text = utf8Prefix(text, static_cast<std::size_t>(characterLimit_));
    text_ = std::move(text);
}

void InputField::type(const std::string& utf8) {
    // Line breaks and other control characters have no place in a one-line field.
    std::string clean;
    clean.reserve(utf8.size());
    // Testing single bytes is enough: every byte of a multi-byte UTF-8 sequence is 0x80 or above,
    // so none is dropped.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean.push_back(c);
    setText(text_ + clean);
}

void InputField::backspace() {
    if (text_.empty()) return;
    // Walks back over continuation bytes to the lead byte: for the bytes 61 C3 A9, i goes from 2
    // to 1 and the erase leaves 61.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xc0) == 0x80) --i;
    text_.erase(i);
}

void InputField::endEdit() {
    if (focused_) {
        focused_ = false;
        composition_.clear();
        if (auto* ui = system<UiSystem>()) ui->releaseFocus(*this);
    }
    // A copy, so a handler that changes onEndEdit_ cannot upset the loop. text_ is read afresh for
    // each string binding: if one calls setText, later ones and endEdited get the new text.
    const std::vector<Binding> bindings = onEndEdit_;
    for (Binding b : bindings) {
        if (b.arg.kind == Arg::Kind::String) b.arg.s = text_;
        engine().invoke(b);
    }
    endEdited.emit(text_);
}

}  // namespace engine::ui
