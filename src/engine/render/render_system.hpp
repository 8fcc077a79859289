// Drawing and visibility. The render system keeps the live cameras, sprite and
// tile renderers, reports visibility changes in the engine's visibility phase,
// and in the draw phase paints the world (each camera, sprites by sorting order)
// and then the UI into the window.
//
// Headless runs draw only the frames a screenshot needs; a window draws every frame.
#pragma once

#include "engine/objects/system.hpp"
#include "engine/platform/canvas.hpp"
#include "engine/platform/texture_handle.hpp"
#include "engine/render/texture_cache.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class Camera;
class SpriteRenderer;
class StaticLayers;
class TilemapRenderer;

/// What draws over the world: the UI. The render layer sits below it and knows it
/// only through this; the presentation wiring hands it over.
class Overlay {
public:
    virtual ~Overlay() = default;
    /// After the sprites and tiles that `camera` sees.
    virtual void drawWorld(platform::Renderer& renderer, TextureCache& textures, const Camera& camera) = 0;
    /// Once, over every camera.
    virtual void drawScreen(platform::Renderer& renderer, TextureCache& textures) = 0;
};

class RenderSystem final : public System {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    /// Draws into `window` from now on (nullptr: draw nothing). `assetsFolder` holds
    /// the sprites (`<folder>/Player/catPlayer.svg`).
    void attach(platform::Renderer* renderer, std::string assetsFolder);
    [[nodiscard]] platform::Renderer* renderer() const { return renderer_; }
    [[nodiscard]] const std::string& assetsFolder() const { return assets_; }
    void setAssetsFolder(std::string folder);
    /// Draws `overlay` over the world from now on (nullptr: nothing over it).
    void setOverlay(Overlay* overlay) { overlay_ = overlay; }

    /// Canvas size in canvas units (1080 x 1920 unless the window says otherwise).
    [[nodiscard]] platform::Size canvasSize() const;

    /// Draw every frame (a window) or only frames asked for (headless).
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    /// Draws the current frame and saves it as a PNG at canvas size once drawn.
    void requestScreenshot(std::string path);
    /// Draws now, outside the frame (the last picture before quitting).
    void drawNow();
    /// Failures of screenshots so far ("FILE: reason"); run() turns them into an exit code.
    [[nodiscard]] const std::vector<std::string>& screenshotErrors() const { return screenshotErrors_; }

    /// Whether `path` names a sprite file under the assets folder.
    [[nodiscard]] bool spriteExists(const std::string& path) const;
    [[nodiscard]] TextureCache& textures() { return textures_; }

    [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }

    /// Whether the tile layers at the bottom of the first camera's picture are
    /// drawn from one painted picture (on) or tile by tile (off, for comparing
    /// the two); the pixels are the same wherever a tile spans whole pixels.
    void setStaticPictures(bool on) { staticPictures_ = on; }
    /// How many times that picture was painted so far.
    [[nodiscard]] std::uint64_t staticPicturesPainted() const;

    // ---- System hooks ---------------------------------------------------------------
    void visibility() override;
    void draw() override;
    void sceneUnloading() override;

    // ---- Registration (called by the components) ------------------------------------
    void add(Camera* camera);
    void remove(Camera* camera);
    void add(SpriteRenderer* sprite);
    void remove(SpriteRenderer* sprite);
    void add(TilemapRenderer* tiles);
    void remove(TilemapRenderer* tiles);

private:
    void paint();
    /// `overBackground`: the first camera, drawn straight on the cleared canvas.
    void drawWorld(const Camera& camera, bool overBackground);

    Engine& engine_;
    platform::Renderer* renderer_ = nullptr;
    Overlay* overlay_ = nullptr;
    std::string assets_;
    TextureCache textures_;
    std::vector<Camera*> cameras_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<TilemapRenderer*> tilemaps_;
    std::vector<std::string> pendingShots_;
    std::vector<std::string> screenshotErrors_;
    bool drawEveryFrame_ = false;
    std::unique_ptr<StaticLayers> staticLayers_;
    bool staticPictures_ = true;
};

}  // namespace engine::render
