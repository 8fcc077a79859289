// The SDL side of the window seam: window or off-screen canvas, renderer,
// textures, fonts and events. Letterboxing is done here, not by SDL's logical
// size, so drawing and pointer mapping use one transform we own.
#include "engine/platform/window.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace engine::platform {

namespace {

// Budgets that keep a hostile asset or a stored string from exhausting memory or
// the stack: no picture is rasterised larger than kMaxPictureSide on a side (our
// sprites are drawn at most a few hundred pixels wide), no picture file read is
// larger than kMaxPictureFileBytes, and no text drawn is longer than kMaxTextBytes
// (SDL_ttf lays a text out on the stack; a name fills a few dozen bytes).
constexpr int kMaxPictureSide = 4096;
constexpr std::size_t kMaxPictureFileBytes = std::size_t{8} << 20;
constexpr std::size_t kMaxTextBytes = 1024;

std::optional<Key> keyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    switch (s) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_F11: return Key::F11;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return std::nullopt;
    }
}

std::string findFont(const std::string& given, const char* env, const char* fileName) {
    if (!given.empty()) return given;
    if (const char* e = std::getenv(env); e != nullptr && *e != '\0') return e;
    const char* folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                             "/usr/local/share/fonts", "/Library/Fonts", "C:/Windows/Fonts"};
    for (const char* f : folders) {
        std::error_code ec;
        const std::string path = std::string(f) + "/" + fileName;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

/// Rewrites the root element of an SVG so that it rasterises at exactly `w` x `h`
/// pixels, stretched on one axis when that differs from the picture's own shape
/// (SDL_image alone keeps the aspect, and a panel drawn wide would be a small
/// square picture blurred across). False when the root is not understood.
bool stretchSvg(std::string& text, int w, int h) {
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

/// At most `limit` bytes of `utf8`, cut before a character, not inside one.
std::string_view utf8Cut(std::string_view utf8, std::size_t limit) {
    if (utf8.size() <= limit) return utf8;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

std::vector<const Window*>& liveWindows() {
    static std::vector<const Window*> live;
    return live;
}

SDL_Color toSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

struct Window::Impl {
    WindowOptions options;
    bool open = false;
    bool videoInit = false;
    bool ttfInit = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreen = nullptr;
    bool fullscreen = false;

    // Letterbox: device pixels per canvas unit and the canvas's top-left in pixels.
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
    int outputW = 0;
    int outputH = 0;

    struct Slot {
        SDL_Texture* texture = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    TextureHandle white = 0;

    std::string fontFile;
    std::string boldFontFile;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    bool fontWarned = false;

    DrawStats stats;
    bool recording = false;
    std::vector<DrawRecord> records;

    static constexpr std::uint32_t kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

    TextureHandle adopt(SDL_Texture* texture) {
        if (texture == nullptr) return 0;
        std::uint32_t index = 0;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (slots.size() >= kIndexMask) {
                SDL_DestroyTexture(texture);
                return 0;
            }
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].texture = texture;
        ++stats.texturesCreated;
        return ((slots[index].generation & 0xfff) << kIndexBits) | (index + 1);
    }

    [[nodiscard]] SDL_Texture* lookup(TextureHandle h) const {
        if (h == 0) return nullptr;
        const std::uint32_t index = (h & kIndexMask) - 1;
        if (index >= slots.size()) return nullptr;
        const Slot& s = slots[index];
        if ((s.generation & 0xfff) != (h >> kIndexBits)) return nullptr;
        return s.texture;
    }

    void release(TextureHandle h) {
        SDL_Texture* t = lookup(h);
        if (t == nullptr) return;
        const std::uint32_t index = (h & kIndexMask) - 1;
        SDL_DestroyTexture(t);
        slots[index].texture = nullptr;
        slots[index].generation = (slots[index].generation + 1) & 0xfff;
        if (slots[index].generation == 0) slots[index].generation = 1;
        freeSlots.push_back(index);
    }

    void updateViewport() {
        int w = options.canvasWidth;
        int h = options.canvasHeight;
        if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &w, &h);
        outputW = w;
        outputH = h;
        const float cw = static_cast<float>(options.canvasWidth);
        const float ch = static_cast<float>(options.canvasHeight);
        scale = std::max(0.01f, std::min(w / cw, h / ch));
        offsetX = std::floor((w - cw * scale) / 2);
        offsetY = std::floor((h - ch * scale) / 2);
    }

    [[nodiscard]] SDL_FRect toPixels(const RectF& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }

    /// Edges on whole pixels, so neighbouring tiles meet without seams or overlaps.
    [[nodiscard]] SDL_FRect toSnappedPixels(const RectF& r) const {
        const float x0 = std::round(offsetX + r.x * scale);
        const float y0 = std::round(offsetY + r.y * scale);
        const float x1 = std::round(offsetX + (r.x + r.w) * scale);
        const float y1 = std::round(offsetY + (r.y + r.h) * scale);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    [[nodiscard]] Vec2 windowToCanvas(float wx, float wy) const {
        // Window coordinates are points; the renderer works in pixels (high DPI).
        int ww = outputW;
        int wh = outputH;
        if (window != nullptr) SDL_GetWindowSize(window, &ww, &wh);
        const float px = ww > 0 ? wx * outputW / ww : wx;
        const float py = wh > 0 ? wy * outputH / wh : wy;
        return {(px - offsetX) / scale, (py - offsetY) / scale};
    }

    TTF_Font* font(bool bold, int size) {
        size = std::clamp(size, 4, 512);
        auto it = fonts.find({bold, size});
        if (it != fonts.end()) return it->second;
        const std::string& file = bold && !boldFontFile.empty() ? boldFontFile : fontFile;
        TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
        if (f == nullptr && !fontWarned) {
            fontWarned = true;
            SDL_Log("TEXT: cannot open the font %s: %s", file.empty() ? "(none found)" : file.c_str(), TTF_GetError());
        }
        if (fonts.size() > 48) {
            for (auto& [key, open] : fonts)
                if (open != nullptr) TTF_CloseFont(open);
            fonts.clear();
        }
        fonts[{bold, size}] = f;
        return f;
    }

    void close() {
        for (auto& s : slots)
            if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
        slots.clear();
        freeSlots.clear();
        for (auto& [key, f] : fonts)
            if (f != nullptr) TTF_CloseFont(f);
        fonts.clear();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
        if (offscreen != nullptr) SDL_FreeSurface(offscreen);
        offscreen = nullptr;
        if (ttfInit) TTF_Quit();
        ttfInit = false;
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit = false;
        open = false;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) { liveWindows().push_back(this); }
Window::~Window() {
    impl_->close();
    std::erase(liveWindows(), this);
}

bool Window::alive(const Window* window) {
    if (window == nullptr) return false;
    const auto& live = liveWindows();
    return std::find(live.begin(), live.end(), window) != live.end();
}

bool Window::open(const WindowOptions& options, std::string& error) {
    Impl& m = *impl_;
    m.close();
    m.options = options;
    m.options.canvasWidth = std::max(1, options.canvasWidth);
    m.options.canvasHeight = std::max(1, options.canvasHeight);
    if (options.headless && std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    m.videoInit = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!m.videoInit && !options.headless) {
        error = std::string("cannot start the video: ") + SDL_GetError();
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start the text renderer: ") + TTF_GetError();
        m.close();
        return false;
    }
    m.ttfInit = true;
    m.fontFile = findFont(options.fontFile, "MAZEBAGS_FONT", "DejaVuSans.ttf");
    m.boldFontFile = findFont(options.boldFontFile, "MAZEBAGS_FONT_BOLD", "DejaVuSans-Bold.ttf");

    if (options.headless) {
        m.offscreen = SDL_CreateRGBSurfaceWithFormat(0, m.options.canvasWidth, m.options.canvasHeight, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
        if (m.offscreen != nullptr) m.renderer = SDL_CreateSoftwareRenderer(m.offscreen);
        if (m.renderer == nullptr) {
            error = std::string("cannot make the off-screen canvas: ") + SDL_GetError();
            m.close();
            return false;
        }
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                    options.height, flags);
        if (m.window == nullptr) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            m.close();
            return false;
        }
        m.fullscreen = options.fullscreen;
        SDL_SetWindowMinimumSize(m.window, 180, 320);
        // Dummy and some remote displays have no accelerated renderer: fall back.
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (m.renderer == nullptr) m.renderer = SDL_CreateRenderer(m.window, -1, 0);
        if (m.renderer == nullptr) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
        if (m.renderer == nullptr) {
            error = std::string("cannot make a renderer: ") + SDL_GetError();
            m.close();
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    if (m.videoInit) SDL_StopTextInput();
    m.updateViewport();
    m.open = true;
    return true;
}

bool Window::isOpen() const { return impl_->open; }
bool Window::headless() const { return impl_->window == nullptr; }

Size Window::canvasSize() const { return {impl_->options.canvasWidth, impl_->options.canvasHeight}; }

float Window::pixelScale() const {
    impl_->updateViewport();
    return impl_->scale;
}

void Window::pollEvents(std::vector<PlatformEvent>& out) {
    Impl& m = *impl_;
    if (!m.open || !m.videoInit) return;
    m.updateViewport();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        PlatformEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = PlatformEvent::Type::Quit;
                out.push_back(ev);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                ev.type = PlatformEvent::Type::Minimised;
                out.push_back(ev);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                ev.type = PlatformEvent::Type::Restored;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = PlatformEvent::Type::FocusLost; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = PlatformEvent::Type::FocusGained; break;
                    case SDL_WINDOWEVENT_MINIMIZED: ev.type = PlatformEvent::Type::Minimised; break;
                    case SDL_WINDOWEVENT_RESTORED: ev.type = PlatformEvent::Type::Restored; break;
                    default: continue;
                }
                out.push_back(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.repeat == 0) {
                    const bool altEnter = (e.key.keysym.scancode == SDL_SCANCODE_RETURN) && (e.key.keysym.mod & KMOD_ALT);
                    if (e.key.keysym.scancode == SDL_SCANCODE_F11 || altEnter) setFullscreen(!m.fullscreen);
                }
                ev.type = down ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
                ev.key = keyFromScancode(e.key.keysym.scancode).value_or(Key::Count);
                ev.repeat = e.key.repeat != 0;
                out.push_back(ev);
                // Paste (Ctrl+V, or Cmd+V) while a field takes text: the clipboard arrives as typed text.
                if (down && e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0 &&
                    SDL_IsTextInputActive() == SDL_TRUE && SDL_HasClipboardText() == SDL_TRUE) {
                    if (char* clip = SDL_GetClipboardText()) {
                        PlatformEvent paste;
                        paste.type = PlatformEvent::Type::TextInput;
                        paste.text = clip;
                        SDL_free(clip);
                        out.push_back(paste);
                    }
                }
                break;
            }
            case SDL_TEXTINPUT:
                ev.type = PlatformEvent::Type::TextInput;
                ev.text = e.text.text;
                out.push_back(ev);
                break;
            case SDL_TEXTEDITING:
                ev.type = PlatformEvent::Type::TextEditing;
                ev.text = e.edit.text;
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A touch also arrives as a mouse click: the finger events carry it.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::PointerDown : PlatformEvent::Type::PointerUp;
                ev.pointer = kMousePointer;
                ev.position = m.windowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                out.push_back(ev);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                ev.type = PlatformEvent::Type::PointerMove;
                ev.pointer = kMousePointer;
                ev.position = m.windowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                out.push_back(ev);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches == 0) break;
                int mx = 0;
                int my = 0;
                SDL_GetMouseState(&mx, &my);
                ev.type = PlatformEvent::Type::Wheel;
                ev.pointer = kMousePointer;
                ev.position = m.windowToCanvas(static_cast<float>(mx), static_cast<float>(my));
                ev.wheel = notches;
                out.push_back(ev);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                ev.type = e.type == SDL_FINGERDOWN ? PlatformEvent::Type::PointerDown
                          : e.type == SDL_FINGERUP ? PlatformEvent::Type::PointerUp
                                                   : PlatformEvent::Type::PointerMove;
                // Finger ids are never negative in practice; keep them clear of the mouse.
                ev.pointer = static_cast<std::int64_t>(e.tfinger.fingerId & 0x3fffffffffffffff);
                int ww = m.outputW;
                int wh = m.outputH;
                if (m.window != nullptr) SDL_GetWindowSize(m.window, &ww, &wh);
                ev.position = m.windowToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
                out.push_back(ev);
                break;
            }
            default: break;
        }
    }
}

