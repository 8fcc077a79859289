/*
 * Binds the drawing, UI and audio component types to the names that scenes use for them, and
 * builds the default path of the assets folder. Nothing is created here: the registry only learns
 * which type belongs to which name and which operations it offers.
 */
#include "engine/presentation/presentation.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/objects/registry.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "engine/ui/back_target.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/focus_marks.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/stack_layout.hpp"
#include "engine/ui/tab_bar.hpp"
#include "engine/ui/text.hpp"

namespace engine {

// The strings are what scenes refer to, so renaming one breaks the scenes that use it, while the
// C++ type behind it can be renamed freely.
void registerPresentationComponents(Registry& registry) {
    registry.add<render::Camera>("Camera");
    registry.add<render::SpriteRenderer>("SpriteRenderer");
    registry.add<render::TilemapRenderer>("TilemapRenderer");
    registry.add<ui::Canvas>("Canvas");
    registry.add<ui::RectTransform>("RectTransform");
    registry.add<ui::Text>("Text");
    registry.add<ui::Image>("Image");
    registry.add<ui::Button>("Button");
    registry.add<ui::BackTarget>("BackTarget");
    registry.add<ui::FocusDefault>("FocusDefault");
    registry.add<ui::FocusSkip>("FocusSkip");
    registry.add<ui::Dropdown>("Dropdown");
    registry.add<ui::InputField>("InputField");
    registry.add<ui::ScrollView>("ScrollView");
    registry.add<ui::StackLayout>("StackLayout");
    // op() is chained on the result of add(), so the operation belongs to the component type just
    // added.
    registry.add<ui::TabBar>("TabBar").op("Select", &ui::TabBar::Select);
    registry.add<audio::AudioSource>("AudioSource")
        .op("Play", &audio::AudioSource::play)
        .op("Stop", &audio::AudioSource::stop);
}

namespace presentation {

std::string defaultAssetsFolder() { return platform::gameDataFolder() + "/assets"; }

}  // namespace presentation
}  // namespace engine
