// A UI text: UTF-8, TrueType, laid out in its rectangle. Its content is the field
// "text", so a state dump shows what the player reads. The picture is cached and
// rasterised again only when the text, the size, the boldness or the wrap width
// change; colour changes are a tint and cost nothing.
#pragma once

#include "engine/base/math.hpp"
#include "engine/i18n/catalogue.hpp"
#include "engine/objects/component.hpp"
#include "engine/platform/texture_handle.hpp"

#include <string>

namespace engine::ui {

/// Where text sits in its rectangle: a row (upper, middle, lower) and a column.
struct TextAnchor {
    enum class Row { Upper, Middle, Lower } row = Row::Middle;
    platform::TextAlign column = platform::TextAlign::Center;
};

/// "UpperLeft", "MiddleCenter", "LowerRight"... (case-insensitive; "left",
/// "center", "right" are the middle row). False when the name is unknown.
bool parseTextAnchor(std::string_view name, TextAnchor& out);

/// The box a text must stay inside, in device pixels (0: no limit that way), and
/// the smallest size it may shrink to on the way.
struct TextFit {
    int width = 0;
    int height = 0;
    int minPixelSize = 0;
    friend bool operator==(const TextFit&, const TextFit&) = default;
};

/// What a fitted text shows: the pixel size and the words (a line cut short ends
/// with an ellipsis), and whether it wraps.
struct FittedText {
    std::string text;
    int pixelSize = 0;
    int wrapPixels = 0;
};

/// Fits `text` at `pixelSize` into `fit`. A text that can take only one line of
/// its box (no wrap width, or a box too short for two lines) stays on one line:
/// it shrinks until it fits, down to the smallest size, and is then cut short
/// with an ellipsis. A text that wraps shrinks until all its lines fit the box.
FittedText fitText(platform::Renderer& renderer, const std::string& text, int pixelSize, bool bold, int wrapPixels,
                   const TextFit& fit);

/// A piece of text rasterised once and kept until what shapes it changes. Texts,
/// input fields and the dropdown list each hold one per line of text they show.
class TextPicture {
public:
    TextPicture() = default;
    ~TextPicture() { release(); }
    TextPicture(const TextPicture&) = delete;
    TextPicture& operator=(const TextPicture&) = delete;
    TextPicture(TextPicture&& other) noexcept { *this = std::move(other); }
    TextPicture& operator=(TextPicture&& other) noexcept;

    /// The picture of `text` for these settings, rasterised again only on a change.
    /// With a `fit` box it is fitted first (fitText), also only on a change.
    platform::TextureHandle get(platform::Renderer& renderer, const std::string& text, int pixelSize, bool bold,
                                int wrapPixels, platform::TextAlign align, const TextFit& fit = {});
    void release();

    /// What the picture shows (after fitting) and its handle; empty before the first draw.
    [[nodiscard]] const FittedText& shown() const { return shown_; }
    [[nodiscard]] platform::TextureHandle texture() const { return texture_; }

private:
    platform::Renderer* renderer_ = nullptr;
    platform::TextureHandle texture_ = 0;
    std::string text_;
    int pixels_ = 0;
    int wrap_ = 0;
    bool bold_ = false;
    platform::TextAlign align_ = platform::TextAlign::Center;
    TextFit fit_;
    FittedText shown_;
};

class Text final : public Component {
public:
    void reflect(Reflector& r) override;
    void onDestroy() override;

    /// A text the code made for the player, already in the player's language (a
    /// name, a number, a message it translated itself): shown exactly as given.
    void setText(std::string text) {
        text_ = std::move(text);
        translated_ = false;
    }
    /// An English text from the catalogue (as a scene gives its texts): shown in the
    /// player's language, and again in the new one after a switch.
    void setSourceText(std::string english) {
        text_ = std::move(english);
        translated_ = true;
    }
    /// The text as set: the English of a scene's text, what the code gave otherwise.
    /// A state dump shows this.
    [[nodiscard]] const std::string& text() const { return text_; }
    /// Whether the text is English from the catalogue, shown translated.
    [[nodiscard]] bool translated() const { return translated_; }
    /// What the player reads in the language of `catalogue`.
    /// @warning The result may be text() itself: use it before the text changes.
    [[nodiscard]] const std::string& shownText(const i18n::Catalogue& catalogue) const {
        return translated_ ? catalogue.text(text_) : text_;
    }
    void setColor(Color c) { color_ = c; }
    [[nodiscard]] Color color() const { return color_; }
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    [[nodiscard]] TextAnchor anchor() const;
    void setAlignment(std::string alignment) { alignment_ = std::move(alignment); }
    [[nodiscard]] bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    /// Lines wrap at the rectangle's width (default); off: only at line breaks.
    [[nodiscard]] bool wrap() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    /// Kept inside the rectangle (default): shrunk down to minFontSize, then a
    /// single line is cut short with an ellipsis. Off: drawn at fontSize whatever it covers.
    [[nodiscard]] bool fit() const { return fit_; }
    /// The smallest size fitting may shrink to; 0 (default) is half the font size.
    [[nodiscard]] float minFontSize() const { return minFontSize_ > 0 ? minFontSize_ : fontSize_ / 2; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }

    /// The cached picture at `pixelSize` wrapped at `wrapPixels` (0: no wrapping),
    /// fitted into `fit` when fitting is on.
    platform::TextureHandle texture(platform::Renderer& renderer, const i18n::Catalogue& catalogue, int pixelSize,
                                    int wrapPixels, const TextFit& fit) {
        return picture_.get(renderer, shownText(catalogue), pixelSize, bold_, wrapPixels, anchor().column,
                            fit_ ? fit : TextFit{});
    }
    /// What the last drawn picture showed.
    [[nodiscard]] const TextPicture& picture() const { return picture_; }

private:
    std::string text_;
    float fontSize_ = 40;
    Color color_{0.196f, 0.196f, 0.196f, 1};
    std::string alignment_ = "MiddleCenter";
    bool bold_ = false;
    bool wrap_ = true;
    bool fit_ = true;
    float minFontSize_ = 0;
    bool raycastTarget_ = false;
    // Texts a scene gives are the catalogue's English until code sets its own.
    bool translated_ = true;
    TextPicture picture_;
};

}  // namespace engine::ui
