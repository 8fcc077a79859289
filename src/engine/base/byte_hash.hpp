// A 64-bit FNV-1a hash fed value by value, for telling whether what decides a
// picture changed since it was made (a frame's draws, a painted layer's tiles).
// Not for anything that must resist a chosen input.
#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

class ByteHash {
public:
    /// Adds the bytes of a plain value (no pointers followed).
    template <typename T>
    ByteHash& add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 0x100000001b3ull;
        return *this;
    }
    [[nodiscard]] std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
