// Pictures from files: SVG rasterised at the size it is shown (stretched to it
// when that differs from its own shape), PNG and other bitmaps as they are, each
// within a budget so that a hostile asset cannot exhaust memory. Rasterised SVGs
// are kept in the picture cache when the renderer has one, so the next start reads
// their pixels instead of rasterising them again.
#include "engine/platform/renderer_sdl_impl.hpp"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace engine::platform {

namespace {

// No picture is rasterised larger than this on a side (our sprites are drawn at
// most a few hundred pixels wide), and no picture file read is larger than this.
constexpr int kMaxPictureSide = 4096;
constexpr std::size_t kMaxPictureFileBytes = std::size_t{8} << 20;

/// Rewrites the root element of an SVG so that it rasterises at exactly `w` x `h`
/// pixels, stretched on one axis when that differs from the picture's own shape
/// (SDL_image alone keeps the aspect, and a panel drawn wide would be a small
/// square picture blurred across). `reframe`, when given, may change the view box
/// (to rasterise a part of the picture); false from it, or a root that is not
/// understood, leaves `text` as it was and returns false.
bool stretchSvg(std::string& text, int w, int h, const std::function<bool(std::string& viewBox)>& reframe = {}) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    std::string tag = text.substr(open, close - open);
    auto attribute = [&tag](const char* name, std::string& value) {
        const std::string key = std::string(" ") + name + "=";
        const std::size_t at = tag.find(key);
        if (at == std::string::npos) return false;
        const std::size_t q = at + key.size();
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return false;
        const std::size_t end = tag.find(tag[q], q + 1);
        if (end == std::string::npos) return false;
        value = tag.substr(q + 1, end - q - 1);
        tag.erase(at, end + 1 - at);
        return true;
    };
    std::string width, height, viewBox, ignored;
    const bool hasW = attribute("width", width);
    const bool hasH = attribute("height", height);
    attribute("preserveAspectRatio", ignored);
    if (!attribute("viewBox", viewBox)) {
        // Without a view box the own size says what the drawing spans.
        if (!hasW || !hasH) return false;
        for (const std::string* v : {&width, &height})
            if (v->empty() || v->find_first_not_of("0123456789.") != std::string::npos) return false;
        viewBox = "0 0 " + width + " " + height;
    }
    if (reframe && !reframe(viewBox)) return false;
    tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"" + viewBox +
           "\" preserveAspectRatio=\"none\"";
    text.replace(open, close - open, tag);
    return true;
}

bool readFile(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    out = all.str();
    return out.size() <= kMaxPictureFileBytes;
}

/// The size an SVG gives itself (its width and height in plain pixels), when it
/// gives one.
std::optional<Size> svgOwnSize(const std::string& text) {
    const std::size_t open = text.find("<svg");
    const std::size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = text.substr(open, close - open);
    auto pixels = [&tag](const char* name) -> std::optional<int> {
        const std::string key = std::string(" ") + name + "=";
        const std::size_t at = tag.find(key);
        if (at == std::string::npos || at + key.size() >= tag.size()) return std::nullopt;
        const char quote = tag[at + key.size()];
        const std::size_t begin = at + key.size() + 1;
        const std::size_t end = tag.find(quote, begin);
        if ((quote != '"' && quote != '\'') || end == std::string::npos) return std::nullopt;
        std::string value = tag.substr(begin, end - begin);
        if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
        if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789.") != std::string::npos)
            return std::nullopt;
        return static_cast<int>(std::ceil(std::atof(value.c_str())));
    };
    const auto w = pixels("width");
    const auto h = pixels("height");
    if (!w || !h) return std::nullopt;
    return Size{*w, *h};
}

/// What a kept entry of an SVG holds, in its key: the picture stretched or fitted
/// to the size asked for, or the verdict of flatColour() (one pixel: the colour,
/// or format 0 for a picture that is not flat).
enum class SvgEntry : std::uint32_t { Stretched = 1, Fitted = 2, FlatVerdict = 3 };

/// A rasterised picture, shared with the picture cache's writer until it is kept.
using Surface = std::shared_ptr<SDL_Surface>;

Surface adoptSurface(SDL_Surface* surface) {
    return {surface, [](SDL_Surface* s) {
                if (s != nullptr) SDL_FreeSurface(s);
            }};
}

