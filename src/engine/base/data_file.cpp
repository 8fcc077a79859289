/*
 * Loads text and JSON under fixed limits, reporting failure as false plus a message.
 * readTextFile() assigns its output only on success, whereas parseJson() may leave a discarded
 * value in its output when parsing fails.
 */
#include "engine/base/data_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace engine {

bool readTextFile(const std::string& path, std::string& out, std::string* problem, std::size_t limit) {
    auto fail = [&](const std::string& why) {
        if (problem != nullptr) *problem = why;
        return false;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
    // Checked before opening, since opening a named pipe for reading can block until a writer
    // appears.
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    const auto tooLarge = [&] { return fail("is larger than the limit of " + std::to_string(limit) + " bytes"); };
    if (static_cast<std::size_t>(st.st_size) > limit) return tooLarge();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    // Read to the end rather than trusting the size: a file may grow while read.
    std::string text;
    // The spare byte lets an unchanged file finish in one pass: 10 bytes read into a buffer of 11
    // is a short read, which ends the loop.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        used += std::fread(text.data() + used, 1, text.size() - used, in.get());
        if (used < text.size()) break;
        if (used > limit) return tooLarge();
        // Capping at limit + 1 leaves just enough room to detect an excess. With a limit of 100, a
        // buffer of 61 grows to 101, and filling that proves the file too large.
        text.resize(std::min(limit + 1, text.size() * 2));
    }
    if (std::ferror(in.get())) return fail("cannot be read");
    text.resize(used);
    out = std::move(text);
    return true;
}

bool parseJson(std::string_view text, nlohmann::json& out, std::string& problem) {
    // One pass over the text first: the parser itself copes with any depth, but the
    // code that copies and walks the document afterwards recurses.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                problem = "arrays and objects nested deeper than the limit of " + std::to_string(kMaxJsonDepth);
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Stray closers can take the depth below zero; the parser then rejects the text.
            --depth;
        }
    }
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    return true;
}

}  // namespace engine
