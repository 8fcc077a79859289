// An engine with the presentation layer installed, optionally drawing into a
// headless window (SDL's dummy driver and the software renderer), for the tests
// of sprites, the UI toolkit and the platform seam. The video is declared first so
// it outlives the engine, as in the game.
#pragma once

#include "app/modules.hpp"
#include "engine/platform/video.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace testing_support {

inline constexpr float kFrame = 1.0f / 60.0f;

class PresentationRig {
public:
    enum class Drawing { None, Headless };

    /// `events`: a source of the test's own in place of the window's (it must
    /// outlive the rig).
    explicit PresentationRig(Drawing drawing = Drawing::None, engine::platform::EventSource* events = nullptr) {
        engine::registerPresentationComponents(engine.registry());
        app::SystemOptions options;
        if (drawing == Drawing::Headless) {
            std::string error;
            engine::platform::WindowOptions w;
            w.headless = true;
            opened_ = video.open(w, error);
            EXPECT_TRUE(opened_) << error;
            if (opened_) {
                options.renderer = &video.renderer();
                options.events = &video.events();
            }
        }
        if (events != nullptr) options.events = events;
        app::installSystems(engine, options);
    }

    /// Loads scene JSON text and runs the first frame (the start-ups).
    bool load(const std::string& json) {
        if (!loadSceneText(engine, json)) return false;
        engine.runFrame(kFrame);
        return true;
    }
    void frame() { engine.runFrame(kFrame); }

    [[nodiscard]] engine::GameObject& object(const std::string& path) const {
        engine::GameObject* o = engine.findByPath(path);
        if (o == nullptr) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    template <class T>
    [[nodiscard]] T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        if (c == nullptr) ADD_FAILURE() << "no such component on " << path;
        return *c;
    }
    engine::ui::UiSystem& ui() { return engine.installed<engine::ui::UiSystem>(); }
    engine::render::RenderSystem& render() { return engine.installed<engine::render::RenderSystem>(); }

    /// The centre of a UI object on the screen (canvas units, y down).
    [[nodiscard]] engine::Vec2 centreOf(const std::string& path) {
        const engine::platform::RectF r = ui().screenRect(object(path));
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    [[nodiscard]] bool drawing() const { return opened_; }

    engine::platform::Renderer& renderer() { return video.renderer(); }

    engine::platform::Video video;
    QuietEngine engine;

private:
    bool opened_ = false;
};

/// A PNG read back as 32-bit ARGB pixels.
class Picture {
public:
    explicit Picture(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    [[nodiscard]] bool ok() const { return surface_ != nullptr; }
    [[nodiscard]] int width() const { return surface_ != nullptr ? surface_->w : 0; }
    [[nodiscard]] int height() const { return surface_ != nullptr ? surface_->h : 0; }

    struct Rgb {
        int r = 0, g = 0, b = 0;
    };
    [[nodiscard]] Rgb at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        std::uint32_t p = 0;
        std::memcpy(&p, row + x * 4, 4);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace testing_support
