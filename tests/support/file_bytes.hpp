// A file's whole contents as bytes, and a file made to hold exactly some bytes:
// what the tests that damage files on disk (saves, kept pictures) read and write.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

/// Everything in `path` ("" when it cannot be read).
inline std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// `path` holding exactly `bytes`, made or cut to their length.
inline void replaceBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testing_support
