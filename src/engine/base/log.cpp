/*
 * Sends each message to memory, then to standard error if its level passes, then to the file if
 * one is open.
 */
#include "engine/base/log.hpp"

namespace engine {

Log::~Log() {
    if (file_ != nullptr) std::fclose(file_);
}

void Log::write(LogLevel level, std::string_view text) {
    // Keep a bounded history: a soak run must not grow without end.
    constexpr std::size_t kKeep = 4096;
    // At 4096 lines the oldest 2048 go at once, so contains() and lines() see recent history only.
    if (lines_.size() >= kKeep) lines_.erase(lines_.begin(), lines_.begin() + kKeep / 2);
    lines_.emplace_back(text);
    if (echo_ && level >= terminalLevel_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    if (file_ != nullptr) {
        std::fprintf(file_, "%.*s\n", static_cast<int>(text.size()), text.data());
        // Flushed per line, so a crash does not lose buffered lines.
        std::fflush(file_);
    }
}

bool Log::openFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    // The old file is closed only once the new one is open; a failed open keeps it in use.
    if (file_ != nullptr) std::fclose(file_);
    file_ = f;
    return true;
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
