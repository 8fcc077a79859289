// A picture is drawn as a fill when it is one flat colour at its own size. The
// window tells most pictures apart from two of their pixels before rasterising
// the whole: its verdict must be the whole picture's, for every sprite the game
// ships and for pictures made to catch a shortcut out.
#include "engine/platform/video.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using engine::platform::Video;

namespace {

/// The whole picture's verdict: rasterised at its own size, every pixel compared.
std::optional<std::uint32_t> wholePictureFlat(const std::string& file, engine::platform::Size own) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    // A file that can't be opened or rasterised gives nullopt, the same answer as a picture of
    // several colours.
    SDL_Surface* raw = rw != nullptr ? IMG_LoadSizedSVG_RW(rw, own.w, own.h) : nullptr;
    // The sized SVG loader leaves the stream open, so it is closed here whether or not loading
    // worked.
    if (rw != nullptr) SDL_RWclose(rw);
    if (raw == nullptr) return std::nullopt;
    // In ARGB8888 each pixel is one 32-bit number with alpha in the top byte, which lets whole
    // pixels be compared at once and is the layout the shifts in the test below rely on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    std::optional<std::uint32_t> flat;
    const auto* first = static_cast<const std::uint32_t*>(argb->pixels);
    flat = *first;
    // The optional is also the loops' stop sign: the first pixel that differs empties it and ends
    // both. Rows are stepped by pitch, in bytes, because a row may be longer than its pixels.
    for (int y = 0; y < argb->h && flat; ++y)
        for (int x = 0; x < argb->w && flat; ++x)
            if (reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                       y * argb->pitch)[x] != *first)
                flat.reset();
    // Only now, since `first` points into this surface; `flat` holds a copy of the value.
    SDL_FreeSurface(argb);
    return flat;
}

}  // namespace

TEST(FlatColour, TheVerdictIsTheWholePicturesForEverySpriteAndEveryTrap) {
    const fs::path dir = fs::temp_directory_path() / ("mazebags-flat-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // No verdict is written beside the traps, as wholePictureFlat() works it out. The moved view
    // box scales 32 units to 64 pixels and is still filled edge to edge. The 10 x 20 one keeps its
    // shape, so at 3.2 times it covers only 32 of the 64 columns and leaves clear bands. The two
    // halves meet at x = 30, on a pixel boundary, so no blended seam appears.
    const struct {
        const char* name;
        const char* svg;
    } traps[] = {
        {"opaque", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
                   R"(<rect width="64" height="64" fill="#3366cc"/></svg>)"},
        {"see-through", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
                        R"(<rect width="64" height="64" fill="#3366cc" fill-opacity="0.5"/></svg>)"},
        {"one pixel off, away from the two looked at",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
         R"(<rect width="64" height="64" fill="#3366cc"/><rect x="10" y="50" width="1" height="1" fill="#fff"/></svg>)"},
        {"a view box moved and scaled",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="100 100 32 32">)"
         R"(<rect x="100" y="100" width="32" height="32" fill="#cc3366"/></svg>)"},
        {"a view box of another shape",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 10 20">)"
         R"(<rect width="10" height="20" fill="#cc3366"/></svg>)"},
        {"no view box", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30">)"
                        R"(<rect width="40" height="30" fill="#66cc33"/></svg>)"},
        {"two halves of one colour",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60" viewBox="0 0 60 60">)"
         R"(<rect width="30" height="60" fill="#123456"/><rect x="30" width="30" height="60" fill="#123456"/></svg>)"},
    };
    std::vector<std::string> files;
    for (const auto& t : traps) {
        const std::string file = (dir / (std::string(t.name) + ".svg")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(file) << t.svg;
        files.push_back(file);
    }
    for (const auto& e : fs::recursive_directory_iterator(fs::path(MAZEBAGS_SOURCE_DIR) / "assets"))
        if (e.path().extension() == ".svg") files.push_back(e.path().string());

    Video video;
    std::string error;
    ASSERT_TRUE(video.open({}, error)) << error;
    int flats = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto own = video.renderer().imageSize(file);
        const auto verdict = video.renderer().flatColour(file);
        // A picture without a usable size, or with a side over 256, must get no verdict even if it
        // is one colour. A side of exactly 256 still goes through the full comparison.
        if (own.w <= 0 || own.h <= 0 || own.w > 256 || own.h > 256) {
            EXPECT_FALSE(verdict) << "only small pictures are ever filled";
            continue;
        }
        const auto whole = wholePictureFlat(file, own);
        // An ASSERT, so that the verdict is never read below when it is empty while the whole
        // picture is flat.
        ASSERT_EQ(verdict.has_value(), whole.has_value());
        if (!whole) continue;
        ++flats;
        // One step of a colour byte is 1/255, about 0.004, so this tolerance lets through float
        // rounding but not a neighbouring shade.
        EXPECT_NEAR(verdict->a, static_cast<float>(*whole >> 24) / 255.0f, 1e-6f);
        EXPECT_NEAR(verdict->r, static_cast<float>((*whole >> 16) & 0xff) / 255.0f, 1e-6f);
    }
    // Guards against a run where both sides agree merely because nothing was found flat.
    EXPECT_GE(flats, 5) << "the traps' flat pictures and the game's plain square";
    fs::remove_all(dir);
}
