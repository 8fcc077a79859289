/*
 * Assembles the game on top of the engine: it fills a registry with component types, then adds the
 * systems to an engine and connects them to the devices and folders of one run. Callers register
 * the components first, install the systems next, and load a scene last. The engine takes
 * ownership of the systems, while the renderer, event source and audio device in the options are
 * borrowed and must outlive it.
 */
#include "app/modules.hpp"

#include "core/language.hpp"
#include "core/pad_steering.hpp"
#include "core/register.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/event_source.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/presentation/input_router.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/register.hpp"
#include "menus/home_register.hpp"
#include "menus/setup_register.hpp"
#include "sdk/ads/simulated_ads.hpp"
#include "sdk/games/simulated_game_services.hpp"
#include "sdk/review/review_service.hpp"
#include "sdk/script_verbs.hpp"
#include "sdk/services_core.hpp"
#include "services/register.hpp"
#include "services/service_settings.hpp"
#include "shop/register.hpp"

#include <memory>
#include <string>

namespace app {

// Needs no engine, just a registry. A script is checked against a temporary one filled here before
// the game opens anything, so the check and the run know the same component types.
void registerAllComponents(engine::Registry& registry) {
    // One line per module, engine modules first, then the game's.
    engine::registerPresentationComponents(registry);
    engine::registerPhysicsComponents(registry);
    engine::registerNavComponents(registry);
    core::registerCoreComponents(registry);
    services::registerServicesComponents(registry);
    match::registerMatchComponents(registry);
    menus::registerHomeComponents(registry);
    menus::registerSetupComponents(registry);
    shop::registerShopComponents(registry);
}

// Works in two passes: all systems are added first, then configured through the references kept,
// since some of them need each other.
void installSystems(engine::Engine& engine, const SystemOptions& options) {
    using std::make_unique;
    namespace e = engine;
    // Within each phase of the frame (engine/objects/engine.hpp) the systems run in
    // this order: the window's events reach the UI before a script's input does.
    engine.addSystem(make_unique<e::PhysicsWorld>(engine));
    engine.addSystem(make_unique<e::NavSystem>());
    e::platform::Device& device = engine.addSystem(make_unique<e::platform::Device>(engine));
    if (options.events != nullptr) engine.addSystem(make_unique<e::presentation::InputRouter>(engine, options.events));
    e::render::RenderSystem& render = engine.addSystem(make_unique<e::render::RenderSystem>(engine));
    // The UI is built with the render system, so that one has to be added before it.
    e::ui::UiSystem& ui = engine.addSystem(make_unique<e::ui::UiSystem>(engine, render));
    e::audio::AudioSystem& audio = engine.addSystem(make_unique<e::audio::AudioSystem>(engine));
    // Tests whether a script was given, not whether it has actions: an empty list still installs a
    // player, which run() relies on when it looks one up.
    if (options.script) engine.addSystem(make_unique<e::script::ScriptPlayer>(engine, *options.script, scriptVerbs()));
    // The platform SDKs, simulated.
    engine.addSystem<sdk::ServicesCore>(make_unique<sdk::SimulatedServicesCore>());
    auto& reviews = engine.addSystem(make_unique<sdk::review::ReviewService>());
    // The explicit type argument adds the simulation under its general SDK type.
    engine.addSystem<sdk::ads::AdsSdk>(make_unique<sdk::ads::SimulatedAds>(engine));
    engine.addSystem<sdk::games::GameServicesSdk>(make_unique<sdk::games::SimulatedGameServices>(engine));
    engine.addSystem(make_unique<sdk::games::NobodySignedIn>());
    auto& settings = engine.addSystem(make_unique<services::ServiceSettings>());

    // Then what each needs to know of the run.
    device.setNetworkReachable(!options.offline);
    core::steerPads(device, false);
    device.setLaunchBrowser(options.launchBrowser);
    render.attach(options.renderer,
                  options.assetsFolder.empty() ? e::presentation::defaultAssetsFolder() : options.assetsFolder);
    // The null test comes first because offscreen() needs a renderer. A window draws each frame;
    // an offscreen renderer does so only when asked.
    render.setDrawEveryFrame(options.renderer != nullptr && (options.drawEveryFrame || !options.renderer->offscreen()));
    render.setOverlay(&ui);
    ui.attach(options.events);
    // May be null here; run() attaches a device later if sound becomes available during play.
    audio.attach(options.audio);
    sdk::review::presentInWindow(reviews, engine);
    const std::string data = options.dataFolder.empty() ? e::platform::gameDataFolder() : options.dataFolder;
    settings.read(engine, data + "/settings/services.json");
    // The player's language, from the PO files beside the scenes.
    e::i18n::translations(engine).setFolder(data + "/po");
    // Comes after the PO folder is set. run() has opened the save and stored the --set values by
    // now.
    core::applyStoredLanguage(engine);
}

// The parser and the player both get their verbs here, so they agree on them.
engine::script::ScriptVerbs scriptVerbs() { return sdk::scriptVerbs(); }

}  // namespace app
