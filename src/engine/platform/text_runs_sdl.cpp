/*
 * Decodes UTF-8 once into code points with byte offsets, gives each one a font, a direction and a
 * possible line break, then cuts the text into runs wherever font or direction changes. Both
 * measuring and drawing go through the same layout step, so the widths they use agree. Fallback
 * fonts are opened on first need and stay in a shared cache until it is closed, while the primary
 * font remains the caller's. Direction is a setting held by the font itself, so code that turns it
 * right-to-left puts it back afterwards.
 */
#include "engine/platform/text_runs_sdl.hpp"

#include <algorithm>
#include <filesystem>

namespace engine::platform {

namespace {

struct CodePoint {
    // U+FFFD stands for a byte that is not valid UTF-8.
    char32_t value = 0;
    std::size_t start = 0;  // byte offset in the text
    std::size_t length = 0;
};

// Every byte of `s` belongs to exactly one entry, with no gaps, so layout() can cut the original
// text by these offsets. A four-byte form can yield a value above 0x10FFFF, which callers must
// check before asking a font about it.
std::vector<CodePoint> decode(std::string_view s) {
    std::vector<CodePoint> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // The lead byte gives its low bits and each following byte six more: C3 A9 starts as 3,
        // then (3 << 6) | 0x29 gives 0xE9.
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n != 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // A bad lead byte, a sequence cut off by the end or a wrong following byte uses up one
        // byte only, so decoding picks up again at the very next one.
        if (!ok) {
            n = 1;
            cp = 0xFFFD;
        }
        out.push_back({cp, i, n});
        i += n;
    }
    return out;
}

bool rightToLeft(char32_t c) {
    // The Hebrew and Arabic blocks with their neighbours, then the presentation forms of both
    // scripts.
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

/// Spaces, digits and punctuation: they take the direction around them.
bool neutral(char32_t c) {
    // A newline passes this test too, so layout() excludes it by hand wherever it asks.
    if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return (c >= 0x2000 && c <= 0x206F) || c == 0x00A0;
}

/// Chinese and Japanese characters and their punctuation: a line may break
/// between any two of them.
bool cjk(char32_t c) {
    // Hangul syllables (from 0xAC00) are outside these ranges, so a line does not break between
    // two of them.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

/// Marks that never start a line (closing brackets, stops, small kana, the long vowel mark).
bool noBreakBefore(char32_t c) {
    // The ASCII marks matter only next to a CJK character, since layout() asks about marks in no
    // other case.
    constexpr std::u32string_view kMarks =
        U"、。，．・：；？！ー」』）］｝〉》〕】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〜…‥,.!?:;)]}%";
    return kMarks.find(c) != std::u32string_view::npos;
}

/// Marks that never end a line (opening brackets).
bool noBreakAfter(char32_t c) {
    constexpr std::u32string_view kMarks = U"「『（［｛〈《〔【([{";
    return kMarks.find(c) != std::u32string_view::npos;
}

void setDirection(TTF_Font* font, bool rtl) { TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR); }

// Measures with the direction the run will be drawn in, because shaping depends on it, and leaves
// the font left-to-right.
int widthOf(TTF_Font* font, bool rtl, const std::string& text) {
    if (text.empty()) return 0;
    setDirection(font, rtl);
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    if (rtl) setDirection(font, false);
    return w;
}

}  // namespace

void TextRuns::setFallbackFiles(const std::vector<std::string>& files) {
    // Cached fonts are keyed by their index in files_, so they must go before the list changes, or
    // an index would find the font of another file.
    close();
    files_.clear();
    for (const std::string& f : files) {
        // With an error code, a path that cannot be examined counts as no file instead of
        // throwing.
        std::error_code ec;
        if (!f.empty() && std::filesystem::is_regular_file(f, ec) &&
            std::find(files_.begin(), files_.end(), f) == files_.end())
            files_.push_back(f);
    }
}

bool TextRuns::primaryAlone(TTF_Font* primary, std::string_view utf8) {
    // Plain ASCII needs no look-up.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return true;
    for (const CodePoint& cp : decode(utf8)) {
        if (cp.value < 0x80) continue;
        if (rightToLeft(cp.value)) return false;
        // Invalid bytes arrive here as U+FFFD, so such text passes only if the primary font has
        // that glyph.
        if (cp.value > 0x10FFFF || TTF_GlyphIsProvided32(primary, static_cast<Uint32>(cp.value)) == 0) return false;
    }
    return true;
}

// Fonts are cached by file, weight and size. A failed open is cached as nullptr too, so the file
// is not tried again for that key until close().
TTF_Font* TextRuns::fallback(std::size_t index, bool bold, int pixelSize) {
    const auto key = std::make_tuple(index, bold, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(files_[index].c_str(), pixelSize);
    // layout() shares this flag, so one object logs a single font problem in its lifetime.
    if (f == nullptr && !warned_) {
        warned_ = true;
        SDL_Log("TEXT: cannot open the fallback font %s: %s", files_[index].c_str(), TTF_GetError());
    }
    // One weight serves both: bold is drawn emboldened.
    if (f != nullptr && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (open_.size() > 48) close();
    open_[key] = f;
    return f;
}

// Frees only what fallback() opened. It must run while SDL_ttf is still initialised, and runs
// handed out earlier must not be used after it.
void TextRuns::close() {
    for (auto& [key, f] : open_)
        if (f != nullptr) TTF_CloseFont(f);
    open_.clear();
}

std::vector<TextRuns::Line> TextRuns::layout(TTF_Font* primary, bool bold, int pixelSize, std::string_view utf8,
                                             int wrapPixels) {
    // The arrays below share their index with cps: fonts[i], rtl[i] and breakBefore[i] all
    // describe character i.
    const std::vector<CodePoint> cps = decode(utf8);
    const std::size_t n = cps.size();

    // Each character's font: the one the run so far uses when it has the glyph
    // (so spaces and digits stay inside a run), else the first in the chain that has it.
    std::vector<TTF_Font*> fonts(n, primary);
    TTF_Font* current = primary;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<Uint32>(cps[i].value > 0x10FFFF ? 0xFFFD : cps[i].value);
        if (cps[i].value == '\n') continue;
        TTF_Font* chosen = nullptr;
        if (TTF_GlyphIsProvided32(current, c) != 0) chosen = current;
        else if (TTF_GlyphIsProvided32(primary, c) != 0) chosen = primary;
        // Fallback files are opened only once both the current font and the primary lack the
        // glyph, and the first file that has it wins.
        for (std::size_t k = 0; chosen == nullptr && k < files_.size(); ++k) {
            TTF_Font* f = fallback(k, bold, pixelSize);
            if (f != nullptr && TTF_GlyphIsProvided32(f, c) != 0) chosen = f;
        }
        if (chosen == nullptr) {
            chosen = primary;  // its missing-glyph box, rather than nothing
            // With fallback files present but none holding the glyph, the box is drawn without a
            // message.
            if (files_.empty() && !warned_) {
                warned_ = true;
                SDL_Log("TEXT: no fallback font for a character our font lacks (U+%04X)", static_cast<unsigned>(c));
            }
        }
        fonts[i] = current = chosen;
    }

    // Direction: right-to-left letters are strong; neutrals between two of them go with them.
    std::vector<bool> rtl(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (rightToLeft(cps[i].value)) rtl[i] = true;
        else if (neutral(cps[i].value) && cps[i].value != '\n') {
            // [a, b) becomes the whole neutral stretch around i, stopping at a newline or the ends
            // of the text.
            std::size_t a = i;
            while (a > 0 && neutral(cps[a - 1].value) && cps[a - 1].value != '\n') --a;
            std::size_t b = i;
            while (b < n && neutral(cps[b].value) && cps[b].value != '\n') ++b;
            // Both sides must be right-to-left letters. A space between two Hebrew words joins
            // them into one run, while digits after the last Hebrew word stay left-to-right.
            rtl[i] = a > 0 && b < n && rightToLeft(cps[a - 1].value) && rightToLeft(cps[b].value);
        }
    }

    // Break opportunities: before a character after a space, between CJK characters
    // (unless a mark forbids it), and at every newline.
    std::vector<bool> breakBefore(n + 1, false);
    for (std::size_t i = 1; i < n; ++i) {
        const char32_t a = cps[i - 1].value;
        const char32_t b = cps[i].value;
        // Only the first character after a row of spaces gets a break: in "a  b" that is index 3.
        // The spaces thus stay with the word before them, where trimming can drop them. Newlines
        // are handled by the paragraph loop instead.
        if (a == ' ' && b != ' ') breakBefore[i] = true;
        else if ((cjk(a) || cjk(b)) && !noBreakBefore(b) && !noBreakAfter(a) && b != ' ') breakBefore[i] = true;
    }

    auto substring = [&](std::size_t from, std::size_t to) {
        if (from >= to) return std::string{};
        return std::string(utf8.substr(cps[from].start, cps[to - 1].start + cps[to - 1].length - cps[from].start));
    };
    // The runs of characters [from, to), in the order they are drawn.
    auto runsOf = [&](std::size_t from, std::size_t to) {
        Line line;
        std::size_t i = from;
        while (i < to) {
            std::size_t j = i + 1;
            while (j < to && fonts[j] == fonts[i] && rtl[j] == rtl[i]) ++j;
            Run r{fonts[i], rtl[i], substring(i, j), 0};
            // Measured as a whole, since kerning and shaping make a run's width differ from the
            // sum of its characters.
            r.width = widthOf(r.font, r.rightToLeft, r.text);
            line.push_back(std::move(r));
            i = j;
        }
        // Neighbouring right-to-left runs read from the right.
        for (std::size_t a = 0; a < line.size();) {
            // Adjacent right-to-left runs differ in font. With runs A, B, C, D where B and C are
            // right-to-left, a = 1 and b = 3, and the drawing order becomes A, C, B, D.
            std::size_t b = a;
            while (b < line.size() && line[b].rightToLeft) ++b;
            if (b - a > 1)
                std::reverse(line.begin() + static_cast<std::ptrdiff_t>(a),
                             line.begin() + static_cast<std::ptrdiff_t>(b));
            a = b == a ? a + 1 : b;
        }
        return line;
    };
    // Builds and shapes the runs anew for each candidate range, because widths cannot be added up
    // character by character.
    auto widthOfRange = [&](std::size_t from, std::size_t to) {
        int w = 0;
        for (const Run& r : runsOf(from, to)) w += r.width;
        return w;
    };

    std::vector<Line> lines;
    std::size_t paragraph = 0;
    // The test includes n so that empty text gives one empty line and "a\n" gives two, the second
    // empty.
    while (paragraph <= n) {
        std::size_t end = paragraph;
        while (end < n && cps[end].value != '\n') ++end;
        if (wrapPixels <= 0) {
            // Without wrapping, trailing spaces are kept and count towards the width.
            lines.push_back(runsOf(paragraph, end));
        } else {
            std::size_t lineStart = paragraph;
            // The end of a line from `lineStart` that stops at `to`, its spaces left off.
            auto trimmed = [&](std::size_t to) {
                while (to > lineStart && cps[to - 1].value == ' ') --to;
                return to;
            };
            std::size_t i = paragraph;
            while (i < end) {
                // The next unit: up to the next break opportunity.
                std::size_t j = i + 1;
                while (j < end && !breakBefore[j]) ++j;
                // Trailing spaces never push a word to the next line. At 10 pixels a character and
                // a limit of 70, "one two three" keeps "one two" (70) and moves "three", as 130 is
                // too wide.
                if (i > lineStart && widthOfRange(lineStart, trimmed(j)) > wrapPixels) {
                    lines.push_back(runsOf(lineStart, trimmed(i)));
                    lineStart = i;
                    // i stays put, so the same unit is looked at again as the first of its line
                    // and can still be split below.
                    continue;
                }
                // A single character is accepted however wide it is, which keeps the loop moving.
                if (i == lineStart && j - i > 1 && widthOfRange(i, trimmed(j)) > wrapPixels) {
                    // A word longer than the line: as many characters as fit, at least one.
                    std::size_t k = i + 1;
                    while (k < j && widthOfRange(i, k + 1) <= wrapPixels) ++k;
                    if (k < trimmed(j)) {
                        // At 10 pixels a character and a limit of 30, "abcdefgh" gives "abc", then
                        // "def", and "gh" goes on as the start of the next line.
                        lines.push_back(runsOf(lineStart, k));
                        lineStart = i = k;
                        continue;
                    }
                }
                i = j;
            }
            // A paragraph of spaces alone is trimmed to an empty line, which still takes up its
            // height.
            lines.push_back(runsOf(lineStart, trimmed(end)));
        }
        paragraph = end + 1;
    }
    return lines;
}

Size TextRuns::measure(TTF_Font* primary, bool bold, int pixelSize, std::string_view utf8) {
    // Empty text has width 0 and the primary font's height. The height grows with the tallest font
    // used, not with the number of lines.
    Size s{0, TTF_FontHeight(primary)};
    for (const Line& line : layout(primary, bold, pixelSize, utf8, 0)) {
        int w = 0;
        for (const Run& r : line) {
            w += r.width;
            s.h = std::max(s.h, TTF_FontHeight(r.font));
        }
        s.w = std::max(s.w, w);
    }
    return s;
}

SDL_Surface* TextRuns::render(TTF_Font* primary, bool bold, int pixelSize, std::string_view utf8, int wrapPixels,
                              TextAlign align) {
    const std::vector<Line> lines = layout(primary, bold, pixelSize, utf8, wrapPixels);
    // The largest metrics of all runs serve every line, so lines are evenly spaced even when only
    // one of them uses a taller font.
    int ascent = TTF_FontAscent(primary);
    int height = TTF_FontHeight(primary);
    int skip = TTF_FontLineSkip(primary);
    int width = 0;
    for (const Line& line : lines) {
        int w = 0;
        for (const Run& r : line) {
            w += r.width;
            ascent = std::max(ascent, TTF_FontAscent(r.font));
            height = std::max(height, TTF_FontHeight(r.font));
            skip = std::max(skip, TTF_FontLineSkip(r.font));
        }
        width = std::max(width, w);
    }
    if (width <= 0 || lines.empty()) return nullptr;
    // The last line takes its full height rather than a skip: 3 lines with skip 20 and height 18
    // make 2 * 20 + 18 = 58.
    const int total = static_cast<int>(lines.size() - 1) * skip + height;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, total, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    // Transparent white, so every pixel has the same colour and only its alpha varies.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        int lineWidth = 0;
        for (const Run& r : lines[l]) lineWidth += r.width;
        // width is the widest line's, so x is never negative.
        int x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? width - lineWidth : (width - lineWidth) / 2;
        for (const Run& r : lines[l]) {
            setDirection(r.font, r.rightToLeft);
            SDL_Surface* piece = r.text.empty() ? nullptr : TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
            if (r.rightToLeft) setDirection(r.font, false);
            if (piece != nullptr) {
                // The loop below reads alpha from the top byte, which needs exactly this format.
                SDL_Surface* argb = SDL_ConvertSurfaceFormat(piece, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(piece);
                if (argb != nullptr) {
                    // The runs' coverage put together (the larger wins where edges meet),
                    // so no run's empty margin clears its neighbour's edge.
                    const int top = static_cast<int>(l) * skip + ascent - TTF_FontAscent(r.font);
                    SDL_LockSurface(argb);
                    SDL_LockSurface(out);
                    for (int y = 0; y < argb->h; ++y) {
                        const int oy = top + y;
                        // The shared ascent and height may come from different fonts, so a piece
                        // can reach past the surface, and rows outside it must not be written.
                        if (oy < 0 || oy >= out->h) continue;
                        const auto* src =
                            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
                        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + oy * out->pitch);
                        for (int px = 0; px < argb->w; ++px) {
                            const int ox = x + px;
                            if (ox < 0 || ox >= out->w) continue;
                            const Uint32 a = std::max(src[px] >> 24, dst[ox] >> 24);
                            dst[ox] = (a << 24) | 0x00FFFFFFu;
                        }
                    }
                    SDL_UnlockSurface(out);
                    SDL_UnlockSurface(argb);
                    SDL_FreeSurface(argb);
                }
            }
            // Advances by the measured width even if the run could not be drawn, so the runs after
            // it keep their places.
            x += r.width;
        }
    }
    return out;
}

}  // namespace engine::platform
