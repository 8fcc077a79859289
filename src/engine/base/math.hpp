// Small value types shared by every engine module.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Compares exactly, with no tolerance: results that differ by rounding are unequal, and a NaN
    // component equals nothing, itself included.
    friend bool operator==(Vec2, Vec2) = default;
    // The squares are summed as floats, so components beyond about 1e19 overflow to infinity.
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Drops z, so points at different depths can give the same Vec2.
    [[nodiscard]] Vec2 xy() const { return {x, y}; }
};

/// Four floats, each 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

// Multiply degrees by this for the radians std::sin and std::cos take: 90 becomes about 1.5708.
inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29578f;

}  // namespace engine
