// The SDL renderer: SDL's renderer for the window or the off-screen canvas,
// textures, fonts, drawing and screenshots (pictures from files are in
// renderer_sdl_images.cpp). Letterboxing is done here, not by SDL's logical size,
// so drawing and pointer mapping use one transform we own.
#include "engine/platform/renderer_sdl_impl.hpp"

#include "engine/platform/renderer_choice.hpp"

#include "engine/platform/window_sdl.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::platform {

namespace {

/// Whether `renderer` draws through an OpenGL driver that rasterises on the CPU
/// (Mesa's llvmpipe and softpipe, and the like): a desktop without a GPU.
bool onSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The six-letter prefix takes in SDL's OpenGL ES renderers as well as "opengl". Renderers of
    // other kinds have no GL driver to ask.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // The function is looked up through SDL at run time, so this code does not link to GL itself.
    // It answers for the current GL context, which is why chooseRenderer() asks right after making
    // the renderer.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    // A driver that does not give its name is taken for a GPU's, so the accelerated renderer is
    // kept.
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (std::strstr(name, software) != nullptr) return true;
    return false;
}

/// SDL's software renderer shows its frames through the window surface; left
/// to itself SDL may make that surface with GL, loading the very driver the
/// software renderer was chosen to spare (and drawing each frame twice). A
/// setting the player made is kept.
void showSoftwareFramesPlainly() {
    if (std::getenv("SDL_FRAMEBUFFER_ACCELERATION") == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The hint goes first because it has to be in place by the time the software renderer asks for the
// window's surface.
SDL_Renderer* makeSoftwareRenderer(SDL_Window* window) {
    showSoftwareFramesPlainly();
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

/// The renderer for `window`: the one SDL_RENDER_DRIVER names; else the one
/// `verdictFile` says suits this machine; else SDL's accelerated renderer,
/// unless its GL driver rasterises on the CPU, which is several times dearer
/// per frame than SDL's own software renderer (the answer is kept in
/// `verdictFile`, so only the first start loads GL to find it out). `note`
/// says why, when it is not SDL's first choice. nullptr when none can be made.
SDL_Renderer* chooseRenderer(SDL_Window* window, const std::string& verdictFile, std::string& note) {
    // SDL_GetHint also sees the environment variable of the same name. A renderer forced this way
    // skips the verdict file altogether: it is neither read nor written, so a trial with another
    // driver does not disturb the remembered answer.
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced != nullptr && *forced != 0) {
        note = " (as SDL_RENDER_DRIVER asks)";
        if (SDL_strcasecmp(forced, "software") == 0) return makeSoftwareRenderer(window);
        // The name is not passed on, since SDL reads the same hint when the index is -1. The
        // second try drops the flags, for a driver that cannot offer acceleration together with
        // vsync.
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        return r != nullptr ? r : SDL_CreateRenderer(window, -1, 0);
    }
    const char* video = SDL_GetCurrentVideoDriver();
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr) display = std::getenv("DISPLAY");
    // Both names may be null, and a std::string must not be made from a null pointer, so empty
    // text stands in.
    const std::string identity = rendererIdentity(video != nullptr ? video : "", display != nullptr ? display : "");
    // Only a Software verdict takes the short way. Accelerated and no verdict both go on below,
    // where the driver is asked again and the file written anew, so a wrong Accelerated corrects
    // itself at the next start.
    if (readRendererVerdict(verdictFile, identity) == RendererVerdict::Software) {
        note = " (the GL driver rasterises on the CPU, as found at an earlier start)";
        return makeSoftwareRenderer(window);
    }
    // Dummy and some remote displays have no accelerated renderer: fall back.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r == nullptr) r = SDL_CreateRenderer(window, -1, 0);
    if (r == nullptr) return makeSoftwareRenderer(window);
    SDL_RendererInfo info{};
    // SDL's own pick was its software renderer: there is no GL to ask about.
    if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) return r;
    const bool softwareGl = onSoftwareGl(r);
    writeRendererVerdict(verdictFile, identity, softwareGl ? RendererVerdict::Software : RendererVerdict::Accelerated);
    if (!softwareGl) return r;
    // SDL allows a window one renderer at a time, so the GL one has to go before the software one
    // can be made.
    SDL_DestroyRenderer(r);
    note = " (the GL driver rasterises on the CPU)";
    return makeSoftwareRenderer(window);
}

// No text drawn is longer than this (SDL_ttf lays a text out on the stack; a
// name fills a few dozen bytes), so a stored string cannot exhaust the stack.
constexpr std::size_t kMaxTextBytes = 1024;

