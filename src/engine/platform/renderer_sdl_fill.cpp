// See-through fills of the output, blended by a loop of our own. SDL's software
// renderer blends a fill pixel by pixel with two divisions a channel, which makes
// a full-screen shade (the end panel's) cost more than the whole rest of the
// frame. The loop below does SDL's arithmetic two channels at a time; before a
// colour is trusted to it, SDL and the loop each blend a strip holding every
// channel value, and only a colour for which the two agree on every pixel takes
// the loop (and SDL is asked once how it cuts fractional edges to pixels).
// Anything else (another pixel format, a picture being drawn into a texture) is
// left to SDL.
#include "engine/platform/renderer_sdl_impl.hpp"

#include <algorithm>
#include <vector>

namespace engine::platform {

namespace {

// Where the compiler can, the row loop is also built for AVX2 and the processor
// picks at start-up (eight pixels a step instead of four).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define MAZEBAGS_ROW_LOOP __attribute__((target_clones("avx2", "default"), optimize("O3")))
#else
#define MAZEBAGS_ROW_LOOP
#endif

/// One row of SDL's blend (see Blend), `mask` clearing the alpha byte of a format without one.
MAZEBAGS_ROW_LOOP void blendRow(Uint32* __restrict row, int n, Uint32 inva, Uint32 sourceRb, Uint32 sourceAg,
                                Uint32 mask) {
    constexpr Uint32 kLanes = 0x00ff00ff;
    for (int x = 0; x < n; ++x) {
        const Uint32 p = row[x];
        Uint32 rb = (p & kLanes) * inva;
        rb = ((rb + 0x00010001u + ((rb >> 8) & kLanes)) >> 8) & kLanes;
        Uint32 ag = ((p >> 8) & kLanes) * inva;
        ag = ((ag + 0x00010001u + ((ag >> 8) & kLanes)) >> 8) & kLanes;
        row[x] = ((rb + sourceRb) | (ag + sourceAg) << 8) & mask;
    }
}

/// SDL's blend of `colour` over a pixel: each channel d becomes
/// inva * d / 255 + c * a / 255 (alpha: inva * d / 255 + a), in whole numbers.
/// Two channels at a time in 16-bit lanes, with x / 255 as (x + 1 + (x >> 8)) >> 8,
/// exact for every product of two bytes.
struct Blend {
    Uint32 inva = 0;
    Uint32 sourceRb = 0;      // premultiplied red and blue, in their lanes
    Uint32 sourceAg = 0;      // alpha and premultiplied green
    bool keepsAlpha = false;  // the format has an alpha byte that the blend writes

    Blend(SDL_Color colour, bool alpha) : inva(255u - colour.a), keepsAlpha(alpha) {
        const Uint32 a = colour.a;
        sourceRb = (colour.r * a / 255) << 16 | (colour.b * a / 255);
        sourceAg = a << 16 | (colour.g * a / 255);
    }

    void fill(SDL_Surface& s, const SDL_Rect& r) const {
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch);
            blendRow(row + r.x, r.w, inva, sourceRb, sourceAg, keepsAlpha ? 0xffffffffu : 0x00ffffffu);
        }
    }
};

/// Whether SDL's blended fill of `colour` gives, on every value of every channel
/// of `format`, what `blend` gives.
bool agreesWithSdl(SDL_Color colour, Uint32 format, const Blend& blend) {
    constexpr int kW = 256;
    constexpr int kH = 3;
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    bool same = false;
    if (theirs != nullptr && ours != nullptr) {
        // Each channel through all its values, the others mixed, in three rows.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Uint32 v = static_cast<Uint32>(x);
                const Uint32 w = static_cast<Uint32>((x * 7 + 13 * y) & 0xff);
                const Uint32 p = y == 0   ? (v << 16 | w << 8 | (255 - v))
                                 : y == 1 ? (w << 16 | v << 8 | (v ^ 0x5a))
                                          : ((255 - v) << 16 | v << 8 | v);
                const Uint32 alpha = blend.keepsAlpha ? ((x * 5 + y) & 0xff) << 24 : 0;
                static_cast<Uint32*>(theirs->pixels)[y * theirs->pitch / 4 + x] = p | alpha;
                static_cast<Uint32*>(ours->pixels)[y * ours->pitch / 4 + x] = p | alpha;
            }
        if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs)) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderFillRect(r, nullptr);
            SDL_RenderFlush(r);
            SDL_DestroyRenderer(r);
            blend.fill(*ours, {0, 0, kW, kH});
            same = true;
            for (int y = 0; same && y < kH; ++y)
                for (int x = 0; same && x < kW; ++x)
                    same = static_cast<Uint32*>(theirs->pixels)[y * theirs->pitch / 4 + x] ==
                           static_cast<Uint32*>(ours->pixels)[y * ours->pitch / 4 + x];
        }
    }
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
    return same;
}

