/*
 * Fits text into a box and keeps the rendered result as a texture for as long as its inputs stay
 * the same. TextPicture::get compares its arguments with the last ones and, on a change, releases
 * the old texture, runs fitText and renders what that returns. fitText first shrinks the font
 * towards a minimum; a single line that is still too wide then is cut and ended with an ellipsis.
 * Text holds the reflected settings and checks them as they are read.
 */
#include "engine/ui/text.hpp"

#include "engine/platform/renderer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace engine::ui {

namespace {
// The casts are needed because std::tolower is undefined for negative values, which a plain char
// above 0x7F may be.
bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

// `out` is written only on a match, so after a failure it keeps what the caller put there. The
// short names mean the middle row: "Left" equals "MiddleLeft".
bool parseTextAnchor(std::string_view name, TextAnchor& out) {
    using Row = TextAnchor::Row;
    using platform::TextAlign;
    struct Entry {
        std::string_view name;
        Row row;
        TextAlign column;
    };
    static constexpr Entry kTable[] = {
        {"UpperLeft", Row::Upper, TextAlign::Left},       {"UpperCenter", Row::Upper, TextAlign::Center},
        {"UpperRight", Row::Upper, TextAlign::Right},     {"MiddleLeft", Row::Middle, TextAlign::Left},
        {"MiddleCenter", Row::Middle, TextAlign::Center}, {"MiddleRight", Row::Middle, TextAlign::Right},
        {"LowerLeft", Row::Lower, TextAlign::Left},       {"LowerCenter", Row::Lower, TextAlign::Center},
        {"LowerRight", Row::Lower, TextAlign::Right},     {"Left", Row::Middle, TextAlign::Left},
        {"Center", Row::Middle, TextAlign::Center},       {"Right", Row::Middle, TextAlign::Right},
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

namespace {

constexpr const char* kEllipsis = "\u2026";

// A limit of 0 or less means that side is unbounded.
bool fits(platform::Size s, const TextFit& fit) {
    return (fit.width <= 0 || s.w <= fit.width) && (fit.height <= 0 || s.h <= fit.height);
}

/// The largest size from `pixelSize` down to `minPixels` at which `measure` fits;
/// `minPixels` when none does. The first guess scales by the overshoot, so it
/// usually takes one or two measurements.
template <class Measure>
int shrinkToFit(int pixelSize, int minPixels, const TextFit& fit, Measure measure) {
    platform::Size s = measure(pixelSize);
    // Returning here for pixelSize <= minPixels also keeps the clamp below valid, since its upper
    // bound pixelSize - 1 is then at least minPixels.
    if (fits(s, fit) || pixelSize <= minPixels) return pixelSize;
    float ratio = 1;
    if (fit.width > 0 && s.w > fit.width) ratio = std::min(ratio, static_cast<float>(fit.width) / s.w);
    if (fit.height > 0 && s.h > fit.height) ratio = std::min(ratio, static_cast<float>(fit.height) / s.h);
    // For example, 40 pixels measuring 300 wide against a limit of 200 gives 40 * 0.667, so the
    // first guess is 26. The loops then try 27 and up while that fits, or go down until it does.
    int size = std::clamp(static_cast<int>(std::floor(pixelSize * ratio)), minPixels, pixelSize - 1);
    // Hinting makes width a little uneven in the size: step to the exact one.
    while (size < pixelSize && fits(measure(size + 1), fit)) ++size;
    while (size > minPixels && !fits(measure(size), fit)) --size;
    return size;
}

/// The byte offsets where UTF-8 code points start, and the end.
std::vector<std::size_t> codePointEnds(const std::string& text) {
    // Entry k - 1 is the byte length of the first k code points: the bytes 61 C3 A9 give {1, 3}.
    // Cutting at these offsets never splits a character.
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    return ends;
}

/// The longest start of `text` that fits `width` with an ellipsis after it (the
/// ellipsis alone when no letter does; nothing when not even that fits).
std::string cutWithEllipsis(platform::Renderer& renderer, const std::string& text, int pixelSize, bool bold,
                            int width) {
    // Call this only with text known to be too wide: the search takes that as given and never
    // measures the whole text.
    const std::vector<std::size_t> ends = codePointEnds(text);
    auto widthOf = [&](std::size_t count) {
        // Trailing spaces are dropped so the ellipsis sits right against the last word.
        std::string s = text.substr(0, count == 0 ? 0 : ends[count - 1]);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return std::make_pair(renderer.measureText(s + kEllipsis, pixelSize, bold).w, s + kEllipsis);
    };
    if (widthOf(0).first > width) return {};
    std::size_t lo = 0;            // fits
    std::size_t hi = ends.size();  // the whole text does not
    // A binary search that keeps lo fitting and hi not fitting, so it ends with lo as the longest
    // start that fits. It relies on the width growing with the number of characters.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (widthOf(mid).first <= width) lo = mid;
        else hi = mid;
    }
    return widthOf(lo).second;
}

}  // namespace

FittedText fitText(platform::Renderer& renderer, const std::string& text, int pixelSize, bool bold, int wrapPixels,
                   const TextFit& fit) {
    FittedText out{text, pixelSize, wrapPixels};
    if ((fit.width <= 0 && fit.height <= 0) || text.empty()) return out;
    // pixelSize must be at least 1, because std::clamp needs its lower bound no higher than its
    // upper one.
    const int minPixels = std::clamp(fit.minPixelSize, 1, pixelSize);
    const bool breaks = text.find('\n') != std::string::npos;
    // Measured once at full size; the single-line search reuses it as its first measurement.
    const platform::Size line = renderer.measureText(text, pixelSize, bold);
    // Wrapping into a box that holds a single line would only push the rest out of it.
    const bool oneLine = !breaks &&
                         (wrapPixels <= 0 || line.w <= wrapPixels || (fit.height > 0 && 2 * line.h > fit.height));
    if (oneLine) {
        out.wrapPixels = 0;
        out.pixelSize = shrinkToFit(pixelSize, minPixels, fit, [&](int size) {
            return size == pixelSize ? line : renderer.measureText(text, size, bold);
        });
        // True only when even the smallest allowed size is too wide. Height plays no part: cutting
        // letters off would not make the line lower.
        if (fit.width > 0 && renderer.measureText(text, out.pixelSize, bold).w > fit.width)
            out.text = cutWithEllipsis(renderer, text, out.pixelSize, bold, fit.width);
        return out;
    }
    // Several lines: the picture itself says how tall they come out.
    out.pixelSize = shrinkToFit(pixelSize, minPixels, fit, [&](int size) {
        // Each trial size renders a real texture just to read its height, so it must be destroyed
        // before the next trial or it would leak.
        const platform::TextureHandle t = renderer.renderText(text, size, bold, wrapPixels, platform::TextAlign::Left);
        const platform::Size s = renderer.textureSize(t);
        renderer.destroyTexture(t);
        return s;
    });
    return out;
}

TextPicture& TextPicture::operator=(TextPicture&& other) noexcept {
    if (this == &other) return *this;
    // The texture held so far goes first, as its handle is about to be overwritten. Clearing the
    // other object's handle below leaves one owner, so the texture is not destroyed twice.
    release();
    renderer_ = other.renderer_;
    texture_ = other.texture_;
    text_ = std::move(other.text_);
    pixels_ = other.pixels_;
    wrap_ = other.wrap_;
    bold_ = other.bold_;
    align_ = other.align_;
    fit_ = other.fit_;
    shown_ = std::move(other.shown_);
    other.renderer_ = nullptr;
    other.texture_ = 0;
    return *this;
}

platform::TextureHandle TextPicture::get(platform::Renderer& renderer, const std::string& text, int pixelSize,
                                         bool bold, int wrapPixels, platform::TextAlign align, const TextFit& fit) {
    // The renderer is compared as well because a handle means something only to the renderer that
    // made it. The returned handle still belongs to this object and dies at the next change or
    // release.
    if (renderer_ == &renderer && texture_ != 0 && text == text_ && pixelSize == pixels_ && wrapPixels == wrap_ &&
        bold == bold_ && align == align_ && fit == fit_)
        return texture_;
    // Empty text has no texture, so the test above can never match it; this one spares the
    // repeated work.
    if (renderer_ == &renderer && texture_ == 0 && text.empty() && text_.empty()) return 0;
    // Must come before renderer_ is set: release destroys through the old renderer and then clears
    // the pointer.
    release();
    renderer_ = &renderer;
    text_ = text;
    pixels_ = pixelSize;
    wrap_ = wrapPixels;
    bold_ = bold;
    align_ = align;
    fit_ = fit;
    shown_ = fitText(renderer, text, pixelSize, bold, wrapPixels, fit);
    texture_ = shown_.text.empty() ? 0
                                   : renderer.renderText(shown_.text, shown_.pixelSize, bold, shown_.wrapPixels, align);
    return texture_;
}

// Can be called repeatedly, since the handle is zeroed. The remembered text stays, but with no
// texture or renderer the next get with text to show renders again.
void TextPicture::release() {
    if (texture_ != 0 && renderer_ != nullptr) renderer_->destroyTexture(texture_);
    texture_ = 0;
    renderer_ = nullptr;
}

void Text::reflect(Reflector& r) {
    r.field("text", text_);
    r.field("fontSize", fontSize_);
    r.field("color", color_);
    r.field("alignment", alignment_);
    r.field("bold", bold_);
    r.field("wrap", wrap_);
    r.field("fit", fit_);
    r.field("minFontSize", minFontSize_);
    r.field("raycastTarget", raycastTarget_);
    if (r.reading()) {
        TextAnchor a;
        if (!parseTextAnchor(alignment_, a))
            r.fail("alignment", "expected UpperLeft ... LowerRight, or Left, Center, Right");
        // The negated comparison also refuses NaN, which a plain fontSize_ <= 0 would let through.
        if (!(fontSize_ > 0) || fontSize_ > 1000) r.fail("fontSize", "expected a size above 0 and at most 1000");
        if (!(minFontSize_ >= 0) || minFontSize_ > 1000)
            r.fail("minFontSize", "expected 0 (half the font size) up to 1000");
    }
}

void Text::onDestroy() { picture_.release(); }

// Parsed from the name on each call; an unknown name gives the default TextAnchor, as a failed
// parse leaves `a` untouched.
TextAnchor Text::anchor() const {
    TextAnchor a;
    parseTextAnchor(alignment_, a);
    return a;
}

}  // namespace engine::ui
