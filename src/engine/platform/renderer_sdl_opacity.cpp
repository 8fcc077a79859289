// Finding the opaque part of a picture once, when it becomes a texture: the
// software renderer blends a texel several times slower than it copies one, and
// most of a panel or a tile is opaque.
#include "engine/platform/renderer_sdl_impl.hpp"

#include <vector>

namespace engine::platform {

namespace {

/// The largest rectangle of texels with alpha 255 in a 32-bit surface whose alpha
/// is its top byte (ARGB8888, ABGR8888), row by row as the largest rectangle under
/// a histogram of opaque run heights.
SDL_Rect largestOpaqueRect(const SDL_Surface& s) {
    const int w = s.w;
    std::vector<int> heights(static_cast<std::size_t>(w) + 1, 0);  // a sentinel column of 0
    std::vector<int> stack;
    stack.reserve(heights.size());
    SDL_Rect best{};
    long bestArea = 0;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < w; ++x) heights[x] = (row[x] >> 24) == 0xff ? heights[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            while (!stack.empty() && heights[stack.back()] >= heights[x]) {
                const int h = heights[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(h) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, y - h + 1, x - left, h};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace

Opacity opacityOf(SDL_Surface* surface) {
    Opacity o;
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return o;
    o.width = surface->w;
    o.height = surface->h;
    // SDL_image's pictures are ABGR8888: their alpha is where ARGB8888 has it, and
    // converting every picture only to read it cost more than the search itself.
    const bool alphaOnTop = surface->format->BytesPerPixel == 4 && surface->format->Amask == 0xff000000u;
    SDL_Surface* scanned = alphaOnTop ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (scanned == nullptr) return o;
    if (SDL_LockSurface(scanned) == 0) {
        o.core = largestOpaqueRect(*scanned);
        SDL_UnlockSurface(scanned);
    }
    if (scanned != surface) SDL_FreeSurface(scanned);
    return o;
}

Opacity opacityOf(SDL_Renderer* renderer, SDL_Texture* texture) {
    Opacity o;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &o.width, &o.height) != 0 || o.width <= 0 || o.height <= 0)
        return o;
    // Only the software renderer gains from an opaque core; a GPU's renderer would
    // wait for the GPU to read each new picture back (in a browser, a long stall).
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) return o;
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (read == nullptr) return o;
    {
        const DrawingInto from(renderer, texture, false);
        if (from.ok() &&
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) == 0)
            o = opacityOf(read);
    }
    SDL_FreeSurface(read);
    return o;
}

void SdlRenderer::Impl::copyOpaqueApart(SDL_Texture* t, const Opacity& o, const SDL_FRect& d) {
    // Below this a core is not worth the four extra copies of its ring.
    constexpr int kLeastCore = 128 * 128;
    const SDL_Rect& k = o.core;
    if (!o.whole() && k.w * k.h < kLeastCore) {
        SDL_RenderCopyF(renderer, t, nullptr, &d);
        return;
    }
    const auto at = [&d](const SDL_Rect& r) {
        return SDL_FRect{d.x + static_cast<float>(r.x), d.y + static_cast<float>(r.y), static_cast<float>(r.w),
                         static_cast<float>(r.h)};
    };
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    const SDL_FRect core = at(k);
    SDL_RenderCopyF(renderer, t, &k, &core);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const SDL_Rect ring[4] = {{0, 0, o.width, k.y},
                              {0, k.y + k.h, o.width, o.height - k.y - k.h},
                              {0, k.y, k.x, k.h},
                              {k.x + k.w, k.y, o.width - k.x - k.w, k.h}};
    for (const SDL_Rect& r : ring) {
        if (r.w <= 0 || r.h <= 0) continue;
        const SDL_FRect to = at(r);
        SDL_RenderCopyF(renderer, t, &r, &to);
    }
}

}  // namespace engine::platform
