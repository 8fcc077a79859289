// What the drawing tests share when they hold the window's pixels up against
// SDL's own: a bare software renderer on a canvas-sized surface, a read-back of
// an area, and a description of where two pictures differ.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

/// `area` of what `renderer` has drawn, as ARGB pixels row by row.
inline std::vector<std::uint32_t> readPixels(SDL_Renderer* renderer, const SDL_Rect& area) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.w) * area.h);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4), 0)
        << SDL_GetError();
    return pixels;
}

/// "" when the two pictures of `area` are the same, else how many pixels differ and the first one.
inline std::string pixelDifferences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected,
                                    const SDL_Rect& area) {
    if (got.size() != expected.size()) return "the pictures differ in size";
    std::size_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i] && count++ == 0) first = i;
    if (count == 0) return "";
    char at[96];
    std::snprintf(at, sizeof at, "first at (%zu, %zu): %08x, SDL drew %08x", first % area.w + area.x,
                  first / area.w + area.y, got[first], expected[first]);
    return std::to_string(count) + " pixels differ, " + at;
}

/// SDL's software renderer drawing into a surface the size of the 1080 x 1920
/// canvas in the window's ARGB format: the plain draw a test compares against.
class PlainCanvas {
public:
    PlainCanvas()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        EXPECT_NE(renderer_, nullptr) << SDL_GetError();
    }
    ~PlainCanvas() {
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }
    PlainCanvas(const PlainCanvas&) = delete;
    PlainCanvas& operator=(const PlainCanvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    std::vector<std::uint32_t> read(const SDL_Rect& area) const {
        SDL_RenderFlush(renderer_);
        return readPixels(renderer_, area);
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace testing_support
