/*
 * Converts between key names and Key values through one table, where a name's index is its enum
 * value. Lookup by name is a linear, case-insensitive scan, followed by two aliases.
 */
#include "engine/base/input.hpp"

#include <cctype>
#include <string>

namespace engine {

namespace {
constexpr std::string_view kNames[] = {"A",     "B",      "C",      "D",         "E",   "F",    "G",       "H",
                                       "I",     "J",      "K",      "L",         "M",   "N",    "O",       "P",
                                       "Q",     "R",      "S",      "T",         "U",   "V",    "W",       "X",
                                       "Y",     "Z",      "0",      "1",         "2",   "3",    "4",       "5",
                                       "6",     "7",      "8",      "9",         "Up",  "Down", "Left",    "Right",
                                       "Space", "Return", "Escape", "Backspace", "Tab", "F11",  "LeftAlt", "RightAlt"};
// This checks the count but not the order, so a new key must go at the same position in both
// lists: "Up" is entry 36, matching Key::Up.
static_assert(std::size(kNames) == static_cast<std::size_t>(Key::Count));

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (sameIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    // Aliases work for input only; keyName() still returns "Return" and "Escape".
    if (sameIgnoringCase(name, "Enter")) return Key::Return;
    if (sameIgnoringCase(name, "Esc")) return Key::Escape;
    return std::nullopt;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // Key::Count and anything beyond it give "?", which keyFromName() does not accept back.
    return i < std::size(kNames) ? kNames[i] : std::string_view("?");
}

}  // namespace engine