/// A surface over pixels read back from the picture cache, which it then owns.
Surface surfaceOver(PicturePixels& kept) {
    std::uint8_t* bytes = kept.bytes.get();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes, kept.width, kept.height, 32, kept.width * 4, kept.format);
    if (s == nullptr) return {};
    kept.bytes.release();
    return {s, [bytes](SDL_Surface* p) {
                SDL_FreeSurface(p);
                delete[] bytes;
            }};
}

/// `text` rasterised at `w` x `h`: stretched to it when `stretch`, otherwise
/// scaled to fit it keeping its shape (its own size when both are 0).
SDL_Surface* rasteriseSvg(const std::string& text, int w, int h, bool stretch) {
    SDL_Surface* surface = nullptr;
    if (stretch) {
        std::string stretched = text;
        SDL_RWops* rw = stretchSvg(stretched, w, h)
                            ? SDL_RWFromConstMem(stretched.data(), static_cast<int>(stretched.size()))
                            : nullptr;
        if (rw != nullptr) {
            surface = IMG_LoadSVG_RW(rw);
            SDL_RWclose(rw);
        }
    }
    if (surface == nullptr) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    }
    return surface;
}

/// The 32-bit layouts with alpha a kept picture may be in.
bool keepableFormat(std::uint32_t format) {
    return format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_ARGB8888 ||
           format == SDL_PIXELFORMAT_RGBA8888 || format == SDL_PIXELFORMAT_BGRA8888;
}

PictureKey svgKey(const std::string& file, const std::string& text, int w, int h, SvgEntry entry) {
    // Another SDL_image may rasterise differently: its version is part of the key.
    static const std::uint32_t rasteriser = [] {
        const SDL_version* v = IMG_Linked_Version();
        return std::uint32_t{v->major} << 16 | std::uint32_t{v->minor} << 8 | v->patch;
    }();
    return {hashBytes(file.data(), file.size()),
            hashBytes(text.data(), text.size()),
            text.size(),
            w,
            h,
            static_cast<std::uint32_t>(entry),
            rasteriser};
}

/// rasteriseSvg() through the picture cache: the kept pixels of the same file
/// bytes and request when there are sound ones, otherwise rasterised and kept.
Surface cachedSvg(PictureCache& cache, const std::string& file, const std::string& text, int w, int h, bool stretch) {
    if (!cache.enabled()) return adoptSurface(rasteriseSvg(text, w, h, stretch));
    PictureKey key = svgKey(file, text, w, h, stretch ? SvgEntry::Stretched : SvgEntry::Fitted);
    // The sides a sound entry can have: stretched, the asked size; fitted, within it
    // (or within the picture's own size), give or take the rasteriser's rounding up.
    key.exactSize = stretch;
    const auto own = w > 0 || h > 0 ? std::optional<Size>() : svgOwnSize(text);
    key.maxWidth = w > 0 ? w + 1 : own ? own->w + 1 : 0;
    key.maxHeight = h > 0 ? h + 1 : own ? own->h + 1 : 0;
    if (PicturePixels kept; cache.read(key, kept) && keepableFormat(kept.format))
        if (Surface s = surfaceOver(kept)) return s;
    Surface s = adoptSurface(rasteriseSvg(text, w, h, stretch));
    // Surfaces that must be locked (run-length coded) are never what SDL_image makes.
    if (s == nullptr || !keepableFormat(s->format->format) || SDL_MUSTLOCK(s.get())) return s;
    PicturePixels shape;
    shape.width = s->w;
    shape.height = s->h;
    shape.format = s->format->format;
    cache.writeLater(key, shape, s, static_cast<const std::uint8_t*>(s->pixels), static_cast<std::size_t>(s->pitch));
    return s;
}

/// The one pixel value (ARGB8888) of a picture whose every pixel is the same.
std::optional<std::uint32_t> flatPixel(SDL_Surface* surface) {
    if (surface == nullptr) return std::nullopt;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return std::nullopt;
    std::optional<std::uint32_t> flat;
    if (SDL_LockSurface(argb) == 0) {
        const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
        const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(pixels);
        bool same = argb->w > 0 && argb->h > 0;
        for (int y = 0; same && y < argb->h; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * argb->pitch);
            for (int x = 0; same && x < argb->w; ++x) same = row[x] == first;
        }
        if (same) flat = first;
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return flat;
}

