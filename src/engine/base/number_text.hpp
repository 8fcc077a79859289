// Floating-point numbers as text and back: the shortest text that reads back as the
// same number, and a reader that takes a whole text or nothing (no blanks, no '+').
// std::to_chars and std::from_chars do this where the standard library has them for
// floating point; libc++ 13 (the web build's) has them for integers only.
#pragma once

#include <string>
#include <string_view>

namespace engine {

[[nodiscard]] std::string shortestText(float value);
[[nodiscard]] std::string shortestText(double value);

/// True when the whole of `text` is a decimal number ("1.5", "-2", ".5", "3e2"; no
/// blanks, '+', hexadecimal, "inf" or "nan"); `out` is left alone otherwise.
bool parseWholeFloat(std::string_view text, float& out);

/// The same without std::to_chars / std::from_chars for floating point: what the
/// functions above use where the standard library lacks them (built everywhere, so
/// that the tests hold it up against the standard library's).
namespace portable {
[[nodiscard]] std::string shortestText(float value);
[[nodiscard]] std::string shortestText(double value);
bool parseWholeFloat(std::string_view text, float& out);
}  // namespace portable

}  // namespace engine