void Window::setFullscreen(bool on) {
    Impl& m = *impl_;
    if (m.window == nullptr || on == m.fullscreen) return;
    if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m.fullscreen = on;
}

bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::startTextInput(const RectF& area) {
    if (!impl_->videoInit) return;
    const SDL_FRect p = impl_->toPixels(area);
    SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.w), static_cast<int>(p.h)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void Window::stopTextInput() {
    if (impl_->videoInit) SDL_StopTextInput();
}

TextureHandle Window::loadImage(const std::string& file, int pixelWidth, int pixelHeight, std::string& error) {
    Impl& m = *impl_;
    if (!m.open) return 0;
    SDL_Surface* surface = nullptr;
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
        std::string stretched = text;
        if (w > 0 && h > 0 && pixelWidth > 0 && pixelHeight > 0 && stretchSvg(stretched, w, h)) {
            if (SDL_RWops* rw = SDL_RWFromConstMem(stretched.data(), static_cast<int>(stretched.size()))) {
                surface = IMG_LoadSVG_RW(rw);
                SDL_RWclose(rw);
            }
        }
        if (surface == nullptr) {
            // Scaled to fit w x h, keeping its shape (its own size when both are 0).
            if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
                surface = IMG_LoadSizedSVG_RW(rw, w, h);
                SDL_RWclose(rw);
            }
        }
    } else {
        surface = loadBitmap(file, error);
        if (surface == nullptr && !error.empty()) return 0;
    }
    if (surface == nullptr) {
        error = IMG_GetError();
        return 0;
    }
    if (surface->w > kMaxPictureSide || surface->h > kMaxPictureSide) {
        error = "the picture is " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
                " pixels, larger than the limit of " + std::to_string(kMaxPictureSide) + " on a side";
        SDL_FreeSurface(surface);
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m.renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        error = SDL_GetError();
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++m.stats.imagesRasterised;
    return m.adopt(texture);
}