/// Whether an SVG, rasterised at its own size `own`, is certainly not one flat
/// colour, found from two of its pixels (the top-left one and the middle one),
/// each rasterised alone through a view box one pixel wide: far cheaper than the
/// whole picture, and enough for almost every picture that is not flat. False when
/// it cannot tell; the whole picture then says.
bool surelyNotFlat(const std::string& text, Size own) {
    auto pixelAt = [&](int x, int y) -> std::optional<std::uint32_t> {
        std::string part = text;
        const bool framed = stretchSvg(part, 1, 1, [&](std::string& viewBox) {
            double v[4];
            const char* at = viewBox.c_str();
            for (double& n : v) {
                while (*at == ' ' || *at == ',' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
                char* end = nullptr;
                n = std::strtod(at, &end);
                if (end == at) return false;
                at = end;
            }
            // Only where the own size is a plain scale of the view box do its pixels
            // fall on the same grid as the whole picture's.
            if (!(v[2] > 0 && v[3] > 0) || std::fabs(v[2] * own.h - v[3] * own.w) > 1e-6 * v[2] * own.h) return false;
            const double pw = v[2] / own.w;
            const double ph = v[3] / own.h;
            char box[128];
            std::snprintf(box, sizeof box, "%.17g %.17g %.17g %.17g", v[0] + x * pw, v[1] + y * ph, pw, ph);
            viewBox = box;
            return true;
        });
        SDL_RWops* rw = framed ? SDL_RWFromConstMem(part.data(), static_cast<int>(part.size())) : nullptr;
        if (rw == nullptr) return std::nullopt;
        SDL_Surface* one = IMG_LoadSVG_RW(rw);
        SDL_RWclose(rw);
        const std::optional<std::uint32_t> pixel = flatPixel(one);
        if (one != nullptr) SDL_FreeSurface(one);
        return pixel;
    };
    const auto corner = pixelAt(0, 0);
    const auto middle = corner ? pixelAt(own.w / 2, own.h / 2) : std::nullopt;
    if (!corner || !middle) return false;
    // Beyond what rounding in a rasteriser that meets the same edges at another
    // offset could make of one colour.
    constexpr int kTolerance = 8;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((*corner >> shift) & 0xff);
        const int b = static_cast<int>((*middle >> shift) & 0xff);
        if (std::abs(a - b) > kTolerance) return true;
    }
    return false;
}

