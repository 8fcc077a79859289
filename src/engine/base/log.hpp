// The diagnostic log: one line per message, exactly as the game writes it, to
// standard error and optionally to a file. Never shown to the player.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Writes one line. Module-tagged engine lines look like "PREFS: ...".
    void line(std::string_view text);

    /// Also write every later line to `path`. Returns false when it cannot be opened.
    bool openFile(const std::string& path);
    /// Silence standard error (tests keep the lines in memory only).
    void setEcho(bool echo) { echo_ = echo; }

    /// Lines written so far in this run, for tests and the state dump.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    /// Whether any line so far contains `fragment`.
    [[nodiscard]] bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::FILE* file_ = nullptr;
    bool echo_ = true;
    std::vector<std::string> lines_;
};

}  // namespace engine
