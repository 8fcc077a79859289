// Finished copies of turned and rescaled draws: made once by SDL itself, into a
// texture, so they hold exactly the pixels SDL's software renderer would turn or
// rescale again on every call, and are then drawn as plain unscaled copies.
// Tinted copies likewise: the tint applied once, then a plain blend.
#include "engine/platform/renderer_sdl_impl.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

namespace engine::platform {

namespace {

// No copy is made larger than this many pixels (16 MiB); a bigger draw keeps SDL's path.
constexpr long long kMaxCopyPixels = 4LL << 20;
// Requests and copies kept before unused ones are forgotten.
constexpr std::size_t kKeptCopies = 64;
constexpr std::size_t kKeptRequests = 1024;

/// Where a `w` x `h` picture turned `degrees` about its centre lands, from the
/// top-left corner of the unturned one, with a pixel or two to spare for
/// SDL's rounding (the spare pixels stay clear, and a clear pixel draws nothing).
SDL_Rect turnedArea(int w, int h, float degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    const double halfW = (w * c + h * s) / 2;
    const double halfH = (w * s + h * c) / 2;
    constexpr int kSpare = 2;
    const int x0 = static_cast<int>(std::floor(w / 2.0 - halfW)) - kSpare;
    const int y0 = static_cast<int>(std::floor(h / 2.0 - halfH)) - kSpare;
    const int x1 = static_cast<int>(std::ceil(w / 2.0 + halfW)) + kSpare;
    const int y1 = static_cast<int>(std::ceil(h / 2.0 + halfH)) + kSpare;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::size_t SdlRenderer::Impl::CopyKeyHash::operator()(const CopyKey& k) const {
    std::uint32_t angleBits = 0;
    std::memcpy(&angleBits, &k.angle, sizeof angleBits);
    std::size_t h = k.texture;
    for (const auto v : {k.tint, static_cast<std::uint32_t>(k.sx), static_cast<std::uint32_t>(k.sy),
                         static_cast<std::uint32_t>(k.sw), static_cast<std::uint32_t>(k.sh),
                         static_cast<std::uint32_t>(k.w), static_cast<std::uint32_t>(k.h), angleBits})
        h = h * 0x9E3779B97F4A7C15ull + v;
    return h ^ (h >> 29);
}

const SdlRenderer::Impl::FinishedCopy* SdlRenderer::Impl::finishedCopy(const CopyKey& key, SDL_Texture* source,
                                                                       const SDL_Rect* src, const SDL_FRect& dst) {
    int tw = 0;
    int th = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(source, &format, nullptr, &tw, &th) != 0) return nullptr;
    const int sw = src != nullptr ? src->w : tw;
    const int sh = src != nullptr ? src->h : th;
    // Only pictures of 8-bit channels with alpha, as every picture we draw is:
    // for those the copy is known to hold what SDL would draw.
    if (SDL_BITSPERPIXEL(format) != 32 || SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_8888 ||
        !SDL_ISPIXELFORMAT_ALPHA(format))
        return nullptr;
    const bool turned = key.angle != 0;
    if (!turned) {
        if (sw == key.w && sh == key.h) return nullptr;  // a plain copy already
        // SDL rescales only the visible part of a draw that a clip cuts inside the
        // output, which can differ by a shade from the whole rescaled and then cut.
        // (The clip the draw will be drawn with: the frame's draws are kept.)
        const PixelRect d{static_cast<int>(dst.x), static_cast<int>(dst.y), key.w, key.h};
        const bool inOutput = d.x >= 0 && d.y >= 0 && d.x + d.w <= outputW && d.y + d.h <= outputH;
        if (inOutput && d.intersect(clip) != d) return nullptr;
    }
    if (auto it = finished.find(key); it != finished.end()) {
        it->second.lastFrame = frame;
        return it->second.texture != nullptr ? &it->second : nullptr;
    }
    std::uint64_t& asked = finishAsked[key];
    const bool settled = asked + 1 >= frame;
    asked = frame;
    if (!settled) return nullptr;

    FinishedCopy& copy = finished[key];
    copy.lastFrame = frame;
    copy.area = turned ? turnedArea(key.w, key.h, key.angle) : SDL_Rect{0, 0, key.w, key.h};
    if (static_cast<long long>(copy.area.w) * copy.area.h > kMaxCopyPixels) return nullptr;
    // In the pixel format of SDL's own rescaled or turned picture, so that the
    // copy is blended by the same blitter, with the same rounding: SDL rescales
    // in the texture's format, turns a whole texture drawn at its own size as it
    // is, and anything else from a rescaled ARGB picture.
    const bool asItIs = !turned || (src == nullptr && tw == key.w && th == key.h);
    SDL_Texture* made = SDL_CreateTexture(renderer, asItIs ? format : Uint32{SDL_PIXELFORMAT_ARGB8888},
                                          SDL_TEXTUREACCESS_TARGET, copy.area.w, copy.area.h);
    if (made == nullptr) return nullptr;
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(source, &mode);
    {
        const DrawingInto drawing(renderer, made, true);
        if (!drawing.ok()) {
            SDL_DestroyTexture(made);
            return nullptr;
        }
        // Unblended and untinted, so the copy holds the turned or rescaled pixels
        // themselves, alpha and all; the tint and the blend come when it is drawn.
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        const SDL_FRect into{static_cast<float>(-copy.area.x), static_cast<float>(-copy.area.y),
                             static_cast<float>(key.w), static_cast<float>(key.h)};
        if (turned) SDL_RenderCopyExF(renderer, source, src, &into, key.angle, nullptr, SDL_FLIP_NONE);
        else SDL_RenderCopyF(renderer, source, src, &into);
        SDL_SetTextureBlendMode(source, mode);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(made, mode);
    copy.texture = made;
    copy.serial = nextSerial++;
    copy.opacity = opacityOf(renderer, made);
    ++stats.copiesFinished;
    return &copy;
}

void SdlRenderer::Impl::dropFinished(TextureHandle h) {
    std::erase_if(finishAsked, [h](const auto& e) { return e.first.texture == h; });
    for (auto it = finished.begin(); it != finished.end();) {
        if (it->first.texture == h) {
            if (it->second.texture != nullptr) destroyLater(it->second.texture);
            it = finished.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::Impl::sweepFinished() {
    if (finished.size() > kKeptCopies) {
        for (auto it = finished.begin(); it != finished.end();) {
            if (it->second.lastFrame + 3 < frame) {
                if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
                it = finished.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (finishAsked.size() > kKeptRequests)
        std::erase_if(finishAsked, [this](const auto& e) { return e.second + 1 < frame; });
}

void SdlRenderer::Impl::keepIdleCopiesWithinBudget() {
    const auto idle = [this](std::uint64_t lastFrame) { return lastFrame + 1 < frame; };
    const auto tintedBytes = [](const TintedCopy& t) {
        return static_cast<long long>(t.opacity.width) * t.opacity.height * 4;
    };
    const auto finishedBytes = [](const FinishedCopy& f) {
        return f.texture != nullptr ? static_cast<long long>(f.area.w) * f.area.h * 4 : 0LL;
    };
    long long held = 0;
    for (const auto& [key, t] : tinted)
        if (idle(t.lastFrame)) held += tintedBytes(t);
    for (const auto& [key, f] : finished)
        if (idle(f.lastFrame)) held += finishedBytes(f);
    const long long budget = static_cast<long long>(outputW) * outputH / 2;  // an eighth of 4 bytes a pixel
    while (held > budget) {
        // The oldest idle copy of either kind.
        auto t = tinted.end();
        for (auto it = tinted.begin(); it != tinted.end(); ++it)
            if (idle(it->second.lastFrame) && (t == tinted.end() || it->second.lastFrame < t->second.lastFrame)) t = it;
        auto f = finished.end();
        for (auto it = finished.begin(); it != finished.end(); ++it)
            if (idle(it->second.lastFrame) && it->second.texture != nullptr &&
                (f == finished.end() || it->second.lastFrame < f->second.lastFrame))
                f = it;
        if (t == tinted.end() && f == finished.end()) break;
        if (f == finished.end() || (t != tinted.end() && t->second.lastFrame <= f->second.lastFrame)) {
            held -= tintedBytes(t->second);
            destroyLater(t->second.texture);
            tinted.erase(t);
        } else {
            held -= finishedBytes(f->second);
            destroyLater(f->second.texture);
            finished.erase(f);
        }
    }
}

const SdlRenderer::Impl::TintedCopy* SdlRenderer::Impl::tintedCopy(TextureHandle h, const Slot& source,
                                                                   SDL_Color tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return nullptr;
    const std::uint64_t key = (std::uint64_t{h} << 32) | (std::uint64_t{tint.r} << 24) | (std::uint64_t{tint.g} << 16) |
                              (std::uint64_t{tint.b} << 8) | tint.a;
    if (auto it = tinted.find(key); it != tinted.end()) {
        it->second.lastFrame = frame;
        return &it->second;
    }
    // Settled once asked for in two frames running: a picture drawn in several
    // pieces asks several times a frame, and a fading one every frame anew.
    Asked& asked = tintAsked[key];
    if (asked.last + 1 < frame) asked.first = frame;
    asked.last = frame;
    if (asked.first == frame) return nullptr;
    const int w = source.opacity.width;
    const int h2 = source.opacity.height;
    if (w <= 0 || h2 <= 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h2);
    if (copy == nullptr) return nullptr;
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(source.texture, &mode);
    {
        const DrawingInto into(renderer, copy, true);
        if (!into.ok()) {
            SDL_DestroyTexture(copy);
            return nullptr;
        }
        // Copied unblended with the tint, so colour and alpha both carry it.
        SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(source.texture, tint.a);
        SDL_RenderCopy(renderer, source.texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(source.texture, mode);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(copy, mode);
    // An opaque tint keeps the opaque texels opaque.
    const Opacity opacity = tint.a == 255 ? source.opacity : Opacity{w, h2, {}};
    return &(tinted[key] = {copy, frame, opacity, nextSerial++});
}

}  // namespace engine::platform
