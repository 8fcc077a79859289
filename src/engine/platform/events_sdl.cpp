// Events from SDL: keys by position, pointers and fingers in canvas units,
// text input and composition, focus, minimising and quitting.
#include "engine/platform/events_sdl.hpp"

#include "engine/platform/renderer_sdl_impl.hpp"

#include <optional>

namespace engine::platform {

namespace {

// Maps physical positions, not letters, so movement keys stay in place on any keyboard layout. The
// ranges rely on Key listing A to Z and Num1 to Num9 in SDL's order: SDL_SCANCODE_C is two past A
// and gives the Key two past Key::A. Zero has its own case because SDL places it after 9.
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
        // The caller turns this into Key::Count, so an unnamed key is still reported.
        default: return std::nullopt;
    }
}

}  // namespace

// SDL 2 can have text input switched on once video starts, so it is stopped here until
// startTextInput asks for it.
void SdlEvents::open() {
    openPads();
    if (window_.videoReady()) SDL_StopTextInput();
}

// Also run by the destructor; a second call is harmless because closePads clears the slots and
// padsInit_.
void SdlEvents::close() { closePads(); }

void SdlEvents::pollEvents(std::vector<PlatformEvent>& out) {
    SdlRenderer::Impl& m = renderer_.state();
    // While the renderer or video is not ready, SDL's queue is not read and `out` is left as it
    // was.
    if (!m.open || !window_.videoReady()) return;
    // Brought up to date before the positions in this batch are converted to canvas units.
    m.updateViewport();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // Game-controller events end here even when they report nothing, such as a button the game
        // does not use.
        if (padEvent(e, out)) continue;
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
            case SDL_RENDER_TARGETS_RESET:
            // The renderer lost its contents, so the stored cell hashes no longer describe the
            // output and the next frame is drawn whole. Nothing is reported to the game.
            case SDL_RENDER_DEVICE_RESET: m.damage.invalidate(); continue;
            case SDL_WINDOWEVENT:
                // The picture on the output may not be the last frame's any more.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    m.damage.invalidate();
                // Separate from the invalidation above because some events need both: SHOWN and
                // RESTORED force a full redraw and are also reported, while EXPOSED or a resize
                // only forces the redraw and leaves through `default`.
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = PlatformEvent::Type::FocusLost; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = PlatformEvent::Type::FocusGained; break;
                    // A hidden window is away as a minimised one is: a browser tab in
                    // the background, or an app behind another.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: ev.type = PlatformEvent::Type::Minimised; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: ev.type = PlatformEvent::Type::Restored; break;
                    default: continue;
                }
                out.push_back(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                // Only the first press toggles; otherwise holding F11 would flip fullscreen back
                // and forth with each key repeat. The key is still reported below.
                if (down && e.key.repeat == 0) {
                    const bool altEnter = (e.key.keysym.scancode == SDL_SCANCODE_RETURN) &&
                                          (e.key.keysym.mod & KMOD_ALT);
                    if (e.key.keysym.scancode == SDL_SCANCODE_F11 || altEnter)
                        window_.setFullscreen(!window_.fullscreen());
                }
                ev.type = down ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
                ev.key = keyFromScancode(e.key.keysym.scancode).value_or(Key::Count);
                ev.repeat = e.key.repeat != 0;
                out.push_back(ev);
                // Paste (Ctrl+V, or Cmd+V) while a field takes text: the clipboard arrives as typed text.
                if (down && e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0 &&
                    SDL_IsTextInputActive() == SDL_TRUE && SDL_HasClipboardText() == SDL_TRUE) {
                    // SDL hands over a buffer the caller must free; the text is copied into the
                    // event first. It follows the key press in `out`, so the router sees the V key
                    // before the pasted text.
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
                // SDL 2 delivers UTF-8 in a small fixed buffer, so a long commit can arrive as
                // several TextInput events, to be appended in order.
                ev.text = e.text.text;
                out.push_back(ev);
                break;
            case SDL_TEXTEDITING:
                ev.type = PlatformEvent::Type::TextEditing;
                // Only the composition's text is passed on; SDL's cursor start and length are
                // dropped.
                ev.text = e.edit.text;
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A touch also arrives as a mouse click: the finger events carry it.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // Only the left button gets this far, so a mouse press looks to the game just like
                // a finger.
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::PointerDown
                                                        : PlatformEvent::Type::PointerUp;
                ev.pointer = kMousePointer;
                ev.position = m.windowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                out.push_back(ev);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Sent whether or not a button is held, so a mouse move can come without a
                // PointerDown before it, unlike a finger's.
                ev.type = PlatformEvent::Type::PointerMove;
                ev.pointer = kMousePointer;
                ev.position = m.windowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                out.push_back(ev);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // The precise value keeps fractions of a notch, which trackpads and smooth wheels
                // send. With flipped (natural) scrolling SDL reverses the sign, so it is turned
                // back: -1.5 flipped becomes 1.5, away from the player.
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                // Purely sideways scrolling has no vertical part and is not reported.
                if (notches == 0) break;
                int mx = 0;
                int my = 0;
                // The position comes from SDL's current mouse state, in window coordinates like
                // those of the button events.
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
                // SDL gives finger positions as fractions of the window, so they are scaled by its
                // size before conversion: x 0.5 in a window 800 wide is 400. The window's own size
                // is used because it can differ from the output's pixel size on high-density
                // screens; the output size serves only when there is no window.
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

void SdlEvents::startTextInput(const RectF& area) {
    if (!window_.videoReady()) return;
    // Converts the field's canvas area to pixels and cuts it to whole numbers, as SDL takes an
    // integer rectangle.
    const SDL_FRect p = renderer_.state().toPixels(area);
    SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.w), static_cast<int>(p.h)};
    // Set before text input starts, so the IME's candidate window or the on-screen keyboard knows
    // from the beginning where the field is.
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlEvents::stopTextInput() {
    if (window_.videoReady()) SDL_StopTextInput();
}

}  // namespace engine::platform
