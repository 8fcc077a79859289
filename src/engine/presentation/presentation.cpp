#include "engine/presentation/presentation.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/presentation/input_router.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#ifndef MAZEBAGS_DATA_DIR
#define MAZEBAGS_DATA_DIR "."
#endif

namespace engine {

void registerPresentationComponents(Registry& registry) {
    registry.add<render::Camera>("Camera");
    registry.add<render::SpriteRenderer>("SpriteRenderer");
    registry.add<render::TilemapRenderer>("TilemapRenderer");
    registry.add<ui::Canvas>("Canvas");
    registry.add<ui::RectTransform>("RectTransform");
    registry.add<ui::Text>("Text");
    registry.add<ui::Image>("Image");
    registry.add<ui::Button>("Button");
    registry.add<ui::Dropdown>("Dropdown");
    registry.add<ui::InputField>("InputField");
    registry.add<ui::ScrollView>("ScrollView");
    registry.add<audio::AudioSource>("AudioSource")
        .op("Play", &audio::AudioSource::play)
        .op("Stop", &audio::AudioSource::stop);
}

namespace presentation {

std::string defaultAssetsFolder() { return std::string(MAZEBAGS_DATA_DIR) + "/assets"; }

void installPresentation(Engine& engine, const PresentationOptions& options) {
    platform::Device& device = platform::Device::of(engine);
    device.setNetworkReachable(!options.offline);
    device.setLaunchBrowser(options.launchBrowser);
    // Input first: the frame's events reach the UI before any behaviour runs.
    if (options.window != nullptr && engine.system<InputRouter>() == nullptr)
        engine.addSystem(std::make_unique<InputRouter>(engine, options.window));
    ui::UiSystem& ui = ui::UiSystem::of(engine);
    ui.attach(options.window);
    render::RenderSystem& render = render::RenderSystem::of(engine);
    render.attach(options.window, options.assetsFolder.empty() ? defaultAssetsFolder() : options.assetsFolder);
    render.setDrawEveryFrame(options.window != nullptr && !options.window->headless());
    render.setOverlay(&ui);
    audio::AudioSystem::of(engine).attach(options.audio);
}

}  // namespace presentation
}  // namespace engine