/// The pixels SDL fills for `d`: each of x, y, w and h cut to a whole number
/// (at least one pixel wide and high), as SDL 2's software renderer does.
SDL_Rect cutToPixels(const SDL_FRect& d) {
    return {static_cast<int>(d.x), static_cast<int>(d.y), std::max(static_cast<int>(d.w), 1),
            std::max(static_cast<int>(d.h), 1)};
}

/// Whether this SDL fills a rectangle with fractional edges as cutToPixels says:
/// asked once, on a few rectangles whose edges fall on either side of a pixel.
bool fillsAsCut() {
    static const bool agrees = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = s != nullptr ? SDL_CreateSoftwareRenderer(s) : nullptr;
        bool same = r != nullptr;
        const float parts[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.99f};
        std::vector<SDL_FRect> probes{{2.3f, 2.6f, 0.5f, 0.4f}};  // thinner than a pixel
        for (float a : parts)
            for (float b : parts)
                for (float at : {-1.0f, 2.0f}) probes.push_back({at - a, 3 + b, 5 + b, 4 - a});
        for (const SDL_FRect& d : probes) {
            if (!same) break;
            SDL_FillRect(s, nullptr, 0);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, 255, 255, 255, 128);
            SDL_RenderFillRectF(r, &d);
            SDL_RenderFlush(r);
            const SDL_Rect cut = cutToPixels(d);
            for (int y = 0; same && y < 16; ++y)
                for (int x = 0; same && x < 16; ++x) {
                    const bool filled = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] != 0;
                    same = filled == (x >= cut.x && x < cut.x + cut.w && y >= cut.y && y < cut.y + cut.h);
                }
        }
        if (r != nullptr) SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
        return same;
    }();
    return agrees;
}

bool whole(float v) { return v == static_cast<float>(static_cast<int>(v)); }

}  // namespace

bool SdlRenderer::Impl::blendFill(const Command& c, const PixelRect& within) {
    if (!software || c.color.a == 0 || c.color.a == 255 || SDL_GetRenderTarget(renderer) != nullptr) return false;
    const SDL_FRect& d = c.destination;
    if (!(whole(d.x) && whole(d.y) && whole(d.w) && whole(d.h)) && !fillsAsCut()) return false;
    SDL_Surface* surface = offscreen != nullptr ? offscreen : SDL_GetWindowSurface(window);
    if (surface == nullptr || SDL_MUSTLOCK(surface)) return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const std::uint64_t key = std::uint64_t{format} << 32 | std::uint64_t{c.color.r} << 24 |
                              std::uint64_t{c.color.g} << 16 | std::uint64_t{c.color.b} << 8 | c.color.a;
    const Blend blend(c.color, format == SDL_PIXELFORMAT_ARGB8888);
    auto known = fillAgrees.find(key);
    if (known == fillAgrees.end()) known = fillAgrees.emplace(key, agreesWithSdl(c.color, format, blend)).first;
    if (!known->second) return false;
    const SDL_Rect cut = cutToPixels(d);
    const PixelRect area =
        PixelRect{cut.x, cut.y, cut.w, cut.h}.intersect(within).intersect({0, 0, surface->w, surface->h});
    // SDL's own draws queued so far land first.
    SDL_RenderFlush(renderer);
    if (!area.empty()) blend.fill(*surface, {area.x, area.y, area.w, area.h});
    return true;
}

}  // namespace engine::platform