TextureHandle Window::renderText(const std::string& whole, int pixelSize, bool bold, int wrapPixels, TextAlign align) {
    Impl& m = *impl_;
    if (!m.open || whole.empty()) return 0;
    const std::string utf8(utf8Cut(whole, kMaxTextBytes));
    TTF_Font* font = m.font(bold, pixelSize);
    if (font == nullptr) return 0;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapPixels));
    if (surface == nullptr) return 0;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m.renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return 0;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++m.stats.textsRasterised;
    return m.adopt(texture);
}

Size Window::measureText(const std::string& whole, int pixelSize, bool bold) {
    if (!impl_->open || whole.empty()) return {};
    const std::string utf8(utf8Cut(whole, kMaxTextBytes));
    TTF_Font* font = impl_->font(bold, pixelSize);
    Size s;
    if (font != nullptr) TTF_SizeUTF8(font, utf8.c_str(), &s.w, &s.h);
    return s;
}

TextureHandle Window::whiteTexture() {
    Impl& m = *impl_;
    if (!m.open) return 0;
    if (m.lookup(m.white) != nullptr) return m.white;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return 0;
    SDL_FillRect(s, nullptr, 0xffffffffu);
    SDL_Texture* t = SDL_CreateTextureFromSurface(m.renderer, s);
    SDL_FreeSurface(s);
    if (t != nullptr) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    m.white = m.adopt(t);
    return m.white;
}

