#include "engine/ui/text.hpp"

#include <cctype>

namespace engine::ui {

namespace {
bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

bool parseTextAnchor(std::string_view name, TextAnchor& out) {
    using Row = TextAnchor::Row;
    using platform::TextAlign;
    struct Entry {
        std::string_view name;
        Row row;
        TextAlign column;
    };
    static constexpr Entry kTable[] = {
        {"UpperLeft", Row::Upper, TextAlign::Left},     {"UpperCenter", Row::Upper, TextAlign::Center},
        {"UpperRight", Row::Upper, TextAlign::Right},   {"MiddleLeft", Row::Middle, TextAlign::Left},
        {"MiddleCenter", Row::Middle, TextAlign::Center}, {"MiddleRight", Row::Middle, TextAlign::Right},
        {"LowerLeft", Row::Lower, TextAlign::Left},     {"LowerCenter", Row::Lower, TextAlign::Center},
        {"LowerRight", Row::Lower, TextAlign::Right},   {"Left", Row::Middle, TextAlign::Left},
        {"Center", Row::Middle, TextAlign::Center},     {"Right", Row::Middle, TextAlign::Right},
    };
    for (const Entry& e : kTable) {
        if (same(e.name, name)) {
            out.row = e.row;
            out.column = e.column;
            return true;
        }
    }
    return false;
}

TextPicture& TextPicture::operator=(TextPicture&& other) noexcept {
    if (this == &other) return *this;
    release();
    window_ = other.window_;
    texture_ = other.texture_;
    text_ = std::move(other.text_);
    pixels_ = other.pixels_;
    wrap_ = other.wrap_;
    bold_ = other.bold_;
    align_ = other.align_;
    other.window_ = nullptr;
    other.texture_ = 0;
    return *this;
}

platform::TextureHandle TextPicture::get(platform::Window& window, const std::string& text, int pixelSize, bool bold,
                                         int wrapPixels, platform::TextAlign align) {
    if (window_ == &window && texture_ != 0 && text == text_ && pixelSize == pixels_ && wrapPixels == wrap_ &&
        bold == bold_ && align == align_)
        return texture_;
    if (window_ == &window && texture_ == 0 && text.empty() && text_.empty()) return 0;
    release();
    window_ = &window;
    text_ = text;
    pixels_ = pixelSize;
    wrap_ = wrapPixels;
    bold_ = bold;
    align_ = align;
    texture_ = window.renderText(text, pixelSize, bold, wrapPixels, align);
    return texture_;
}

void TextPicture::release() {
    if (texture_ != 0 && platform::Window::alive(window_)) window_->destroyTexture(texture_);
    texture_ = 0;
    window_ = nullptr;
}

void Text::reflect(Reflector& r) {
    r.field("text", text_);
    r.field("fontSize", fontSize_);
    r.field("color", color_);
    r.field("alignment", alignment_);
    r.field("bold", bold_);
    r.field("wrap", wrap_);
    r.field("raycastTarget", raycastTarget_);
    if (r.reading()) {
        TextAnchor a;
        if (!parseTextAnchor(alignment_, a)) r.fail("alignment", "expected UpperLeft ... LowerRight, or Left, Center, Right");
        if (!(fontSize_ > 0) || fontSize_ > 1000) r.fail("fontSize", "expected a size above 0 and at most 1000");
    }
}

void Text::onDestroy() { picture_.release(); }

TextAnchor Text::anchor() const {
    TextAnchor a;
    parseTextAnchor(alignment_, a);
    return a;
}

}  // namespace engine::ui
