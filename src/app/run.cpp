#include "app/run.hpp"

#include "app/modules.hpp"
#include "engine/dump.hpp"
#include "engine/engine.hpp"
#include "engine/platform/paths.hpp"

#include <cstdio>
#include <filesystem>

#ifndef MAZEBAGS_DATA_DIR
#define MAZEBAGS_DATA_DIR "."
#endif

namespace app {

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;

std::string dataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    return MAZEBAGS_DATA_DIR;
}
}  // namespace

int run(const Options& options) {
    engine::Engine engine;
    if (!options.logFile.empty() && !engine.log.openFile(options.logFile)) {
        std::fprintf(stderr, "mazebags: cannot write the log file %s\n", options.logFile.c_str());
        return 2;
    }
    if (options.seed) engine.random.setSeed(*options.seed);

    const std::string prefsFile = options.prefsFile.empty() ? engine::platform::defaultPrefsFile() : options.prefsFile;
    if (!prefsFile.empty()) engine.prefs.open(prefsFile);
    for (const auto& [key, value] : options.setInts) engine.prefs.setInt(key, value);
    for (const auto& [key, value] : options.setStrings) engine.prefs.setString(key, value);
    engine.prefs.commit();

    registerAllComponents(engine.registry);
    const std::string data = dataDir(options);
    if (!engine.loadSceneTable(data + "/scenes")) {
        std::fprintf(stderr, "mazebags: no scene table in %s/scenes\n", data.c_str());
        return 2;
    }
    std::vector<engine::LoadError> errors;
    if (!engine.loadSceneNow(options.scene, &errors)) {
        std::fprintf(stderr, "mazebags: cannot start at scene %d\n", options.scene);
        for (const auto& e : errors) std::fprintf(stderr, "  %s\n", e.text().c_str());
        return 2;
    }

    const std::int64_t frames = options.frames.value_or(1);
    for (std::int64_t i = 0; i < frames && !engine.quitRequested(); ++i) engine.runFrame(kHeadlessFrame);

    engine.flushPrefs();
    if (!options.dumpStateFile.empty() && !engine::writeStateDump(engine, options.dumpStateFile)) {
        std::fprintf(stderr, "mazebags: cannot write %s\n", options.dumpStateFile.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