void Window::destroyTexture(TextureHandle texture) { impl_->release(texture); }

Size Window::textureSize(TextureHandle texture) const {
    Size s;
    if (SDL_Texture* t = impl_->lookup(texture)) SDL_QueryTexture(t, nullptr, nullptr, &s.w, &s.h);
    return s;
}

void Window::beginFrame(Color clear) {
    Impl& m = *impl_;
    if (!m.open) return;
    m.updateViewport();
    m.records.clear();
    SDL_RenderSetClipRect(m.renderer, nullptr);
    const SDL_Color c = toSdl(clear);
    const SDL_FRect all = m.toPixels({0, 0, static_cast<float>(m.options.canvasWidth),
                                      static_cast<float>(m.options.canvasHeight)});
    // A canvas that covers the whole output (headless, or a window of its aspect)
    // needs one clear; otherwise the letterbox bars are black around it.
    if (all.x <= 0 && all.y <= 0 && all.x + all.w >= static_cast<float>(m.outputW) &&
        all.y + all.h >= static_cast<float>(m.outputH)) {
        SDL_SetRenderDrawColor(m.renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(m.renderer);
    } else {
        SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
        SDL_RenderClear(m.renderer);
        SDL_SetRenderDrawColor(m.renderer, c.r, c.g, c.b, 255);
        SDL_RenderFillRectF(m.renderer, &all);
    }
    setClip(std::nullopt);
}

void Window::draw(TextureHandle texture, const RectF* src, const RectF& dst, Color tint, float angleDegrees) {
    Impl& m = *impl_;
    SDL_Texture* t = m.lookup(texture);
    if (t == nullptr || tint.a <= 0) return;
    const SDL_Color c = toSdl(tint);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    const SDL_FRect d = m.toSnappedPixels(dst);
    if (d.w <= 0 || d.h <= 0) return;
    SDL_Rect s{};
    if (src != nullptr) {
        s = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
             std::max(1, static_cast<int>(std::lround(src->w))), std::max(1, static_cast<int>(std::lround(src->h)))};
    }
    if (angleDegrees == 0) SDL_RenderCopyF(m.renderer, t, src != nullptr ? &s : nullptr, &d);
    else SDL_RenderCopyExF(m.renderer, t, src != nullptr ? &s : nullptr, &d, angleDegrees, nullptr, SDL_FLIP_NONE);
    ++m.stats.drawCalls;
    if (m.recording) {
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

void Window::fillRect(const RectF& dst, Color color) {
    Impl& m = *impl_;
    if (!m.open || color.a <= 0) return;
    const SDL_Color c = toSdl(color);
    SDL_SetRenderDrawColor(m.renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect d = m.toPixels(dst);
    SDL_RenderFillRectF(m.renderer, &d);
    ++m.stats.drawCalls;
}

void Window::drawGeometry(TextureHandle texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    Impl& m = *impl_;
    if (!m.open || vertices.empty() || indices.size() < 3) return;
    SDL_Texture* t = m.lookup(texture);
    std::vector<SDL_Vertex> v(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        v[i].position = {m.offsetX + vertices[i].position.x * m.scale, m.offsetY + vertices[i].position.y * m.scale};
        v[i].color = toSdl(vertices[i].color);
        v[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
    }
    if (t != nullptr) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_RenderGeometry(m.renderer, t, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++m.stats.drawCalls;
}

void Window::setClip(const std::optional<RectF>& area) {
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
        limit = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    const SDL_FRect p = m.toPixels(limit);
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    SDL_Rect r{x, y, std::max(0, static_cast<int>(std::ceil(p.x + p.w)) - x),
               std::max(0, static_cast<int>(std::ceil(p.y + p.h)) - y)};
    SDL_RenderSetClipRect(m.renderer, &r);
}

void Window::endFrame() {
    Impl& m = *impl_;
    if (!m.open) return;
    ++m.stats.framesDrawn;
    if (m.window != nullptr) SDL_RenderPresent(m.renderer);
    else SDL_RenderFlush(m.renderer);  // an off-screen canvas is complete here
}

bool Window::saveScreenshot(const std::string& path, std::string& error) {
    Impl& m = *impl_;
    if (!m.open) {
        error = "no picture: the window is not open";
        return false;
    }
    const int cw = m.options.canvasWidth;
    const int ch = m.options.canvasHeight;
    SDL_Rect area{static_cast<int>(m.offsetX), static_cast<int>(m.offsetY),
                  std::max(1, static_cast<int>(std::lround(cw * m.scale))),
                  std::max(1, static_cast<int>(std::lround(ch * m.scale)))};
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

const DrawStats& Window::stats() const { return impl_->stats; }
void Window::setRecording(bool on) { impl_->recording = on; }
const std::vector<DrawRecord>& Window::recorded() const { return impl_->records; }
void* Window::nativeRenderer() const { return impl_->renderer; }
void* Window::nativeTexture(TextureHandle texture) const { return impl_->lookup(texture); }

}  // namespace engine::platform
