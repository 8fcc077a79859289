// Text the game's font cannot draw alone: a fallback chain of fonts (a CJK font
// after ours), the text split into runs of one font and one direction (found by
// TTF_GlyphIsProvided32), each run shaped by SDL_ttf (HarfBuzz), the runs laid out
// on lines, wrapped at spaces and between CJK characters, and put together into one
// picture. Text our font draws whole, left to right, never comes here: it keeps
// SDL_ttf's own layout, pixel for pixel.
//
// Right-to-left: a stretch of Hebrew or Arabic is one run shaped right to left
// inside a left-to-right line (a name, a word); whole right-to-left paragraphs
// (their base direction, numbers inside them) are not laid out.
#pragma once

#include "engine/platform/renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine::platform {

class TextRuns {
public:
    TextRuns() = default;
    ~TextRuns() { close(); }
    TextRuns(const TextRuns&) = delete;
    TextRuns& operator=(const TextRuns&) = delete;

    /// The fallback fonts, tried in order after the game's own; files that do not
    /// exist are left out.
    void setFallbackFiles(const std::vector<std::string>& files);
    [[nodiscard]] const std::vector<std::string>& fallbackFiles() const { return files_; }

    /// Whether `primary` lays `utf8` out alone: it has every character, and none
    /// runs right to left.
    [[nodiscard]] static bool primaryAlone(TTF_Font* primary, std::string_view utf8);

    /// One line's size (newlines are not breaks here, as in TTF_SizeUTF8).
    Size measure(TTF_Font* primary, bool bold, int pixelSize, std::string_view utf8);
    /// The text in white, wrapped at `wrapPixels` when above 0 and at newlines,
    /// lines aligned by `align`. nullptr when nothing could be drawn.
    SDL_Surface* render(TTF_Font* primary, bool bold, int pixelSize, std::string_view utf8, int wrapPixels,
                        TextAlign align);
    void close();

    struct Run {
        TTF_Font* font = nullptr;
        bool rightToLeft = false;
        std::string text;
        int width = 0;
    };
    using Line = std::vector<Run>;

private:
    TTF_Font* fallback(std::size_t index, bool bold, int pixelSize);
    std::vector<Line> layout(TTF_Font* primary, bool bold, int pixelSize, std::string_view utf8, int wrapPixels);

    std::vector<std::string> files_;
    std::map<std::tuple<std::size_t, bool, int>, TTF_Font*> open_;
    bool warned_ = false;
};

}  // namespace engine::platform