// The first source that names a font wins: the caller's path, then the variable `env`, then the
// listed folders. The first two are taken as they stand, without looking for the file, so a wrong
// path shows only when Impl::font() tries to open it. Empty when nothing is found.
std::string findFont(const std::string& given, const char* env, const char* fileName) {
    if (!given.empty()) return given;
    if (const char* e = std::getenv(env); e != nullptr && *e != '\0') return e;
    const char* folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                             "/usr/local/share/fonts",           "/Library/Fonts",       "C:/Windows/Fonts"};
    for (const char* f : folders) {
        // With an error code, a folder that cannot be looked into counts as one without the font
        // instead of throwing.
        std::error_code ec;
        const std::string path = std::string(f) + "/" + fileName;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

// Returns candidates in order of preference: the caller's, those of the variable, then the usual
// system places. None is checked for existence here, so the list normally names files this machine
// does not have.
std::vector<std::string> findFallbackFonts(const std::vector<std::string>& given) {
    std::vector<std::string> files = given;
    if (const char* e = std::getenv("MAZEBAGS_FONT_FALLBACK"); e != nullptr) {
        std::string_view rest = e;
        while (!rest.empty()) {
            // Empty parts between colons are skipped. "a.ttf::b.ttf" adds a.ttf and leaves
            // ":b.ttf"; the colon at 0 adds nothing; the last round finds no colon, adds b.ttf and
            // ends the loop.
            const std::size_t colon = rest.find(':');
            if (colon != 0) files.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    // Small CJK fonts first (Droid Sans Fallback, 4 MB, covers Chinese, Japanese and
    // Korean), then the large families a desktop may have instead.
    for (const char* f :
         {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
          "/System/Library/Fonts/PingFang.ttc", "C:/Windows/Fonts/msyh.ttc"})
        files.emplace_back(f);
    return files;
}

/// At most `limit` bytes of `utf8`, cut before a character, not inside one.
std::string_view utf8Cut(std::string_view utf8, std::size_t limit) {
    if (utf8.size() <= limit) return utf8;
    // The byte at `end` is the first one left out. While it is a continuation byte the cut would
    // fall inside a character, so it moves back. With a limit of 4, "abc" followed by a two-byte
    // character has a continuation byte at 4, so the cut goes to 3 and gives "abc".
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

}  // namespace

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>()) {}
SdlRenderer::~SdlRenderer() { impl_->close(); }

void SdlRenderer::close() { impl_->close(); }

// Starts from a closed state, then sets up fonts, the picture cache, the renderer and the viewport
// in that order. A failing step fills `error` and goes through close(), which undoes whatever was
// made so far, so a later open() can start afresh.
bool SdlRenderer::open(const WindowOptions& options, const SdlWindow& window, std::string& error) {
    Impl& m = *impl_;
    m.close();
    m.options = options;
    // updateViewport() divides by both canvas sides, so neither may be 0.
    m.options.canvasWidth = std::max(1, options.canvasWidth);
    m.options.canvasHeight = std::max(1, options.canvasHeight);
    if (TTF_Init() != 0) {
        error = std::string("cannot start the text renderer: ") + TTF_GetError();
        m.close();
        return false;
    }
    // Remembered so that close() calls TTF_Quit only for a TTF_Init that worked.
    m.ttfInit = true;
    m.fontFile = findFont(options.fontFile, "MAZEBAGS_FONT", "DejaVuSans.ttf");
    m.boldFontFile = findFont(options.boldFontFile, "MAZEBAGS_FONT_BOLD", "DejaVuSans-Bold.ttf");
    m.runs.setFallbackFiles(findFallbackFonts(options.fallbackFontFiles));
    // Without a log function from the caller, the cache's warning goes to SDL's log. The line is
    // passed as an argument to "%s", so a percent sign in a folder name is not read as a format.
    m.pictures.open(
        options.pictureCacheFolder,
        options.logLine ? options.logLine : [](const std::string& line) { SDL_Log("%s", line.c_str()); });

    if (options.headless) {
        // The software renderer draws straight into this surface, so the surface has to outlive
        // it; close() frees them in that order. The window stays null in this branch, and
        // offscreen() and endFrame() go by that.
        m.offscreen = SDL_CreateRGBSurfaceWithFormat(0, m.options.canvasWidth, m.options.canvasHeight, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
        if (m.offscreen != nullptr) m.renderer = SDL_CreateSoftwareRenderer(m.offscreen);
        if (m.renderer == nullptr) {
            error = std::string("cannot make the off-screen canvas: ") + SDL_GetError();
            m.close();
            return false;
        }
    } else {
        // The window is borrowed: close() forgets the pointer and does not destroy the window.
        m.window = window.native();
        m.renderer = chooseRenderer(m.window, options.rendererVerdictFile, m.rendererNote);
        // A forced driver that cannot be made comes back as nullptr without a software attempt, so
        // that case falls back here.
        if (m.renderer == nullptr) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
        if (m.renderer == nullptr) {
            error = std::string("cannot make a renderer: ") + SDL_GetError();
            m.close();
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Asked of the renderer itself rather than of the choice made above, so it holds whichever way
    // the renderer came about, the off-screen one included.
    m.software = SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m.keepsPicture = options.redrawChangesOnly && m.software;
    m.pictureFormat = SDL_PIXELFORMAT_ARGB8888;
    if (m.software && m.window != nullptr) {
        // Pictures made by paint() take the window's own pixel format where it has 4 bytes per
        // pixel, so copying them there needs no conversion. For an unknown or smaller format
        // ARGB8888 stays.
        const Uint32 format = SDL_GetWindowPixelFormat(m.window);
        if (format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4) m.pictureFormat = format;
    }
    m.damage.invalidate();
    m.updateViewport();
    // Set last, because the drawing methods take it to mean that the renderer exists and the
    // viewport has been worked out.
    m.open = true;
    return true;
}

bool SdlRenderer::isOpen() const { return impl_->open; }

std::string SdlRenderer::rendererName() const {
    const Impl& m = *impl_;
    SDL_RendererInfo info{};
    if (m.renderer == nullptr || SDL_GetRendererInfo(m.renderer, &info) != 0) return "none";
    // The note is either empty or starts with a space, so it can be appended as it is.
    return std::string(info.name) + m.rendererNote;
}
bool SdlRenderer::offscreen() const { return impl_->window == nullptr; }

Size SdlRenderer::canvasSize() const { return {impl_->options.canvasWidth, impl_->options.canvasHeight}; }

// Measured again on each call, so a window resized since the last frame gives its new scale before
// textures are rasterised for it.
float SdlRenderer::pixelScale() const {
    impl_->updateViewport();
    return impl_->scale;
}

// Cuts the text to kMaxTextBytes, finds the font and takes one of two ways: SDL_ttf alone when the
// primary font covers the whole text, otherwise the runs, which mix in fallback fonts. Either way
// a surface comes back that is turned into a texture and handed to adopt(). A font that cannot be
// opened or a failed step gives 0, as empty text does.
TextureHandle SdlRenderer::renderText(const std::string& whole, int pixelSize, bool bold, int wrapPixels,
                                      TextAlign align) {
    Impl& m = *impl_;
    if (!m.open || whole.empty()) return 0;
    const std::string utf8(utf8Cut(whole, kMaxTextBytes));
    TTF_Font* font = m.font(bold, pixelSize);
    if (font == nullptr) return 0;
    // The alignment is kept in the font object, which is cached and shared between calls, so it
    // has to be set each time.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    // font() limits the size to 4..512 by itself; the same clamp here tells the runs the size the
    // font was really opened at. A negative wrap width counts as 0, which breaks lines only at
    // line breaks in the text.
    SDL_Surface* surface =
        TextRuns::primaryAlone(font, utf8)
            ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapPixels))
            : m.runs.render(font, bold, std::clamp(pixelSize, 4, 512), utf8, wrapPixels, align);
    if (surface == nullptr) return 0;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m.renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return 0;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++m.stats.textsRasterised;
    return m.adopt(texture);
}

// Makes the same cut and the same choice between the font alone and the runs as renderText(), so
// that the size belongs to the text that would be drawn. It gives 0 x 0 for empty text, a closed
// renderer or a missing font.
Size SdlRenderer::measureText(const std::string& whole, int pixelSize, bool bold) {
    if (!impl_->open || whole.empty()) return {};
    const std::string utf8(utf8Cut(whole, kMaxTextBytes));
    TTF_Font* font = impl_->font(bold, pixelSize);
    Size s;
    if (font == nullptr) return s;
    if (TextRuns::primaryAlone(font, utf8)) TTF_SizeUTF8(font, utf8.c_str(), &s.w, &s.h);
    else s = impl_->runs.measure(font, bold, std::clamp(pixelSize, 4, 512), utf8);
    return s;
}

TextureHandle SdlRenderer::whiteTexture() {
    Impl& m = *impl_;
    if (!m.open) return 0;
    // Made at the first call and shared from then on. Once its handle no longer leads to a
    // texture, the next call makes a new one.
    if (m.lookup(m.white) != nullptr) return m.white;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return 0;
    SDL_FillRect(s, nullptr, 0xffffffffu);
    SDL_Texture* t = SDL_CreateTextureFromSurface(m.renderer, s);
    SDL_FreeSurface(s);
    if (t != nullptr) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The opaque core is the whole 4 x 4 square, so fills from it need no blending. A texture that
    // could not be made passes through adopt() as handle 0.
    m.white = m.adopt(t, Opacity{4, 4, {0, 0, 4, 4}});
    return m.white;
}

TextureHandle SdlRenderer::compose(TextureHandle texture, const std::vector<Piece>& pieces, int width, int height) {
    Impl& m = *impl_;
    SDL_Texture* from = m.lookup(texture);
    if (!m.open || from == nullptr || width <= 0 || height <= 0 || width > 4096 || height > 4096) return 0;
    SDL_Texture* to = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (to == nullptr) return 0;
    // The source is drawn elsewhere with its own blend mode, so the mode is noted here and put
    // back once the pieces are copied.
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(from, &mode);
    {
        // The inner block ends the life of `into` before the draw state is set and the new texture
        // examined below.
        const DrawingInto into(m.renderer, to, true);
        if (!into.ok()) {
            SDL_DestroyTexture(to);
            return 0;
        }
        // Copied, not blended, so the pieces keep their own alpha; untinted.
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(from, 255, 255, 255);
        SDL_SetTextureAlphaMod(from, 255);
        for (const Piece& p : pieces) {
            const SDL_Rect s{static_cast<int>(std::lround(p.source.x)), static_cast<int>(std::lround(p.source.y)),
                             static_cast<int>(std::lround(p.source.w)), static_cast<int>(std::lround(p.source.h))};
            // Both edges are rounded and the width is their difference, so neighbours meet without
            // a gap. Pieces at 0 and 10.4, each 10.4 wide, become 0 to 10 and 10 to 21; rounding
            // the widths alone would make both 10 wide and end at 20.
            const SDL_Rect d{static_cast<int>(std::lround(p.destination.x)),
                             static_cast<int>(std::lround(p.destination.y)),
                             static_cast<int>(std::lround(p.destination.x + p.destination.w)) -
                                 static_cast<int>(std::lround(p.destination.x)),
                             static_cast<int>(std::lround(p.destination.y + p.destination.h)) -
                                 static_cast<int>(std::lround(p.destination.y))};
            // A piece that rounds to no pixels is left out; the others are still copied.
            if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) SDL_RenderCopy(m.renderer, from, &s, &d);
        }
        SDL_SetTextureBlendMode(from, mode);
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(to, SDL_BLENDMODE_BLEND);
    ++m.stats.texturesCreated;
    // The pieces may carry any alpha, so the opaque part is found from the finished texture.
    // paint() can state it outright because its background is opaque.
    return m.adopt(to, opacityOf(m.renderer, to));
}

TextureHandle SdlRenderer::paint(Color background, const std::vector<Layer>& layers, int width, int height,
                                 TextureHandle into) {
    Impl& m = *impl_;
    if (!m.open || width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
    // Painted over in place: one picture's memory, not two, while it is made again.
    const Impl::Slot* reused = m.slot(into);
    // A picture of another size cannot be painted over, so a new one is made. The handle passed in
    // is not released then and remains the caller's to destroy.
    if (reused != nullptr && (reused->opacity.width != width || reused->opacity.height != height)) reused = nullptr;
    SDL_Texture* to = reused != nullptr
                          ? reused->texture
                          : SDL_CreateTexture(m.renderer, m.pictureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (to == nullptr) return 0;
    {
        const DrawingInto drawing(m.renderer, to, false);
        if (!drawing.ok()) {
            // A reused texture still belongs to its slot, so only one made by this call is
            // destroyed.
            if (reused == nullptr) SDL_DestroyTexture(to);
            return 0;
        }
        const SDL_Color c = toSdl(background);
        // Alpha is forced to 255 whatever the background says; the full opaque core given to
        // adopt() at the end depends on it.
        SDL_SetRenderDrawColor(m.renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(m.renderer);
        for (const Layer& layer : layers) {
            SDL_Texture* t = m.lookup(layer.texture);
            // A layer whose texture is gone is skipped, and the rest of the picture is still
            // painted.
            if (t == nullptr) continue;
            // Rounded by edges as in compose(), so tiles placed side by side leave no seam.
            const int x0 = static_cast<int>(std::lround(layer.destination.x));
            const int y0 = static_cast<int>(std::lround(layer.destination.y));
            const SDL_Rect d{x0, y0, static_cast<int>(std::lround(layer.destination.x + layer.destination.w)) - x0,
                             static_cast<int>(std::lround(layer.destination.y + layer.destination.h)) - y0};
            if (d.w <= 0 || d.h <= 0) continue;
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            SDL_RenderCopy(m.renderer, t, nullptr, &d);
        }
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(to, SDL_BLENDMODE_BLEND);
    if (reused != nullptr) {
        // The handle and the texture stay the same, so without this nothing would tell a frame
        // that the pixels have changed.
        m.renew(into);
        return into;
    }
    // Opaque all over: its background is.
    return m.adopt(to, Opacity{width, height, {0, 0, width, height}});
}

void SdlRenderer::destroyTexture(TextureHandle texture) { impl_->release(texture); }

Size SdlRenderer::textureSize(TextureHandle texture) const {
    Size s;
    if (SDL_Texture* t = impl_->lookup(texture)) SDL_QueryTexture(t, nullptr, nullptr, &s.w, &s.h);
    return s;
}

// Clears what the last frame left, measures the output, ages the cached copies, and then submits
// the background as the first commands of the new frame. The draws that follow are only collected;
// flushFrame() carries them out.
void SdlRenderer::beginFrame(Color clear) {
    Impl& m = *impl_;
    if (!m.open) return;
    // A frame begun and never finished was never drawn: its draws go.
    m.commands.clear();
    m.vertices.clear();
    m.indices.clear();
    // Commands hold plain texture pointers. They were cleared just above, so textures waiting here
    // are no longer named by any of them and can go.
    for (SDL_Texture* t : m.doomed) SDL_DestroyTexture(t);
    m.doomed.clear();
    const int lastW = m.outputW;
    const int lastH = m.outputH;
    m.updateViewport();
    // After a change of size the record of what is on the output no longer fits it.
    if (m.outputW != lastW || m.outputH != lastH) m.damage.invalidate();
    m.damage.beginFrame(m.outputW, m.outputH);
    m.frameOpen = true;
    m.flushed = false;
    m.records.clear();
    ++m.frame;
    // Copies for tints no longer drawn go after a few frames once there are many
    // (a fading picture asks for a new tint every frame and never gets a copy),
    // and after a few seconds in any case: a few dozen copies of sprites drawn
    // at sizes no longer wanted would otherwise stay for the run.
    constexpr std::uint64_t kIdleTintFrames = 300;
    const bool many = m.tinted.size() > 64 || m.tintAsked.size() > 1024;
    // Walking the maps is left to one frame in 60 unless they have grown large.
    if (many || m.frame % 60 == 0) {
        for (auto it = m.tinted.begin(); it != m.tinted.end();) {
            // At frame 1020 a copy last used at 719 goes (1019 < 1020) and one used at 720 stays.
            // When there are many the wait is 3 frames: 1016 goes, 1017 stays.
            if (it->second.lastFrame + (many ? 3 : kIdleTintFrames) < m.frame) {
                SDL_DestroyTexture(it->second.texture);
                it = m.tinted.erase(it);
            } else {
                ++it;
            }
        }
        // Requests from the last frame stay, so a tint asked for in two frames running can still
        // be recognised. At frame 1020 an entry from 1018 goes and one from 1019 stays.
        std::erase_if(m.tintAsked, [&](const auto& e) { return e.second.last + 1 < m.frame; });
    }
    m.sweepFinished();
    m.keepIdleCopiesWithinBudget();
    const SDL_Color c = toSdl(clear);
    const SDL_FRect all =
        m.toPixels({0, 0, static_cast<float>(m.options.canvasWidth), static_cast<float>(m.options.canvasHeight)});
    // The whole output in the clear colour; outside a canvas of another shape the
    // letterbox bars are black. Both are opaque fills.
    m.clip = {0, 0, m.outputW, m.outputH};
    // A command whose kind is left alone is a plain fill, as in fillRect().
    Impl::Command output;
    output.destination = {0, 0, static_cast<float>(m.outputW), static_cast<float>(m.outputH)};
    output.color = {c.r, c.g, c.b, 255};
    // One fill is enough when the canvas reaches all four edges of the output; otherwise black
    // goes down first and the canvas is filled over it.
    if (all.x <= 0 && all.y <= 0 && all.x + all.w >= static_cast<float>(m.outputW) &&
        all.y + all.h >= static_cast<float>(m.outputH)) {
        m.submit(output);
    } else {
        output.color = {0, 0, 0, 255};
        m.submit(output);
        Impl::Command canvas;
        canvas.destination = all;
        canvas.color = {c.r, c.g, c.b, 255};
        m.submit(canvas);
    }
    // Must come after the fills, because the bars lie outside the canvas and this clip would cut
    // them off.
    setClip(std::nullopt);
}

// Draws nothing itself: it builds one command and submits it. On the way the texture may be
// swapped twice, first for a copy with the tint worked in, then for a finished copy already turned
// and scaled. When neither exists, the command keeps the original texture with its tint, source
// and angle.
void SdlRenderer::draw(TextureHandle texture, const RectF* src, const RectF& dst, Color tint, float angleDegrees) {
    Impl& m = *impl_;
    const Impl::Slot* slot = m.slot(texture);
    if (slot == nullptr || tint.a <= 0) return;
    const SDL_FRect d = m.toSnappedPixels(dst);
    if (d.w <= 0 || d.h <= 0) return;
    Impl::Command command;
    command.kind = Impl::Command::Kind::Copy;
    command.texture = slot->texture;
    command.serial = slot->serial;
    command.opacity = slot->opacity;
    const SDL_Color c = toSdl(tint);
    command.color = c;
    // The key holds what shapes the finished pixels: texture, size, angle, tint and source. The
    // position is not in it, so a sprite that only moves asks for the same key.
    Impl::CopyKey key{texture};
    key.w = static_cast<int>(d.w);
    key.h = static_cast<int>(d.h);
    key.angle = angleDegrees;
    // The colour is already in the copy's pixels, so the command's own becomes white; otherwise
    // the tint would be applied twice.
    if (const Impl::TintedCopy* copy = m.tintedCopy(texture, *slot, c)) {
        command.texture = copy->texture;
        command.serial = copy->serial;
        command.opacity = copy->opacity;
        command.color = {255, 255, 255, 255};
        // One byte per channel with red on top: {255, 128, 0, 255} becomes 0xFF8000FF. Without a
        // tinted copy the key keeps its default tint, and the colour stays on the command.
        key.tint = (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
    }
    SDL_Rect s{};
    if (src != nullptr) {
        // At least one source pixel each way, so a sliver that rounds to nothing still has
        // something to copy.
        s = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
             std::max(1, static_cast<int>(std::lround(src->w))), std::max(1, static_cast<int>(std::lround(src->h)))};
        key.sx = s.x;
        key.sy = s.y;
        key.sw = s.w;
        key.sh = s.h;
        command.hasSource = true;
        command.source = s;
    }
    command.destination = d;
    command.angle = angleDegrees;
    // The texture passed in may already be the tinted copy, so tint and turn can end up in a
    // single plain copy.
    if (const Impl::FinishedCopy* finished = m.finishedCopy(key, command.texture, src != nullptr ? &s : nullptr, d)) {
        // The turned or rescaled pixels made once: a plain copy where they land.
        const SDL_Rect& a = finished->area;
        command.texture = finished->texture;
        command.serial = finished->serial;
        command.opacity = finished->opacity;
        command.hasSource = false;
        // The area is relative to the corner of `d` and may begin before it, since a turned
        // picture reaches beyond its box. With `d` at (100, 50) and an area of {-7, -7, 48, 48},
        // the copy lands at (93, 43).
        command.destination = {d.x + static_cast<float>(a.x), d.y + static_cast<float>(a.y), static_cast<float>(a.w),
                               static_cast<float>(a.h)};
        command.angle = 0;
    }
    // An opaque core needs no blending, unless the tint makes it see-through.
    if (command.color.a != 255) command.opacity.core = {};
    m.submit(command);
    ++m.stats.drawCalls;
    if (m.recording) {
        // Records what was asked for, with the original handle, tint and angle, not the copies put
        // in its place. The source and destination are the rounded ones.
        DrawRecord r;
        r.texture = texture;
        r.hasSource = src != nullptr;
        if (src != nullptr) r.source = {float(s.x), float(s.y), float(s.w), float(s.h)};
        r.destination = {d.x, d.y, d.w, d.h};
        r.tint = tint;
        r.angleDegrees = angleDegrees;
        m.records.push_back(r);
    }
}

void SdlRenderer::fillRect(const RectF& dst, Color color) {
    Impl& m = *impl_;
    if (!m.open || color.a <= 0) return;
    Impl::Command command;
    command.color = toSdl(color);
    command.destination = m.toPixels(dst);
    m.submit(command);
    ++m.stats.drawCalls;
}

// Vertices and indices go to the end of arrays shared by the whole frame, and the command keeps
// the ranges. Indices are stored as given, counted from the call's own first vertex: after a call
// with 4 vertices and 6 indices, the next starts at vertex 4 and index 6 while its own indices
// still begin at 0.
void SdlRenderer::drawGeometry(TextureHandle texture, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices) {
    Impl& m = *impl_;
    if (!m.open || vertices.empty() || indices.size() < 3) return;
    Impl::Command command;
    command.kind = Impl::Command::Kind::Geometry;
    // A handle that leads to no texture leaves the command without one, and the triangles are
    // still submitted with their vertex colours.
    if (const Impl::Slot* slot = m.slot(texture)) {
        command.texture = slot->texture;
        command.serial = slot->serial;
    }
    command.firstVertex = static_cast<std::uint32_t>(m.vertices.size());
    command.vertexCount = static_cast<std::uint32_t>(vertices.size());
    for (const Vertex& vertex : vertices) {
        SDL_Vertex v{};
        // The same scale and offset as the viewport's, without rounding, so edges of shapes may
        // fall between pixels.
        v.position = {m.offsetX + vertex.position.x * m.scale, m.offsetY + vertex.position.y * m.scale};
        v.color = toSdl(vertex.color);
        v.tex_coord = {vertex.uv.x, vertex.uv.y};
        m.vertices.push_back(v);
    }
    command.firstIndex = static_cast<std::uint32_t>(m.indices.size());
    command.indexCount = static_cast<std::uint32_t>(indices.size());
    m.indices.insert(m.indices.end(), indices.begin(), indices.end());
    m.submit(command);
    ++m.stats.drawCalls;
}

// Sets the clip for the draws that come after it; nothing goes to SDL here. The area is cut to the
// canvas first and then turned into output pixels.
void SdlRenderer::setClip(const std::optional<RectF>& area) {
    Impl& m = *impl_;
    if (!m.open) return;
    // Never past the canvas: in a window of another shape the bars stay bars,
    // whatever a camera or a widget would draw beyond the edge.
    const RectF canvas{0, 0, static_cast<float>(m.options.canvasWidth), static_cast<float>(m.options.canvasHeight)};
    RectF limit = canvas;
    if (area) {
        const float x0 = std::max(area->x, canvas.x);
        const float y0 = std::max(area->y, canvas.y);
        const float x1 = std::min(area->x + area->w, canvas.x + canvas.w);
        const float y1 = std::min(area->y + area->h, canvas.y + canvas.h);
        // An area wholly outside the canvas would give a negative size; it becomes an empty clip
        // instead.
        limit = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    const SDL_FRect p = m.toPixels(limit);
    // Rounded outwards, so a pixel the area covers only in part is kept. From 10.3 to 15.7 the
    // clip starts at 10 and is 6 wide, ending at 16.
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    m.clip = {x, y, std::max(0, static_cast<int>(std::ceil(p.x + p.w)) - x),
              std::max(0, static_cast<int>(std::ceil(p.y + p.h)) - y)};
}

void SdlRenderer::endFrame() {
    Impl& m = *impl_;
    if (!m.open) return;
    m.flushFrame();
    m.frameOpen = false;
    ++m.stats.framesDrawn;
    // The frame's pixels are drawn here (an off-screen canvas is complete),
    // so a wait for the frame's moment does not hold up its drawing.
    SDL_RenderFlush(m.renderer);
    // A headless run ends here, so it does not wait for the pacing either.
    if (m.window == nullptr) return;
    if (m.presentPacing) m.presentPacing();
    SDL_RenderPresent(m.renderer);
}

void SdlRenderer::setPresentPacing(std::function<void()> wait) { impl_->presentPacing = std::move(wait); }

// Reads the canvas part of the output back into a surface, scales it to canvas size when the
// window shows it at another, and writes it to disk. Each way out frees the surfaces made so far.
bool SdlRenderer::saveScreenshot(const std::string& path, std::string& error) {
    Impl& m = *impl_;
    if (!m.open) {
        error = "no picture: the window is not open";
        return false;
    }
    // Draws are only collected until now, so without this the picture would lack those of the
    // current frame.
    m.flushFrame();
    const int cw = m.options.canvasWidth;
    const int ch = m.options.canvasHeight;
    // Starts at the letterbox offset, so the bars are not in the picture.
    SDL_Rect area{static_cast<int>(m.offsetX), static_cast<int>(m.offsetY),
                  std::max(1, static_cast<int>(std::lround(cw * m.scale))),
                  std::max(1, static_cast<int>(std::lround(ch * m.scale)))};
    // Rounding can carry the far edges past the output, so the size is trimmed to what is there.
    area.w = std::min(area.w, m.outputW - area.x);
    area.h = std::min(area.h, m.outputH - area.y);
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (read == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    if (SDL_RenderReadPixels(m.renderer, &area, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) != 0) {
        error = SDL_GetError();
        SDL_FreeSurface(read);
        return false;
    }
    SDL_Surface* out = read;
    if (area.w != cw || area.h != ch) {
        out = SDL_CreateRGBSurfaceWithFormat(0, cw, ch, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out != nullptr) SDL_BlitScaled(read, nullptr, out, nullptr);
        // The surface that was read is done with whether or not the second could be made, so it is
        // freed before that is checked.
        SDL_FreeSurface(read);
        if (out == nullptr) {
            error = SDL_GetError();
            return false;
        }
    }
    // The picture is opaque: the canvas was cleared with an opaque colour.
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
    // PNG, or an uncompressed BMP when asked for one (the start-up benchmark's
    // frames, where compressing would be most of what is timed).
    const bool bmp = path.size() >= 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".bmp") == 0;
    const int rc = bmp ? SDL_SaveBMP(out, path.c_str()) : IMG_SavePNG(out, path.c_str());
    SDL_FreeSurface(out);
    if (rc != 0) {
        error = bmp ? SDL_GetError() : IMG_GetError();
        return false;
    }
    return true;
}

const DrawStats& SdlRenderer::stats() const { return impl_->stats; }
void SdlRenderer::setRecording(bool on) { impl_->recording = on; }
const std::vector<DrawRecord>& SdlRenderer::recorded() const { return impl_->records; }
void* SdlRenderer::nativeRenderer() const {
    // What was drawn so far is on it; what its user draws is not in the damage record.
    impl_->flushFrame();
    impl_->damage.invalidate();
    return impl_->renderer;
}
void* SdlRenderer::nativeTexture(TextureHandle texture) const { return impl_->lookup(texture); }

// Takes over the texture and returns its handle. A null texture gives 0; when the slots have run
// out the texture is destroyed and 0 returned, so the caller has nothing to clean up either way.
TextureHandle SdlRenderer::Impl::adopt(SDL_Texture* texture, Opacity opacity) {
    if (texture == nullptr) return 0;
    std::uint32_t index = 0;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        // A handle stores index + 1 in its low bits, so the highest index allowed is kIndexMask -
        // 1.
        if (slots.size() >= kIndexMask) {
            SDL_DestroyTexture(texture);
            return 0;
        }
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    // Without a stated size nothing is known of the opacity: the size is asked of SDL, and the
    // core stays empty so that the texture is blended.
    if (opacity.width <= 0 || opacity.height <= 0) {
        opacity = {};
        SDL_QueryTexture(texture, nullptr, nullptr, &opacity.width, &opacity.height);
    }
    slots[index].texture = texture;
    slots[index].opacity = opacity;
    // Slots are reused, and SDL may give a new texture the address of a destroyed one; the serial
    // still tells the two apart.
    slots[index].serial = nextSerial++;
    ++stats.texturesCreated;
    // Generation above, index + 1 below. Adding one keeps the first slot's low bits from being 0,
    // so 0 is free to mean no texture.
    return ((slots[index].generation & 0xfff) << kIndexBits) | (index + 1);
}

// The upper 32 bits of the key are the texture's handle, so this finds its copies in whatever
// tint. The whole map is walked, and the copies are destroyed later because waiting commands may
// still name them.
void SdlRenderer::Impl::dropTinted(TextureHandle h) {
    for (auto it = tinted.begin(); it != tinted.end();) {
        if (static_cast<TextureHandle>(it->first >> 32) == h) {
            destroyLater(it->second.texture);
            it = tinted.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::Impl::release(TextureHandle h) {
    // An unknown handle, or one already released, leads to no texture, so releasing it again does
    // nothing.
    SDL_Texture* t = lookup(h);
    if (t == nullptr) return;
    dropTinted(h);
    dropFinished(h);
    const std::uint32_t index = (h & kIndexMask) - 1;
    // Commands of the open frame may still point to this texture, so it is only set aside here;
    // beginFrame() or close() destroys it.
    destroyLater(t);
    slots[index].texture = nullptr;
    slots[index].opacity = {};
    // The new generation keeps old handles from matching whatever takes the slot next. After 0xfff
    // it wraps to 0, which is replaced by 1.
    slots[index].generation = (slots[index].generation + 1) & 0xfff;
    if (slots[index].generation == 0) slots[index].generation = 1;
    freeSlots.push_back(index);
}

// Fits the canvas into the output by the smaller of the two ratios and centres it. A 1280 x 720
// canvas in 1920 x 1200 pixels gets min(1.5, 1.67) = 1.5, fills the width, and has offsetY (1200 -
// 1080) / 2 = 60. Without a renderer the output counts as the canvas itself, at scale 1.
void SdlRenderer::Impl::updateViewport() {
    int w = options.canvasWidth;
    int h = options.canvasHeight;
    if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &w, &h);
    outputW = w;
    outputH = h;
    const float cw = static_cast<float>(options.canvasWidth);
    const float ch = static_cast<float>(options.canvasHeight);
    // The lower bound keeps the scale above 0 for an output without size, since windowToCanvas()
    // divides by it.
    scale = std::max(0.01f, std::min(w / cw, h / ch));
    // Rounded down, so the canvas starts on a whole pixel.
    offsetX = std::floor((w - cw * scale) / 2);
    offsetY = std::floor((h - ch * scale) / 2);
}

// The inverse of the drawing transform. With a 960 x 600 window showing 1920 x 1200 pixels at
// scale 1.5 and offsetY 60, the point (480, 330) is pixel (960, 660) and canvas position (640,
// 400). Points on the bars are not clamped: they come out negative or beyond the canvas.
Vec2 SdlRenderer::Impl::windowToCanvas(float wx, float wy) const {
    // Window coordinates are points; the renderer works in pixels (high DPI).
    int ww = outputW;
    int wh = outputH;
    if (window != nullptr) SDL_GetWindowSize(window, &ww, &wh);
    const float px = ww > 0 ? wx * outputW / ww : wx;
    const float py = wh > 0 ? wy * outputH / wh : wy;
    return {(px - offsetX) / scale, (py - offsetY) / scale};
}

// Opened fonts are kept by weight and size. The pointer belongs to this cache, and a later call
// may close it, so callers use it at once and do not store it.
TTF_Font* SdlRenderer::Impl::font(bool bold, int size) {
    size = std::clamp(size, 4, 512);
    auto it = fonts.find({bold, size});
    if (it != fonts.end()) return it->second;
    // Without a bold file, bold text is drawn with the regular one.
    const std::string& file = bold && !boldFontFile.empty() ? boldFontFile : fontFile;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    if (f == nullptr && !fontWarned) {
        fontWarned = true;
        SDL_Log("TEXT: cannot open the font %s: %s", file.empty() ? "(none found)" : file.c_str(), TTF_GetError());
    }
    // The whole cache goes once it holds 49 entries, which bounds the open fonts for text drawn at
    // many sizes. The font just opened is not in the map yet, so it survives.
    if (fonts.size() > 48) {
        for (auto& [key, open] : fonts)
            if (open != nullptr) TTF_CloseFont(open);
        fonts.clear();
    }
    // A failure is kept as nullptr too, so the file is not tried again for each text until the
    // cache is emptied.
    fonts[{bold, size}] = f;
    return f;
}

// Works on a half-opened or already closed renderer, because each pointer is checked and then
// reset. The order matters: textures go before the renderer that made them, the renderer before
// the surface it draws into, and fonts before TTF_Quit.
void SdlRenderer::Impl::close() {
    commands.clear();
    frameOpen = false;
    for (SDL_Texture* t : doomed) SDL_DestroyTexture(t);
    doomed.clear();
    for (auto& [key, copy] : tinted) SDL_DestroyTexture(copy.texture);
    tinted.clear();
    tintAsked.clear();
    // A finished entry may hold no texture, hence the check.
    for (auto& [key, copy] : finished)
        if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
    finished.clear();
    finishAsked.clear();
    for (auto& s : slots)
        if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    slots.clear();
    freeSlots.clear();
    for (auto& [key, f] : fonts)
        if (f != nullptr) TTF_CloseFont(f);
    fonts.clear();
    runs.close();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    window = nullptr;
    if (offscreen != nullptr) SDL_FreeSurface(offscreen);
    offscreen = nullptr;
    if (ttfInit) TTF_Quit();
    ttfInit = false;
    open = false;
}

}  // namespace engine::platform
