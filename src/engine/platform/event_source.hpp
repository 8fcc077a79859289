// The input side of the platform seam: what the player does (keys, pointers and
// fingers, the mouse wheel, gamepads, typed and composed text) and what happens
// to the window (focus, minimising, quitting), as plain events in canvas units.
// The input router pulls them once a frame; the UI turns text input on and off.
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"
#include "engine/platform/canvas.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

/// A gamepad's controls as the game uses them. A direction is held while the d-pad
/// or the left stick (past its dead zone) points that way.
enum class PadButton { Up, Down, Left, Right, A, B, Start };

/// Gamepads kept open at once: the first steers player 1, the second player 2.
inline constexpr int kMaxPads = 2;

/// What the platform reports; pointer positions are in canvas units.
struct PlatformEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,        ///< the mouse wheel, `wheel` notches at the mouse's `position`
        TextInput,    ///< committed text (after the IME, if any)
        TextEditing,  ///< the IME's composition in progress
        FocusLost,
        FocusGained,
        Minimised,
        Restored,
        PadAdded,
        PadRemoved,  ///< a gamepad took, or gave up, slot `pad`
        PadDown,
        PadUp,  ///< `padButton` of the pad in slot `pad`
        Quit,
    };
    Type type = Type::Quit;
    Key key = Key::Count;  ///< keys the engine does not name arrive as Key::Count
    bool repeat = false;
    /// The mouse is kMousePointer; each finger has its own id.
    std::int64_t pointer = 0;
    Vec2 position;
    float wheel = 0;  ///< Wheel: notches turned, positive away from the player
    std::string text;
    int pad = -1;  ///< Pad events: the pad's slot, 0 or 1
    PadButton padButton = PadButton::A;
};

inline constexpr std::int64_t kMousePointer = -1;

/// Where events come from. The SDL one (Video) reads SDL's queue; a test or
/// another platform may put its own behind the same calls.
class EventSource {
public:
    virtual ~EventSource() = default;

    /// Appends what happened since the last call. F11 and Alt+Enter toggle
    /// fullscreen here (they are still reported as keys). Touches arrive once, as
    /// fingers, never a second time as a mouse click. Gamepads (SDL's game
    /// controllers) are opened as they are plugged in, up to kMaxPads, each in the
    /// lowest free slot; a pad plugged in beyond that is left alone until a slot frees.
    virtual void pollEvents(std::vector<PlatformEvent>& out) = 0;
    /// How many gamepads are open now.
    [[nodiscard]] virtual int padCount() const = 0;
    /// Keyboard text input with the IME, placed near `area` (canvas units).
    virtual void startTextInput(const RectF& area) = 0;
    virtual void stopTextInput() = 0;
};

}  // namespace engine::platform
