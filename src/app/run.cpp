#include "app/run.hpp"

#include "app/modules.hpp"
#include "core/precious_keys.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/base/data_file.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/dump.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/platform/audio_out.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/frame_loop.hpp"
#include "engine/platform/pad_mappings.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_system.hpp"
#include "engine/script/script.hpp"
#include "sdk/games/simulated_game_services.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace app {

namespace {
// Headless time counts frames, not the clock: 60 frames are one game second however fast the
// machine is.
constexpr float kHeadlessFrame = 1.0f / 60.0f;
/// The longest frame the game steps at once (a stall or a debugger break).
constexpr double kMaxFrame = 0.1;

std::string dataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    return engine::platform::gameDataFolder();
}

/// The fallback fonts a data folder carries (fonts/*.ttf, .ttc, .otf, in name order):
/// a build that cannot count on the system's CJK font (the web's) ships one, or a
/// subset of one, there. Optional: the desktop finds Debian's.
std::vector<std::string> dataFallbackFonts(const std::string& data) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/fonts", ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file(ec) && (ext == ".ttf" || ext == ".ttc" || ext == ".otf"))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// With no script named it succeeds and leaves the actions empty. On failure it has already printed
// the reason, so the caller just exits.
bool readScript(const Options& o, std::vector<engine::script::ScriptAction>& actions) {
    if (o.scriptFile.empty()) return true;
    std::string text;
    std::string problem;
    if (!engine::readTextFile(o.scriptFile, text, &problem)) {
        std::fprintf(stderr, "mazebags: cannot read the script %s: it %s\n", o.scriptFile.c_str(), problem.c_str());
        return false;
    }
    std::string error;
    // Console lines name component types: check them against the game's own before anything opens.
    engine::Registry registry;
    // This registry lives only for the check; the engine's own is filled later, once the engine
    // exists.
    registerAllComponents(registry);
    // The check runs only on a script that parsed, so the error text belongs to whichever step
    // failed.
    if (!engine::script::parseScript(text, actions, error, scriptVerbs()) ||
        !engine::script::checkScript(actions, registry, error)) {
        std::fprintf(stderr, "mazebags: %s: %s\n", o.scriptFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

/// Mappings for pads SDL does not know, from the optional gamecontrollerdb.txt
/// files beside the data and in the per-user data folder.
void addPadMappings(engine::Log& log, const std::string& data) {
    const engine::platform::PadMappingFiles files = engine::platform::padMappingFiles(data);
    for (const std::string& file : {files.besideData, files.perUser}) {
        std::string error;
        const int added = engine::platform::addPadMappings(file, error);
        if (added < 0) log.warning("PADS: cannot read the pad mappings " + file + ": " + error);
        else if (added > 0) log.line("PADS: " + std::to_string(added) + " pad mappings from " + file);
    }
}

/// Sound for a game that started without: in a browser, at the player's first
/// touch or key (`held` until then); else once SDL reports a device added (one
/// plugged in, a sound server started). The device is opened and played through.
bool startLateSound(engine::Engine& engine, engine::platform::AudioOut& audio, bool& held) {
    std::string error;
    if (held) {
        if (engine::platform::AudioOut::heldUntilPlayerActs()) return false;
        held = false;
        if (!audio.open(error)) {
            engine.log().warning("AUDIO: " + error + "; playing without sound");
            return false;
        }
        engine.installed<engine::audio::AudioSystem>().attach(&audio);
        engine.log().line("AUDIO: playing with sound from the player's first touch or key");
        return true;
    }
    if (!audio.deviceAppeared() || !audio.open(error)) return false;
    engine.installed<engine::audio::AudioSystem>().attach(&audio);
    engine.log().line("AUDIO: a sound device appeared; playing with sound");
    return true;
}

/// A window started from the desktop has no terminal to read: its whole log is
/// kept in the per-user state folder, the last run's only. Quietly without one.
void keepLogInStateFolder(engine::Log& log) {
    const std::string file = engine::platform::defaultLogFile();
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    log.openFile(file);
}

/// Earlier versions kept their pictures beside the save; the cache folder holds
/// them now, so the old copy (only a cache) goes rather than lie there unused.
void forgetFormerPictureCache() {
    const std::string former = engine::platform::formerPictureCacheFolder();
    std::error_code ec;
    if (former.empty() || !std::filesystem::is_directory(former, ec)) return;
    std::filesystem::remove_all(former, ec);
    std::filesystem::remove(std::filesystem::path(former).parent_path(), ec);  // cache/, if now empty
}

// Decides whether a headless run needs a window at all: for a final screenshot, for drawing each
// frame, or for a screenshot action inside the script.
bool wantsPictures(const Options& o, const std::vector<engine::script::ScriptAction>& actions) {
    if (!o.screenshotFile.empty() || o.drawEveryFrame) return true;
    return std::any_of(actions.begin(), actions.end(),
                       [](const auto& a) { return a.kind == engine::script::ScriptAction::Kind::Screenshot; });
}
}  // namespace

int run(const Options& options) {
    std::vector<engine::script::ScriptAction> actions;
    if (!readScript(options, actions)) return 2;

    // The window, its renderer and events, and the audio device outlive the
    // engine: objects release their textures and voices as the engine goes.
    engine::platform::Video video;
    engine::platform::AudioOut audio;
    engine::Engine engine;
    if (!options.logFile.empty() && !engine.log().openFile(options.logFile)) {
        std::fprintf(stderr, "mazebags: cannot write the log file %s\n", options.logFile.c_str());
        return 2;
    }
    engine.log().setTerminalLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (options.logFile.empty() && !options.headless) keepLogInStateFolder(engine.log());
    // Every launch plays a new match unless --seed asks for a known one; the line
    // names the seed, so any run can be played again.
    const std::uint64_t seed = options.seed.value_or(engine::Random::entropySeed());
    engine.random().setSeed(seed);
    engine.log().line("RANDOM: seed " + std::to_string(seed) + (options.seed ? "" : " (replay with --seed)"));

    const std::string prefsFile = options.prefsFile.empty() ? engine::platform::defaultPrefsFile() : options.prefsFile;
    engine.prefs().setPreciousKeys(core::keys::isPrecious);
    if (!prefsFile.empty()) engine.prefs().open(prefsFile);
    engine.prefs().setAfterCommit(engine::platform::afterSaveCommit());
    for (const auto& [key, value] : options.setInts) engine.prefs().setInt(key, value);
    for (const auto& [key, value] : options.setStrings) engine.prefs().setString(key, value);
    engine.prefs().commit();

    // Drawing: always in a window; headless only when a picture is wanted.
    const bool windowed = !options.headless;
    bool drawing = false;
    if (windowed || wantsPictures(options, actions)) {
        engine::platform::WindowOptions w;
        w.headless = options.headless;
        w.width = options.windowWidth;
        w.height = options.windowHeight;
        w.fullscreen = options.fullscreen;
        w.appId = "org.mazebags.MazeBags";  // the launcher entry's name (dist/)
        w.iconFile = dataDir(options) + "/assets/Icon/mazebags.svg";
        w.fallbackFontFiles = dataFallbackFonts(dataDir(options));
        w.pictureCacheFolder = engine::platform::defaultPictureCacheFolder();
        // Lines reach it only while the engine draws, never once it is gone.
        w.logLine = [&engine](const std::string& line) { engine.log().warning(line); };
        w.rendererVerdictFile = engine::platform::defaultRendererVerdictFile();
        forgetFormerPictureCache();
        std::string error;
        drawing = video.open(w, error);
        if (drawing) engine.log().line("RENDER: drawing with " + video.renderer().rendererName());
        if (drawing) addPadMappings(engine.log(), dataDir(options));
        if (!drawing) {
            if (windowed) {
                std::fprintf(stderr, "mazebags: %s\n", error.c_str());
                return 1;
            }
            engine.log().warning("RENDER: " + error);
        }
    }
    bool sound = false;
    // A browser plays nothing before the player's first touch: the device opens then.
    bool soundHeld = windowed && engine::platform::AudioOut::heldUntilPlayerActs();
    if (windowed && !soundHeld) {
        std::string error;
        sound = audio.open(error);
        if (!sound) engine.log().warning("AUDIO: " + error + "; playing without sound");
    }

    registerAllComponents(engine.registry());
    const std::string data = dataDir(options);
    SystemOptions systems;
    // A data folder of scenes alone (a test's) draws with the game's own sprites.
    std::error_code ec;
    if (std::filesystem::is_directory(data + "/assets", ec)) systems.assetsFolder = data + "/assets";
    systems.dataFolder = data;
    systems.offline = options.offline;
    systems.renderer = drawing ? &video.renderer() : nullptr;
    systems.events = drawing ? &video.events() : nullptr;
    systems.drawEveryFrame = drawing && (windowed || options.drawEveryFrame);
    systems.audio = sound ? &audio : nullptr;
    systems.launchBrowser = windowed;
    systems.script = std::move(actions);
    installSystems(engine, systems);
    if (options.signedIn)
        if (auto* games = sdk::games::SimulatedGameServices::find(engine)) games->startSignedIn();
    if (options.clockUnixSeconds)
        engine.installed<engine::platform::Device>().setClock(
            std::make_unique<engine::platform::FixedClock>(*options.clockUnixSeconds, options.clockUtcOffsetSeconds));
    auto& player = engine.installed<engine::script::ScriptPlayer>();
    auto& render = engine.installed<engine::render::RenderSystem>();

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

    bool ok = true;
    if (options.headless) {
        // Without --frames a script runs to its last action.
        const std::int64_t frames = options.frames.value_or(std::max<std::int64_t>(1, player.framesNeeded()));
        for (std::int64_t i = 0; i < frames && !engine.quitRequested(); ++i) {
            if (i + 1 == frames && !options.screenshotFile.empty()) render.requestScreenshot(options.screenshotFile);
            engine.runFrame(kHeadlessFrame);
            ok = player.afterFrame() && ok;
        }
        if (engine.quitRequested() && !options.screenshotFile.empty() && drawing) {
            render.requestScreenshot(options.screenshotFile);
            render.drawNow();
        }
        if (player.framesNeeded() > frames)
            engine.log().warning("SCRIPT: the run ended at frame " + std::to_string(frames) +
                                 " before the script's last action");
    } else {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        engine::platform::runFrames(
            [&] {
                const auto now = Clock::now();
                const double dt = std::min(kMaxFrame, std::chrono::duration<double>(now - last).count());
                last = now;
                // Before the frame: the touch that lets sound play is heard.
                if (!sound) sound = startLateSound(engine, audio, soundHeld);
                engine.runFrame(static_cast<float>(dt));
                ok = player.afterFrame() && ok;
                return !engine.quitRequested();
            },
            drawing ? &video.renderer() : nullptr);
        if (!options.screenshotFile.empty()) {
            render.requestScreenshot(options.screenshotFile);
            render.drawNow();
        }
    }

    engine.flushPrefs();
    if (!render.screenshotErrors().empty()) {
        for (const auto& e : render.screenshotErrors()) std::fprintf(stderr, "mazebags: screenshot %s\n", e.c_str());
        ok = false;
    }
    if (!options.dumpStateFile.empty() && !engine::writeStateDump(engine, options.dumpStateFile)) {
        std::fprintf(stderr, "mazebags: cannot write %s\n", options.dumpStateFile.c_str());
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace app