/// A PNG or other bitmap, refused (with `error` set) when its file is too large or,
/// for a PNG, when its header declares a picture larger than the limit.
SDL_Surface* loadBitmap(const std::string& file, std::string& error) {
    std::string bytes;
    if (!readFile(file, bytes)) {
        error = "the file cannot be read or is larger than the limit of " + std::to_string(kMaxPictureFileBytes) +
                " bytes";
        return nullptr;
    }
    if (bytes.size() >= 24 && bytes.compare(1, 3, "PNG") == 0) {
        auto be32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        const std::uint32_t w = be32(16);
        const std::uint32_t h = be32(20);
        if (w > static_cast<std::uint32_t>(kMaxPictureSide) || h > static_cast<std::uint32_t>(kMaxPictureSide)) {
            error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, larger than the limit of " + std::to_string(kMaxPictureSide) + " on a side";
            return nullptr;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

Size SdlRenderer::imageSize(const std::string& file) {
    // An SVG that states its own size, or a PNG's header, says it without
    // rasterising the picture (which is most of what a first frame costs).
    std::ifstream in(file, std::ios::binary);
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    const bool svg = file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
    if (svg) {
        if (const auto own = svgOwnSize(head);
            own && own->w > 0 && own->h > 0 && own->w <= kMaxPictureSide && own->h <= kMaxPictureSide)
            return *own;
    } else if (head.size() >= 24 && head.compare(1, 3, "PNG") == 0) {
        auto be32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
            return v;
        };
        const std::uint32_t w = be32(16);
        const std::uint32_t h = be32(20);
        if (w > 0 && h > 0 && w <= static_cast<std::uint32_t>(kMaxPictureSide) &&
            h <= static_cast<std::uint32_t>(kMaxPictureSide))
            return {static_cast<int>(w), static_cast<int>(h)};
    }
    std::string error;
    const TextureHandle t = loadImage(file, 0, 0, error);
    const Size size = textureSize(t);
    destroyTexture(t);
    return size;
}

std::optional<Color> SdlRenderer::flatColour(const std::string& file) {
    // Rasterised at its own size (a flat sprite is a small square), then every
    // pixel compared with the first. For an SVG the verdict is kept, not the pixels.
    const Size own = imageSize(file);
    if (own.w <= 0 || own.h <= 0 || own.w > 256 || own.h > 256) return std::nullopt;
    auto colour = [](std::uint32_t argb) {
        return Color{static_cast<float>((argb >> 16) & 0xff) / 255.0f, static_cast<float>((argb >> 8) & 0xff) / 255.0f,
                     static_cast<float>(argb & 0xff) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
    };
    const bool svg = file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
    if (!svg) {
        std::string error;
        SDL_Surface* surface = loadBitmap(file, error);
        const std::optional<std::uint32_t> pixel = flatPixel(surface);
        if (surface != nullptr) SDL_FreeSurface(surface);
        return pixel ? std::optional(colour(*pixel)) : std::nullopt;
    }
    std::string text;
    if (!readFile(file, text)) return std::nullopt;
    PictureCache& cache = impl_->pictures;
    const PictureKey key = svgKey(file, text, own.w, own.h, SvgEntry::FlatVerdict);
    if (PicturePixels kept; cache.read(key, kept) && kept.width == 1 && kept.height == 1) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, kept.bytes.get(), sizeof pixel);
        if (kept.format == SDL_PIXELFORMAT_ARGB8888) return colour(pixel);
        if (kept.format == 0) return std::nullopt;
    }
    std::optional<std::uint32_t> pixel;
    if (!surelyNotFlat(text, own)) {
        SDL_Surface* surface = rasteriseSvg(text, own.w, own.h, false);
        if (surface == nullptr) return std::nullopt;
        pixel = flatPixel(surface);
        SDL_FreeSurface(surface);
    }
    PicturePixels verdict;
    verdict.width = verdict.height = 1;
    verdict.format = pixel ? SDL_PIXELFORMAT_ARGB8888 : 0;
    const auto value = std::make_shared<std::uint32_t>(pixel.value_or(0));
    cache.writeLater(key, verdict, value, reinterpret_cast<const std::uint8_t*>(value.get()), sizeof *value);
    return pixel ? std::optional(colour(*pixel)) : std::nullopt;
}

TextureHandle SdlRenderer::loadImage(const std::string& file, int pixelWidth, int pixelHeight, std::string& error) {
    Impl& m = *impl_;
    if (!m.open) return 0;
    Surface surface;
    const bool svg = file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
    if (svg) {
        std::string text;
        if (!readFile(file, text)) {
            error = "the file cannot be read or is larger than the limit of " + std::to_string(kMaxPictureFileBytes) +
                    " bytes";
            return 0;
        }
        int w = std::clamp(pixelWidth, 0, kMaxPictureSide);
        int h = std::clamp(pixelHeight, 0, kMaxPictureSide);
        if (w <= 0 || h <= 0) {
            // Its own size, when that is known and within the limit; otherwise the
            // largest picture of its shape that is.
            const auto own = svgOwnSize(text);
            const bool fits = own && own->w > 0 && own->h > 0 && own->w <= kMaxPictureSide && own->h <= kMaxPictureSide;
            w = fits ? 0 : kMaxPictureSide;
            h = fits ? 0 : kMaxPictureSide;
        }
        const bool stretch = w > 0 && h > 0 && pixelWidth > 0 && pixelHeight > 0;
        surface = cachedSvg(m.pictures, file, text, w, h, stretch);
    } else {
        surface = adoptSurface(loadBitmap(file, error));
        if (surface == nullptr && !error.empty()) return 0;
    }
    if (surface == nullptr) {
        error = IMG_GetError();
        return 0;
    }
    if (surface->w > kMaxPictureSide || surface->h > kMaxPictureSide) {
        error = "the picture is " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
                " pixels, larger than the limit of " + std::to_string(kMaxPictureSide) + " on a side";
        return 0;
    }
    const Opacity opacity = opacityOf(surface.get());
    // A picture opaque all over (a floor or wall tile) is kept in the renderer's
    // own ARGB format: copied unblended it is then a memory copy a row, not a
    // conversion of every pixel, and the match draws some 900 of them a frame.
    // Opaque pixels come out the same through every blitter (only the edges of
    // a turn other than by quarters are blended, with another blitter's rounding).
    SDL_Surface* converted = nullptr;
    if (opacity.whole() && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        converted = SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m.renderer, converted != nullptr ? converted : surface.get());
    if (converted != nullptr) SDL_FreeSurface(converted);
    if (texture == nullptr) {
        error = SDL_GetError();
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++m.stats.imagesRasterised;
    return m.adopt(texture, opacity);
}

}  // namespace engine::platform
