// A UI text: UTF-8, TrueType, laid out in its rectangle. Its content is the field
// "text", so a state dump shows what the player reads. The picture is cached and
// rasterised again only when the text, the size, the boldness or the wrap width
// change; colour changes are a tint and cost nothing.
#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/platform/window.hpp"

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

class Text final : public Component {
public:
    ~Text() override;
    void reflect(Reflector& r) override;
    void onDestroy() override;

    void setText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] const std::string& text() const { return text_; }
    void setColor(Color c) { color_ = c; }
    [[nodiscard]] Color color() const { return color_; }
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    [[nodiscard]] TextAnchor anchor() const;
    void setAlignment(std::string alignment) { alignment_ = std::move(alignment); }
    [[nodiscard]] bool bold() const { return bold_; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }

    /// The cached picture for `window` at `pixelSize` and `wrapPixels`, rasterised
    /// again only when something that shapes it changed.
    platform::TextureHandle texture(platform::Window& window, int pixelSize, int wrapPixels);

private:
    std::string text_;
    float fontSize_ = 40;
    Color color_{0.196f, 0.196f, 0.196f, 1};
    std::string alignment_ = "MiddleCenter";
    bool bold_ = false;
    bool wrap_ = true;
    bool raycastTarget_ = false;

    // The cached picture and what it was made from.
    platform::Window* window_ = nullptr;
    platform::TextureHandle texture_ = 0;
    std::string cachedText_;
    int cachedPixels_ = 0;
    int cachedWrap_ = 0;
    bool cachedBold_ = false;
    platform::TextAlign cachedAlign_ = platform::TextAlign::Center;
};

}  // namespace engine::ui
