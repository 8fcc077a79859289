// The SDL window, renderer and event source put together, opened in that order
// and closed the other way round.
#include "engine/platform/video.hpp"

#include "engine/platform/events_sdl.hpp"
#include "engine/platform/renderer_sdl_impl.hpp"
#include "engine/platform/window_sdl.hpp"

namespace engine::platform {

// The event source holds references to the other two, so both must exist first. Initialisation
// follows the order of the members in the class.
Video::Video()
    : window_(std::make_unique<SdlWindow>()),
      renderer_(std::make_unique<SdlRenderer>()),
      events_(std::make_unique<SdlEvents>(*window_, *renderer_)) {}

Video::~Video() { close(); }

bool Video::open(const WindowOptions& options, std::string& error) {
    // Opening again starts from a closed state, so close() must work on parts that were never
    // opened.
    close();
    if (!window_->open(options, error)) {
        close();
        return false;
    }
    events_->open();
    if (!renderer_->open(options, *window_, error)) {
        close();
        return false;
    }
    return true;
}

void Video::close() {
    events_->close();
    // The renderer goes before the window it draws into.
    renderer_->close();
    window_->close();
}

// The renderer is opened last, so its state answers for all three.
bool Video::isOpen() const { return renderer_->isOpen(); }
Window& Video::window() { return *window_; }
Renderer& Video::renderer() { return *renderer_; }
const Renderer& Video::renderer() const { return *renderer_; }
EventSource& Video::events() { return *events_; }

}  // namespace engine::platform
