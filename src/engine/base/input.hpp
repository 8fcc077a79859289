// Keyboard and pointer state as the game reads it. Keys are physical positions
// (scancodes), so W A S D and I J K L sit in the same places on every layout.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : unsigned char {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Return, Escape, Backspace, Tab, F11, LeftAlt, RightAlt,
    Count
};

/// "W", "Up", "Escape"... as scripts spell them (case-insensitive); nullopt when unknown.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

class Input {
public:
    [[nodiscard]] bool held(Key key) const { return held_[static_cast<std::size_t>(key)]; }
    void setHeld(Key key, bool down) { held_[static_cast<std::size_t>(key)] = down; }
    void releaseAll() { held_.fill(false); }

private:
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace engine
