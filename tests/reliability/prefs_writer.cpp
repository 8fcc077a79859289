// The durability test's child process: an engine that plays frames until it is
// killed. Frame k writes reliability::frameValues(k) through the preference store
// and the engine commits them at the end of the frame; only then is "k\n" written
// to standard output, so every number the parent reads names a frame that ended.
// It continues from whatever frame the save already holds.
//
//   mazebags_prefs_writer FILE
#include "reliability/frame_values.hpp"

#include "engine/objects/engine.hpp"

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mazebags_prefs_writer FILE\n", stderr);
        return 2;
    }
    engine::Engine e;
    if (!e.prefs().open(argv[1]) || !e.prefs().setAsidePath().empty()) return 3;  // the test reports it
    int k = e.prefs().getInt("frame", 0);
    // A bound in case nobody kills us.
    for (int frames = 0; frames < 1000000; ++frames) {
        ++k;
        reliability::writeFrame(e.prefs(), k);
        e.runFrame(1.0f / 60.0f);
        if (e.prefs().dirty()) return 4;  // the commit failed; the log line says why
        const std::string line = std::to_string(k) + "\n";
        // Shorter than PIPE_BUF, so the parent never sees half a line.
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 0;
    }
    return 0;
}
