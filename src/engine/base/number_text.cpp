/*
 * Converts floating-point numbers to text and back in two ways. The portable one prints with a
 * growing number of digits until the text reads back equal; the other leaves the work to
 * std::to_chars and std::from_chars. The library's feature-test macro picks at compile time which
 * one the plain engine functions use. Both readers screen the text with decimalOnly first.
 */
#include "engine/base/number_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
/// Digits, a sign, a point and an exponent only: no blanks, leading '+', hexadecimal,
/// "inf" or "nan", which strtof takes and std::from_chars partly does.
bool decimalOnly(std::string_view text) {
    // Refusing a leading '+' also keeps text[i - 1] below in range, as no '+' can then stand at
    // index 0.
    if (text.empty() || text.front() == '+') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool exponentSign = c == '+' && (text[i - 1] == 'e' || text[i - 1] == 'E');  // "3.4e+38"
        if (std::isdigit(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '.' && c != 'e' && c != 'E' &&
            !exponentSign)
            return false;
    }
    return true;
}
}  // namespace

namespace portable {

namespace {
/// The fewest significant digits that read back as `value`.
template <class T>
std::string shortest(T value, int maxDigits) {
    char buffer[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // 0.1f stops at one digit, since "0.1" read back and narrowed equals it. NaN equals
        // nothing, so it keeps the last text tried.
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
    return buffer;
}
}  // namespace

// 9 digits tell any two floats apart and 17 any two doubles, so the loop finds a match for every
// finite value.
std::string shortestText(float value) { return shortest(value, 9); }
std::string shortestText(double value) { return shortest(value, 17); }

bool parseWholeFloat(std::string_view text, float& out) {
    if (!decimalOnly(text)) return false;
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // "1.5-2" passes the screen, but strtof stops at the '-', so the text is refused.
    if (end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {
template <class T>
std::string shortest(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}
}  // namespace

std::string shortestText(float value) { return shortest(value); }
std::string shortestText(double value) { return shortest(value); }

bool parseWholeFloat(std::string_view text, float& out) {
    if (!decimalOnly(text)) return false;
    float value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number outside float's range, such as "1e99", sets ec and is refused too.
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

#else

std::string shortestText(float value) { return portable::shortestText(value); }
std::string shortestText(double value) { return portable::shortestText(value); }
bool parseWholeFloat(std::string_view text, float& out) { return portable::parseWholeFloat(text, out); }

#endif

}  // namespace engine
