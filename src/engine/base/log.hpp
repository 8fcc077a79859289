// The diagnostic log: one line per message, exactly as the game writes it, to
// standard error and optionally to a file. Never shown to the player. Each line
// has a level: the file (and the lines kept in memory) take every line, while the
// terminal shows only warnings and errors unless asked for everything, so a
// player starting the game from a terminal sees only what went wrong.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Writes one line. Module-tagged engine lines look like "PREFS: ...".
    void line(std::string_view text) { write(LogLevel::Info, text); }
    /// Something went wrong that the game carries on without (a save it cannot
    /// keep, a scene it cannot load, no sound).
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// Also write every later line to `path`. Returns false when it cannot be opened.
    bool openFile(const std::string& path);
    /// Silence standard error (tests keep the lines in memory only).
    void setEcho(bool echo) { echo_ = echo; }
    /// The least level standard error shows (default: warnings and errors).
    void setTerminalLevel(LogLevel level) { terminalLevel_ = level; }

    /// Lines written so far in this run, for tests and the state dump.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    /// Whether any line so far contains `fragment`.
    [[nodiscard]] bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::FILE* file_ = nullptr;
    bool echo_ = true;
    LogLevel terminalLevel_ = LogLevel::Warning;
    std::vector<std::string> lines_;
};

}  // namespace engine
