// The frame's draws, kept until it is complete and then drawn where the picture
// changed. A draw's pixels depend only on the pixels under it and on what the
// draw is, so a cell of the output that sees the same draws in the same order as
// in the frame before already shows them: only the other cells are drawn again,
// each draw clipped to them. A scaled or turned copy is sampled differently when
// SDL clips it, so such a draw is never cut: once it touches a changed cell all
// of it is drawn again, with the clip it was given.
//
// A pixel under the opaque core of a later plain copy (a panel, a button, the
// maze's picture) shows that copy whatever was drawn before it, so earlier draws
// leave such parts out (cut draws only): the same picture, less blending.
#include "engine/platform/renderer_sdl_impl.hpp"

#include "engine/base/byte_hash.hpp"

#include <cmath>
#include <cstring>

namespace engine::platform {

namespace {

/// A hash of a draw's parts, in order.
class Hash {
public:
    template <typename T>
    Hash& add(const T& value) {
        bytes_.add(value);
        return *this;
    }
    Hash& addRect(const PixelRect& r) { return add(r.x).add(r.y).add(r.w).add(r.h); }
    [[nodiscard]] std::uint64_t value() const { return bytes_.value(); }

private:
    ByteHash bytes_;
};

/// The whole pixels a float box can reach, with a pixel to spare on each side.
PixelRect around(float x0, float y0, float x1, float y1) {
    const int l = static_cast<int>(std::floor(x0)) - 1;
    const int t = static_cast<int>(std::floor(y0)) - 1;
    const int r = static_cast<int>(std::ceil(x1)) + 1;
    const int b = static_cast<int>(std::ceil(y1)) + 1;
    return {l, t, r - l, b - t};
}

PixelRect boundsOf(const FrameCommand& c, const std::vector<SDL_Vertex>& vertices) {
    using Kind = FrameCommand::Kind;
    const SDL_FRect& d = c.destination;
    if (c.kind == Kind::Geometry) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (std::uint32_t i = 0; i < c.vertexCount; ++i) {
            const SDL_FPoint p = vertices[c.firstVertex + i].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return around(x0, y0, x1, y1);
    }
    if (c.angle != 0) {
        // Turned about the centre: the circle through the corners holds it.
        const float r = std::sqrt(d.w * d.w + d.h * d.h) / 2;
        const float cx = d.x + d.w / 2;
        const float cy = d.y + d.h / 2;
        return around(cx - r, cy - r, cx + r, cy + r);
    }
    return around(d.x, d.y, d.x + d.w, d.y + d.h);
}

std::uint64_t hashOf(const FrameCommand& c, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    Hash h;
    h.add(c.kind).add(c.serial).add(c.hasSource).add(c.destination.x).add(c.destination.y);
    h.add(c.destination.w).add(c.destination.h).add(c.color.r).add(c.color.g).add(c.color.b).add(c.color.a);
    h.add(c.angle).addRect(c.clip);
    if (c.hasSource) h.add(c.source.x).add(c.source.y).add(c.source.w).add(c.source.h);
    for (std::uint32_t i = 0; i < c.vertexCount; ++i) {
        const SDL_Vertex& v = vertices[c.firstVertex + i];
        h.add(v.position.x).add(v.position.y).add(v.tex_coord.x).add(v.tex_coord.y);
        h.add(v.color.r).add(v.color.g).add(v.color.b).add(v.color.a);
    }
    for (std::uint32_t i = 0; i < c.indexCount; ++i) h.add(indices[c.firstIndex + i]);
    return h.value();
}

/// Whether `inner` lies inside `outer` (an empty `outer` holds nothing).
bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return outer.w > 0 && outer.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

/// The pixels a plain copy (unscaled, unturned, untinted alpha) overwrites
/// whole with opaque texels: all of it when the part copied is opaque, else
/// where the texture's opaque core lands; empty for any other draw.
PixelRect coverOf(const FrameCommand& c) {
    if (c.kind != FrameCommand::Kind::Copy || c.uncut || c.angle != 0 || c.color.a != 255) return {};
    const SDL_FRect& d = c.destination;
    if (d.x != std::floor(d.x) || d.y != std::floor(d.y) || d.w != std::floor(d.w) || d.h != std::floor(d.h)) return {};
    const PixelRect all{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    if (c.hasSource ? inside(c.source, c.opacity.core) : c.opacity.whole()) return all.intersect(c.clip);
    if (c.hasSource || c.opacity.core.w <= 0 || c.opacity.core.h <= 0) return {};
    const SDL_Rect& k = c.opacity.core;
    return PixelRect{all.x + k.x, all.y + k.y, k.w, k.h}.intersect(c.clip);
}

/// `r` less `hole`, as up to four rectangles appended to `out`.
void subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    const PixelRect h = r.intersect(hole);
    if (h.empty()) {
        out.push_back(r);
        return;
    }
    const PixelRect parts[4] = {
        {r.x, r.y, r.w, h.y - r.y},                      // above
        {r.x, h.y + h.h, r.w, r.y + r.h - (h.y + h.h)},  // below
        {r.x, h.y, h.x - r.x, h.h},                      // left
        {h.x + h.w, h.y, r.x + r.w - (h.x + h.w), h.h},  // right
    };
    for (const PixelRect& p : parts)
        if (!p.empty()) out.push_back(p);
}

/// Every pixel a draw can change: a fill on whole pixels exactly, else its bounds.
PixelRect reachOf(const FrameCommand& c) {
    const SDL_FRect& d = c.destination;
    if (c.kind == FrameCommand::Kind::Fill && d.x == std::floor(d.x) && d.y == std::floor(d.y) &&
        d.w == std::floor(d.w) && d.h == std::floor(d.h))
        return PixelRect{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)}
            .intersect(c.clip);
    return c.bounds;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return !outer.empty() && inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

/// Which draws a later plain opaque copy overwrites whole (the cleared canvas
/// under a painted maze): they are left out, the picture is the same. Only
/// large copies are looked at, so this costs a few comparisons per draw.
std::vector<char> overwrittenDraws(const std::vector<FrameCommand>& commands, int outputW, int outputH) {
    std::vector<char> hidden;
    const long large = static_cast<long>(outputW) * outputH / 8;
    for (std::size_t j = commands.size(); j-- > 0;) {
        const PixelRect cover = coverOf(commands[j]);
        if (cover.empty() || static_cast<long>(cover.w) * cover.h < large) continue;
        if (hidden.empty()) hidden.assign(commands.size(), 0);
        for (std::size_t i = 0; i < j; ++i)
            if (!hidden[i] && contains(cover, reachOf(commands[i]))) hidden[i] = 1;
    }
    return hidden;
}

}  // namespace

void SdlRenderer::Impl::submit(Command c) {
    using Kind = Command::Kind;
    c.clip = clip;
    if (c.kind == Kind::Copy) {
        const float sw = c.hasSource ? static_cast<float>(c.source.w) : static_cast<float>(c.opacity.width);
        const float sh = c.hasSource ? static_cast<float>(c.source.h) : static_cast<float>(c.opacity.height);
        c.uncut = c.angle != 0 || c.destination.w != sw || c.destination.h != sh;
    } else if (c.kind == Kind::Geometry) {
        c.uncut = true;
    }
    c.bounds = boundsOf(c, vertices).intersect(c.clip);
    if (!frameOpen || flushed) {
        // Outside the kept frame (a draw after the screenshot, a test's own):
        // drawn at once, and the next frame is drawn whole.
        execute(c, c.clip);
        damage.invalidate();
        if (commands.empty()) {
            vertices.clear();
            indices.clear();
        }
        return;
    }
    if (keepsPicture) damage.add(c.bounds, hashOf(c, vertices, indices));
    commands.push_back(c);
}

void SdlRenderer::Impl::flushFrame() {
    if (!frameOpen || flushed) return;
    flushed = true;
    const std::vector<char> hidden = overwrittenDraws(commands, outputW, outputH);
    // The opaque cores worth cutting around: a few per frame.
    covers.clear();
    constexpr long kSmallestCover = 64 * 64;
    for (std::size_t j = 0; j < commands.size(); ++j) {
        const PixelRect k = coverOf(commands[j]);
        if (!k.empty() && static_cast<long>(k.w) * k.h >= kSmallestCover) covers.push_back({j, k});
    }
    const auto shown = [&hidden](std::size_t i) { return hidden.empty() || hidden[i] == 0; };
    bool all = !keepsPicture || damage.allDirty();
    if (!all && damage.findDirty()) {
        // Draws redrawn whole take their cells along, which may reach more such draws.
        bool grew = true;
        for (int pass = 0; grew && pass < 16; ++pass) {
            grew = false;
            for (const Command& c : commands)
                if (c.uncut) grew = damage.spread(c.bounds) || grew;
        }
        // Past about half of the output, one pass over everything costs less.
        all = grew || damage.dirtyShare() > 0.5f;
        if (!all) {
            const std::vector<PixelRect> rects = damage.dirtyRects();
            for (std::size_t i = 0; i < commands.size(); ++i) {
                const Command& c = commands[i];
                if (!shown(i)) continue;
                if (c.uncut) {
                    if (damage.touches(c.bounds)) execute(c, c.clip);
                    continue;
                }
                for (const PixelRect& r : rects)
                    if (!c.bounds.intersect(r).empty()) executeUncovered(i, c.clip.intersect(r));
            }
        }
    }
    if (all)
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (shown(i)) {
                if (commands[i].uncut) execute(commands[i], commands[i].clip);
                else executeUncovered(i, commands[i].clip);
            }
    if (keepsPicture) damage.commit();
    else damage.invalidate();
    commands.clear();
    vertices.clear();
    indices.clear();
    for (SDL_Texture* t : doomed) SDL_DestroyTexture(t);
    doomed.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
}

void SdlRenderer::Impl::executeUncovered(std::size_t i, const PixelRect& within) {
    const Command& c = commands[i];
    pieces.clear();
    const PixelRect area = within.intersect(c.bounds);
    if (area.empty()) return;
    pieces.push_back(area);
    // A handful of pieces at most: past that the rest is drawn as it is.
    constexpr std::size_t kMostPieces = 16;
    for (const Cover& k : covers) {
        if (k.index <= i || pieces.size() > kMostPieces) continue;
        bool cuts = false;
        for (const PixelRect& p : pieces) cuts = cuts || !p.intersect(k.rect).empty();
        if (!cuts) continue;
        cut.clear();
        for (const PixelRect& p : pieces) subtract(p, k.rect, cut);
        pieces.swap(cut);
        if (pieces.empty()) return;
    }
    for (const PixelRect& p : pieces) execute(c, p);
}

void SdlRenderer::Impl::execute(const Command& c, const PixelRect& within) {
    if (within.empty()) return;
    const SDL_Rect r{within.x, within.y, within.w, within.h};
    SDL_RenderSetClipRect(renderer, &r);
    switch (c.kind) {
        case Command::Kind::Fill:
            if (c.color.a != 255 && blendFill(c, within)) break;
            SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            // An opaque fill needs no blending: the same pixels, many times faster.
            if (c.color.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRectF(renderer, &c.destination);
            if (c.color.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            break;
        case Command::Kind::Copy:
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            if (!c.uncut && !c.hasSource && c.color.a == 255 && c.opacity.core.w > 0) {
                copyOpaqueApart(c.texture, c.opacity, c.destination);
            } else if (!c.uncut && c.hasSource && c.color.a == 255 && inside(c.source, c.opacity.core)) {
                // A part of the opaque core (a painted picture's view) is copied,
                // not blended: the same pixels.
                SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
                SDL_RenderCopyF(renderer, c.texture, &c.source, &c.destination);
                SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            } else if (c.angle == 0) {
                SDL_RenderCopyF(renderer, c.texture, c.hasSource ? &c.source : nullptr, &c.destination);
            } else {
                SDL_RenderCopyExF(renderer, c.texture, c.hasSource ? &c.source : nullptr, &c.destination, c.angle,
                                  nullptr, SDL_FLIP_NONE);
            }
            break;
        case Command::Kind::Geometry:
            if (c.texture != nullptr) {
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
            }
            SDL_RenderGeometry(renderer, c.texture, vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                               indices.data() + c.firstIndex, static_cast<int>(c.indexCount));
            break;
    }
}

}  // namespace engine::platform
