// Keyboard and pointer state as the game reads it. Keys are physical positions
// (scancodes), so W A S D and I J K L sit in the same places on every layout.
// A gamepad holds the keys of the player it steers (its d-pad and stick are that
// player's W A S D or I J K L), each device on its own: a key is held while any
// device holds it, so the keyboard letting go of W leaves the pad's W held.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : unsigned char {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    F11,
    LeftAlt,
    RightAlt,
    Count
};

/// "W", "Up", "Escape"... as scripts spell them (case-insensitive); nullopt when unknown.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

/// Who holds a key: the keyboard (and scripts) or one of the two gamepads.
enum class InputSource : unsigned char { Keyboard, Pad1, Pad2 };

class Input {
public:
    [[nodiscard]] bool held(Key key) const { return key != Key::Count && held_[index(key)] != 0; }
    void setHeld(Key key, bool down, InputSource source = InputSource::Keyboard) {
        if (key == Key::Count) return;
        const auto bit = static_cast<unsigned char>(1u << static_cast<unsigned>(source));
        auto& holders = held_[index(key)];
        holders = static_cast<unsigned char>(down ? holders | bit : holders & ~bit);
    }
    /// Every key `source` holds goes up (a pad unplugged, or given to another player).
    void releaseSource(InputSource source) {
        for (std::size_t k = 0; k < held_.size(); ++k) setHeld(static_cast<Key>(k), false, source);
    }
    void releaseAll() { held_.fill(0); }

private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    std::array<unsigned char, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace engine
